// Proxy components driven by the engine's real frame loop, event system
// and physics step, and by scripts calling their public handlers.
const assert = require('../lib/assert');
const {frames, logged, exceptions, collider, boom} = require('./support');

// Calls per frame of a no-argument proxy once armed.
async function perFrame(Kind, setUp = () => {}) {
  const go = new Engine.GameObject(String(Kind.name));
  const p = go.AddComponent(Kind);
  let n = 0;
  await frames(2);  // started, and silent without a callback
  p.callback = () => n++;
  setUp();
  await frames(1);
  const before = n;
  await frames(2);
  Engine.Object.Destroy(go);
  return (n - before) / 2;
}

module.exports = {
  async 'an UpdateProxy with no callback forwards nothing; a callback set later forwards once a frame'() {
    const go = new Engine.GameObject('u');
    const p = go.AddComponent(UpdateProxy);
    assert.equal(p.callback, null);
    await frames(2);
    let n = 0;
    const f = () => n++;
    p.callback = f;
    assert.equal(p.callback, f);
    await frames(1);
    const before = n;
    await frames(3);
    assert.equal(n - before, 3);
    p.Dispose();  // stays on its object, silent
    assert.equal(p.callback, null);
    assert.ok(Engine.Object.IsAlive(p));
    const settled = n;
    await frames(2);
    assert.equal(n, settled);
    Engine.Object.Destroy(go);
  },

  async 'frame proxies forward at their own rate'() {
    const table = [
      [UpdateProxy, 1],
      [FixedUpdateProxy, 1],  // one fixed step per stepped frame
      [LateUpdateProxy, 1],
      [OnGUIProxy, 3, () => (Engine.Simulation.guiPassesPerFrame = 3)],
    ];
    try {
      for (const [Kind, rate, setUp] of table) assert.equal(await perFrame(Kind, setUp), rate, Kind.name);
    } finally {
      Engine.Simulation.guiPassesPerFrame = 1;
    }
  },

  async 'enable, disable and application notifications'() {
    const go = new Engine.GameObject('life');
    const seen = [];
    go.AddComponent(OnEnableProxy).callback = () => seen.push('enable');
    go.AddComponent(OnDisableProxy).callback = () => seen.push('disable');
    go.AddComponent(OnApplicationFocusProxy).callback = v => seen.push(`focus ${v}`);
    go.AddComponent(OnApplicationPauseProxy).callback = v => seen.push(`pause ${v}`);
    go.AddComponent(OnApplicationQuitProxy).callback = () => seen.push('quit');
    assert.deepEqual(seen, []);  // the adds' own enables reach no callback
    go.SetActive(false);
    go.SetActive(true);
    Engine.Simulation.ApplicationFocus(true);
    Engine.Simulation.ApplicationFocus(false);
    Engine.Simulation.ApplicationPause(true);
    Engine.Simulation.ApplicationPause(false);
    Engine.Simulation.ApplicationQuit();
    assert.deepEqual(seen, ['disable', 'enable', 'focus true', 'focus false', 'pause true', 'pause false', 'quit']);
    Engine.Object.Destroy(go);
    await frames(1);
    assert.deepEqual(seen.slice(7), ['disable']);
  },

  async 'pointer proxies receive the event system\'s record, and the same from a direct call'() {
    const table = [
      [OnPointerClickProxy, 'OnPointerClick', 'PointerClick'],
      [OnPointerDownProxy, 'OnPointerDown', 'PointerDown'],
      [OnPointerEnterProxy, 'OnPointerEnter', 'PointerEnter'],
      [OnPointerExitProxy, 'OnPointerExit', 'PointerExit'],
      [OnPointerUpProxy, 'OnPointerUp', 'PointerUp'],
    ];
    for (const [Kind, handler, inject] of table) {
      const go = new Engine.GameObject(String(handler));
      const p = go.AddComponent(Kind);
      const got = [];
      p.callback = d => got.push(d);
      const data = new Engine.PointerEventData();
      data.pointerId = 7;
      Engine.Simulation[inject](go, data);
      await frames(1);
      assert.equal(got.length, 1, handler);
      assert.equal(got[0], data, handler);
      const direct = new Engine.PointerEventData();
      p[handler](direct);
      assert.equal(got[1], direct, handler);
      p.Release();
      p[handler](direct);
      assert.equal(got.length, 2, handler);
      Engine.Object.Destroy(go);
    }
  },

  async 'a drag runs enter, stay only with stayFrame, and exit'() {
    const go = new Engine.GameObject('drag');
    const p = go.AddComponent(OnDragProxy);
    assert.equal(p.stayFrame, false);
    const seen = [];
    p.enter = d => seen.push(['enter', d.dragging]);
    p.stay = () => seen.push(['stay']);
    p.exit = d => seen.push(['exit', d.dragging]);
    const data = new Engine.PointerEventData();
    Engine.Simulation.BeginDrag(go, data);
    Engine.Simulation.Drag(go, data);
    Engine.Simulation.EndDrag(go, data);
    await frames(1);
    assert.deepEqual(seen, [['enter', true], ['exit', true]]);
    p.stayFrame = true;
    Engine.Simulation.Drag(go, data);
    await frames(1);
    assert.deepEqual(seen[2], ['stay']);
    const direct = new Engine.PointerEventData();
    let entered;
    p.enter = d => (entered = d);
    p.OnBeginDrag(direct);
    assert.equal(entered, direct);
    Engine.Object.Destroy(go);
  },

  async 'contacts and triggers, 3D and 2D, through real physics steps'() {
    const table = [
      [OnCollisionProxy, Engine.Collider, false, r => r.gameObject.name],
      [OnCollision2DProxy, Engine.Collider2D, false, r => r.gameObject.name],
      [OnTriggerProxy, Engine.Collider, true, c => c.gameObject.name],
      [OnTrigger2DProxy, Engine.Collider2D, true, c => c.gameObject.name],
    ];
    for (const [Kind, Collider, trigger, nameOf] of table) {
      const self = collider('self', Collider, trigger);
      const other = collider('other', Collider);
      const p = self.go.AddComponent(Kind);
      const seen = [];
      p.enter = r => seen.push(`enter ${nameOf(r)}`);
      p.stay = r => seen.push(`stay ${nameOf(r)}`);
      p.exit = r => seen.push(`exit ${nameOf(r)}`);
      Engine.Simulation.BeginContact(self.c, other.c);
      await frames(3);
      assert.deepEqual(seen, ['enter other'], Kind.name);
      p.stayFrame = true;
      await frames(2);
      assert.deepEqual(seen.slice(1, 3), ['stay other', 'stay other'], Kind.name);
      p.Release();
      assert.equal(p.stayFrame, true, Kind.name);
      await frames(1);
      const silent = seen.length;
      await frames(1);
      assert.equal(seen.length, silent, Kind.name);
      p.exit = r => seen.push(`exit again ${nameOf(r)}`);
      Engine.Simulation.EndContact(self.c, other.c);
      await frames(2);
      assert.equal(seen[seen.length - 1], 'exit again other', Kind.name);
      Engine.Object.Destroy(self.go);
      Engine.Object.Destroy(other.go);
    }
  },

  async 'a throwing callback is logged and the proxy forwards the next notification'() {
    const go = new Engine.GameObject('thrower');
    const p = go.AddComponent(UpdateProxy);
    let n = 0;
    const seen = await logged(async () => {
      p.callback = () => {
        n++;
        boom('update failed');
      };
      await frames(3);
    });
    assert.ok(n >= 2);
    assert.equal(exceptions(seen).length, n);
    assert.ok(exceptions(seen)[0].includes('[expected] update failed'));
    // A script calling a public handler gets the exception back in the bindings' form.
    const click = go.AddComponent(OnPointerClickProxy);
    click.callback = () => boom('click failed');
    assert.throws(() => click.OnPointerClick(new Engine.PointerEventData()), /^c# exception:.*click failed/);
    Engine.Object.Destroy(go);
  },

  'Init has no effect; constructors make detached proxies'() {
    const table = [UpdateProxy, OnGUIProxy, OnApplicationFocusProxy, OnPointerUpProxy, OnDragProxy, OnTrigger2DProxy];
    for (const Kind of table) {
      const p = new Kind();
      p.Init();
      assert.ok(p instanceof Proxy, Kind.name);
      assert.equal(p.gameObject, null, Kind.name);
      if ('callback' in p) assert.equal(p.callback, null, Kind.name);
      else assert.deepEqual([p.enter, p.stay, p.exit, p.stayFrame], [null, null, null, false], Kind.name);
    }
    assert.ok(new UpdateProxy() instanceof ProxyAction);
  },
};
