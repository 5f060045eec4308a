// The object proxy hub: registration keys, the one-shot lists, the key
// table, disposal and the registry, over scenes built by scripts.
const assert = require('../lib/assert');
const {frames, logged, warnings, exceptions, collider, boom} = require('./support');

function hubOn(name = 'hub') {
  const go = new Engine.GameObject(name);
  return {go, hub: go.AddComponent(JsProxy)};
}

const proxyCount = go => go.GetComponents(Proxy).length;

module.exports = {
  async 'Start registered before, after and from within the start notification'() {
    const go = new Engine.GameObject('starter');
    const hub = go.AddComponent(JsProxy);
    const seen = [];
    hub.Proxy('Start', () => {
      seen.push('before');
      hub.Proxy('Start', () => seen.push('from within'));
      seen.push('after inner');
    });
    assert.equal(hub.IsActivated, true);
    assert.equal(hub.IsStarted, false);
    await frames(1);
    assert.equal(hub.IsStarted, true);
    assert.deepEqual(seen, ['before', 'from within', 'after inner']);
    assert.equal(hub.Proxy('Start', () => seen.push('late')), null);
    assert.deepEqual(seen.slice(3), ['late']);
    Engine.Object.Destroy(go);
  },

  'the same function twice for Awake runs twice at the wake'() {
    const go = new Engine.GameObject('sleeper');
    go.SetActive(false);
    const hub = go.AddComponent(JsProxy);
    let n = 0;
    const f = () => n++;
    hub.Proxy('Awake', f);
    hub.Proxy('Awake', f);
    hub.Proxy('Awake');  // none: appends nothing
    assert.equal(n, 0);
    assert.equal(hub.IsActivated, false);
    go.SetActive(true);
    assert.equal(n, 2);
    hub.Proxy('Awake', f);  // after the wake: at once
    assert.equal(n, 3);
    Engine.Object.Destroy(go);
  },

  'keys of other operations, other letter case or none return none and make nothing'() {
    const {go, hub} = hubOn();
    const f = () => {};
    const table = [
      () => hub.Proxy('update', f),
      () => hub.Proxy('UPDATE', f),
      () => hub.Proxy('OnApplicationFocus', f),
      () => hub.Proxy('OnPointerClick', f),
      () => hub.Proxy('OnDrag', f),
      () => hub.Proxy(null, f),
      () => hub.Proxy(),
      () => hub.Proxy(42, f),
      () => hub.ProxyBool('Update', f),
      () => hub.ProxyBool('onApplicationPause', f),
      () => hub.ProxyPointerEventData('OnDrag', f),
      () => hub.ProxyPointerEventData('Start', f),
    ];
    for (const [i, register] of table.entries()) assert.equal(register(), null, `case ${i}`);
    assert.equal(proxyCount(go), 0);
    assert.equal(hub.GetProxy('update'), null);
    Engine.Object.Destroy(go);
  },

  'every key makes the proxy class its table gives, stored under the key'() {
    const {go, hub} = hubOn();
    const f = () => {};
    const table = [
      ['Update', UpdateProxy, 'Proxy'],
      ['FixedUpdate', FixedUpdateProxy, 'Proxy'],
      ['LateUpdate', LateUpdateProxy, 'Proxy'],
      ['OnEnable', OnEnableProxy, 'Proxy'],
      ['OnDisable', OnDisableProxy, 'Proxy'],
      ['OnGUI', OnGUIProxy, 'Proxy'],
      ['OnApplicationQuit', OnApplicationQuitProxy, 'Proxy'],
      ['OnApplicationFocus', OnApplicationFocusProxy, 'ProxyBool'],
      ['OnApplicationPause', OnApplicationPauseProxy, 'ProxyBool'],
      ['OnPointerClick', OnPointerClickProxy, 'ProxyPointerEventData'],
      ['OnPointerDown', OnPointerDownProxy, 'ProxyPointerEventData'],
      ['OnPointerEnter', OnPointerEnterProxy, 'ProxyPointerEventData'],
      ['OnPointerExit', OnPointerExitProxy, 'ProxyPointerEventData'],
      ['OnPointerUp', OnPointerUpProxy, 'ProxyPointerEventData'],
    ];
    for (const [key, Kind, operation] of table) {
      const p = hub[operation](key, f);
      assert.ok(p instanceof Kind, key);
      assert.equal(p.callback, f, key);
      assert.equal(p.gameObject, go, key);
      assert.equal(hub.GetProxy(key), p, key);
    }
    assert.equal(proxyCount(go), table.length);
    const esx = [
      ['ProxyDrag', 'OnDrag', OnDragProxy],
      ['ProxyCollision', 'OnCollision', OnCollisionProxy],
      ['ProxyCollision2D', 'OnCollision2D', OnCollision2DProxy],
      ['ProxyTrigger', 'OnTrigger', OnTriggerProxy],
      ['ProxyTrigger2D', 'OnTrigger2D', OnTrigger2DProxy],
    ];
    const a = () => {}, b = () => {}, c = () => {};
    for (const [operation, key, Kind] of esx) {
      const p = hub[operation](a, b, c);
      assert.ok(p instanceof Kind, operation);
      assert.deepEqual([p.enter === a, p.stay === b, p.exit === c, p.stayFrame], [true, true, true, false], operation);
      assert.equal(hub.GetProxy(key), p, operation);
      assert.equal(hub[operation](null, undefined, c, true).stayFrame, true, operation);
      for (const bad of [[a, b], [a, b, c, 1], [a, b, c, true, 1], [a, 5, c], []]) {
        assert.throws(() => hub[operation](...bad), `invalid arguments to ${operation}`);
      }
    }
    Engine.Object.Destroy(go);
  },

  async 'Proxy("Update") without a callback adds an UpdateProxy that forwards nothing'() {
    const {go, hub} = hubOn();
    const p = hub.Proxy('Update');
    assert.ok(p instanceof UpdateProxy);
    assert.equal(p.callback, null);
    await frames(2);
    Engine.Object.Destroy(go);
  },

  async 'a repeated key warns once, silences the first component, and the second serves the key'() {
    const {go, hub} = hubOn('twice');
    let first = 0;
    let second = 0;
    const a = hub.Proxy('Update', () => first++);
    let b;
    const seen = await logged(() => {
      b = hub.Proxy('Update', () => second++);
    });
    assert.deepEqual(warnings(seen), [`Repeat add proxy: twice / Update`]);
    assert.equal(a.callback, null);
    assert.equal(hub.GetProxy('Update'), b);
    assert.ok(Engine.Object.IsAlive(a));  // destruction is deferred to the end of the frame
    await frames(2);
    assert.equal(Engine.Object.IsAlive(a), false);
    assert.equal(first, 0);
    assert.ok(second >= 1);
    // Replacing a key whose component is already gone warns nothing.
    Engine.Object.Destroy(b);
    await frames(1);
    const quiet = await logged(() => hub.Proxy('Update', () => {}));
    assert.deepEqual(warnings(quiet), []);
    Engine.Object.Destroy(go);
  },

  async 'RemoveProxy of a key never stored, just stored, and destroyed in an earlier frame'() {
    const {go, hub} = hubOn();
    assert.equal(hub.RemoveProxy('Update'), false);  // no key table yet
    assert.equal(hub.RemoveProxy(null), false);
    const p = hub.Proxy('Update', () => {});
    assert.equal(hub.RemoveProxy('Never'), false);
    assert.equal(hub.RemoveProxy('Update'), true);
    assert.equal(p.callback, null);
    assert.equal(hub.GetProxy('Update'), null);
    await frames(1);
    assert.equal(Engine.Object.IsAlive(p), false);
    const q = hub.Proxy('LateUpdate', () => {});
    Engine.Object.Destroy(q);
    await frames(1);
    assert.equal(hub.GetProxy('LateUpdate'), q);
    assert.equal(hub.RemoveProxy('LateUpdate'), false);
    assert.equal(hub.GetProxy('LateUpdate'), null);  // removed all the same
    // Once the table exists, a none key is refused.
    assert.throws(() => hub.RemoveProxy(null), /^c# exception:.*key/);
    assert.throws(() => hub.GetProxy(), /^c# exception:.*key/);
    Engine.Object.Destroy(go);
  },

  'AddProxy stores any proxy under any key; a none key or proxy is refused and stores nothing'() {
    const {go, hub} = hubOn();
    assert.throws(() => hub.AddProxy(null, new UpdateProxy()), /^c# exception:.*key/);
    assert.throws(() => hub.AddProxy('mine'), /^c# exception:.*proxy/);
    assert.throws(() => hub.AddProxy('mine', 5), /^c# exception:.*proxy/);
    assert.equal(hub.GetProxy('mine'), null);
    const own = go.AddComponent(OnGUIProxy);
    hub.AddProxy('mine', own);
    assert.equal(hub.GetProxy('mine'), own);
    hub.Dispose(false);  // nothing half-way: every entry releases
    assert.equal(hub.GetProxy('mine'), null);
    assert.ok(Engine.Object.IsAlive(own));
    Engine.Object.Destroy(go);
  },

  async '"OnEnable" does not forward its own add, and forwards the next enable'() {
    const {go, hub} = hubOn();
    let n = 0;
    hub.Proxy('OnEnable', () => n++);
    assert.equal(n, 0);
    go.SetActive(false);
    go.SetActive(true);
    assert.equal(n, 1);
    Engine.Object.Destroy(go);
  },

  async 'Dispose(false) leaves the proxies silent on the object; a new registration makes a new table'() {
    const {go, hub} = hubOn();
    let n = 0;
    const a = hub.Proxy('Update', () => n++);
    hub.Proxy('Awake', () => n++);  // already awake: runs at once
    const drag = hub.ProxyDrag(() => {}, null, null, true);
    hub.Dispose(false);
    assert.equal(a.callback, null);
    assert.deepEqual([drag.enter, drag.stayFrame], [null, true]);
    assert.equal(hub.GetProxy('Update'), null);
    await frames(2);
    assert.equal(n, 1);
    assert.ok(Engine.Object.IsAlive(a));
    assert.equal(proxyCount(go), 2);
    const b = hub.Proxy('Update', () => n++);
    assert.equal(hub.GetProxy('Update'), b);
    await frames(2);
    assert.ok(n >= 2);
    hub.Dispose();  // = Dispose(true): the stored proxy goes; those of the dropped table stay
    await frames(1);
    assert.equal(Engine.Object.IsAlive(b), false);
    assert.equal(proxyCount(go), 2);
    assert.deepEqual([hub.IsActivated, hub.IsStarted, hub.IsDestroyed], [true, true, false]);
    assert.throws(() => hub.Dispose(1), 'invalid arguments to Dispose');
    assert.throws(() => hub.Dispose(true, true), 'invalid arguments to Dispose');
    Engine.Object.Destroy(go);
  },

  async 'destroying the hub alone runs its destroy list, then releases and destroys its proxies'() {
    const {go, hub} = hubOn();
    const seen = [];
    const p = hub.Proxy('Update', () => {});
    hub.Proxy('OnDestroy', () => seen.push(['destroy', p.callback !== null, hub.IsDestroyed]));
    Engine.Object.Destroy(hub);
    await frames(1);
    assert.deepEqual(seen, [['destroy', true, true]]);
    assert.equal(Engine.Object.IsAlive(p), false);
    assert.equal(p.callback, null);
    assert.ok(Engine.Object.IsAlive(go));
    hub.Proxy('OnDestroy', () => seen.push('late'));  // after the notification: at once
    assert.equal(seen[1], 'late');
    Engine.Object.Destroy(go);
  },

  async 'a throwing callback in the middle of a list: the rest runs, each failure is logged, the list is cleared'() {
    const go = new Engine.GameObject('lists');
    go.SetActive(false);
    const hub = go.AddComponent(JsProxy);
    const seen = [];
    hub.Proxy('Awake', () => seen.push('a1'));
    hub.Proxy('Awake', () => boom('awake failed'));
    hub.Proxy('Awake', () => seen.push('a2'));
    const p = hub.Proxy('Update', () => {});
    hub.Proxy('OnDestroy', () => boom('destroy failed'));
    hub.Proxy('OnDestroy', () => seen.push('d2'));
    const log = await logged(async () => {
      go.SetActive(true);
      Engine.Object.Destroy(go);
      await frames(1);
    });
    assert.deepEqual(seen, ['a1', 'a2', 'd2']);
    const failures = exceptions(log);
    assert.equal(failures.length, 2);
    assert.ok(failures[0].includes('awake failed') && failures[1].includes('destroy failed'));
    // Disposed after the destroy list all the same: the proxy holds nothing.
    assert.equal(p.callback, null);
    assert.equal(Engine.Object.IsAlive(p), false);
  },

  'a callback that Proxy runs at once throws into the registering script'() {
    const {go, hub} = hubOn();
    assert.throws(() => hub.Proxy('Awake', () => boom('now')), /\[expected\] now/);
    Engine.Object.Destroy(go);
  },

  async 'stayFrame gates the stay callback of a real contact'() {
    const self = collider('body', Engine.Collider);
    const other = collider('wall', Engine.Collider);
    const hub = self.go.AddComponent(JsProxy);
    const seen = [];
    const p = hub.ProxyCollision(c => seen.push(`enter ${c.gameObject.name}`), () => seen.push('stay'),
                                 () => seen.push('exit'));
    Engine.Simulation.BeginContact(self.c, other.c);
    await frames(3);
    assert.deepEqual(seen, ['enter wall']);
    p.stayFrame = true;
    await frames(2);
    assert.deepEqual(seen.slice(1), ['stay', 'stay']);
    Engine.Simulation.EndContact(self.c, other.c);
    await frames(2);
    assert.deepEqual(seen.slice(3), ['exit']);
    Engine.Object.Destroy(self.go);
    Engine.Object.Destroy(other.go);
  },

  'a hub on no scene object: registrations that add a component fail, the rest works'() {
    const hub = new JsProxy();
    assert.equal(hub.gameObject, null);
    assert.throws(() => hub.Proxy('Update', () => {}), /^c# exception:.*not attached to a scene object/);
    assert.throws(() => hub.ProxyBool('OnApplicationPause', () => {}), /^c# exception:.*not attached/);
    assert.throws(() => hub.ProxyTrigger(null, null, null), /^c# exception:.*not attached/);
    let n = 0;
    hub.Proxy('Awake', () => n++);
    hub.AddProxy('k', new UpdateProxy());
    assert.ok(hub.GetProxy('k') instanceof UpdateProxy);
    assert.equal(hub.RemoveProxy('k'), true);
    hub.Dispose(true);
    assert.equal(n, 0);
  },

  async 'the engine refuses a second hub, and adds to a destroyed object'() {
    const {go, hub} = hubOn();
    const log = await logged(() => assert.equal(go.AddComponent(JsProxy), null));
    assert.equal(warnings(log).length, 1);
    assert.equal(go.GetComponent(JsProxy), hub);
    Engine.Object.DestroyImmediate(go);
    assert.equal(hub.Proxy('Update', () => {}), null);
    assert.equal(hub.ProxyBool('OnApplicationFocus', () => {}), null);
    assert.throws(() => hub.ProxyDrag(null, null, null), /^c# exception:.*did not add a OnDragProxy/);
    assert.equal(hub.GetProxy('OnDrag'), null);
  },

  'DisposeAll: twice, and after new hubs'() {
    const one = hubOn('one');
    const two = hubOn('two');
    const a = one.hub.Proxy('Update', () => {});
    const b = two.hub.ProxyBool('OnApplicationFocus', () => {});
    one.hub.Proxy('Start', () => {});
    JsProxy.DisposeAll();
    assert.deepEqual([a.callback, b.callback], [null, null]);
    assert.ok(Engine.Object.IsAlive(a) && Engine.Object.IsAlive(b));  // nothing destroyed
    assert.equal(one.hub.GetProxy('Update'), null);
    // Visited hubs stay usable, out of any registry.
    const c = one.hub.Proxy('Update', () => {});
    const three = hubOn('three');
    const d = three.hub.Proxy('Update', () => {});
    JsProxy.DisposeAll();
    assert.ok(c.callback !== null);
    assert.equal(d.callback, null);
    JsProxy.DisposeAll();
    for (const h of [one, two, three]) Engine.Object.Destroy(h.go);
  },
};
