// Components loaded from a scene file: editor-authored properties, guide
// anchors with their targets, destroy triggers and a hub.
const assert = require('../lib/assert');
const {frames} = require('./support');

async function load() {
  GuideEvent.Release();
  Engine.SceneManager.LoadScene('scene_bridge_authored');
  await frames(1);
  const root = Engine.GameObject.Find('AuthoredRoot');
  assert.ok(root, 'the scene loaded');
  const child = root.transform.GetChild(0).gameObject;
  const sleeping = root.transform.GetChild(1).gameObject;
  return {root, child, sleeping, hub: Engine.GameObject.Find('AuthoredHub')};
}

const items = array => {
  const out = [];
  for (let i = 0; i < array.Length; i++) out.push(array[i]);
  return out;
};

module.exports = {
  async 'Pairs: merged, sorted by index, typed, and the same array on every read'() {
    const {root, child} = await load();
    const props = root.GetComponent(JsPropertys);
    assert.equal(props.enabled, false);  // it disables itself when it wakes
    const pairs = props.Pairs;
    assert.equal(props.Pairs, pairs);
    const list = items(pairs);
    assert.deepEqual(list.map(p => p.key), ['speed', 'target', 'image', 'title', 'title', 'empty', 'things', 'objects']);
    const [speed, target, image, title, flag, empty, things, objects] = list;
    assert.equal(typeof speed.value, 'number');
    assert.equal(speed.value, 3.0);
    assert.equal(target.value, child);
    assert.equal(image.value, child.GetComponent(Engine.Image));
    assert.equal(title.value, 'hello');
    assert.equal(flag.value, true);
    assert.equal(empty.value, null);
    assert.deepEqual([things.value.Length, things.value[0] === child, things.value[1], things.value[2] === root.transform],
                     [3, true, null, true]);
    assert.deepEqual(items(objects.value).map(o => o.name), ['AuthoredChild', 'AuthoredRoot']);
    // A script's change to a pair is what every later reader sees.
    speed.value = 'changed';
    assert.equal(props.Pairs[0].value, 'changed');
    assert.equal(child.GetComponent(JsPropertys).Pairs.Length, 0);
    assert.equal(child.AddComponent(JsPropertys), null);  // one per object
    assert.throws(() => new JsPropertys.ResultPair(), 'invalid arguments to JsPropertys.ResultPair constructor');
  },

  async 'guide anchors: authored targets with their focus, and a default target'() {
    const {root, child} = await load();
    const anchor = root.GetComponent(GuideEvent);
    const targets = anchor.targets;
    assert.deepEqual(targets.map(t => t.label), ['open', 'close', 'open']);
    assert.equal(targets[0].focus, child.transform);
    assert.equal(targets[1].focus, null);
    const seen = [];
    GuideEvent.disableFire = (a, t) => seen.push([a.gameObject.name, t.map(p => p.label)]);
    anchor.Completed('open');
    assert.deepEqual(anchor.targets.map(t => t.label), ['close']);
    const plain = child.GetComponent(GuideEvent);
    plain.Show(false);  // initialises: one target named after the object
    assert.deepEqual(plain.targets.map(t => [t.label, t.focus]), [['AuthoredChild', null]]);
    assert.equal(child.GetComponent(Engine.Image).enabled, false);
    plain.Show(true);
    assert.equal(child.GetComponent(Engine.Image).enabled, true);
    child.SetActive(false);
    assert.deepEqual(seen, [['AuthoredChild', ['AuthoredChild']]]);
    GuideEvent.Release();
  },

  async 'a trigger that never woke runs nothing; a woken one runs once'() {
    const {root, sleeping, hub} = await load();
    const idle = sleeping.GetComponent(RxjsDestroyTrigger);
    const awake = hub.GetComponent(RxjsDestroyTrigger);
    assert.deepEqual([idle.IsActivated, awake.IsActivated], [false, true]);
    const sleepingHub = sleeping.GetComponent(JsProxy);
    let started = false;
    sleepingHub.Proxy('Start', () => (started = true));
    let runs = [];
    idle.caller = () => runs.push('idle');
    awake.caller = () => runs.push('awake');
    Engine.Object.Destroy(root);
    Engine.Object.Destroy(hub);
    await frames(1);
    assert.deepEqual(runs, ['awake']);
    assert.equal(awake.caller, null);
    awake.caller = () => runs.push('again');
    await frames(1);
    assert.deepEqual(runs, ['awake']);
    assert.deepEqual([started, sleepingHub.IsActivated, sleepingHub.IsDestroyed], [false, false, false]);
  },

  async 'a scene object with two authored hubs keeps the first'() {
    const {hub} = await load();
    assert.equal(hub.GetComponents(JsProxy).length, 1);
    const proxy = hub.GetComponent(JsProxy);
    assert.equal(proxy.IsActivated, true);
    let n = 0;
    proxy.Proxy('Update', () => n++);
    await frames(2);
    assert.ok(n >= 1);
    const messages = hub.GetComponent(JsMessages);
    const got = [];
    messages.callback = (name, args) => got.push([name, args]);
    messages.ReceiveMessages('hit', 4, 'x');
    assert.deepEqual(got, [['hit', [4, 'x']]]);
  },
};
