// Message endpoints and the destroy trigger, on objects scripts build.
const assert = require('../lib/assert');
const {frames, boom} = require('./support');

module.exports = {
  'ReceiveMessages forms'() {
    const go = new Engine.GameObject('inbox');
    const m = go.AddComponent(JsMessages);
    m.ReceiveMessages('nobody listens', 1);  // no callback: nothing, no error
    m.ReceiveEmptyMessages();
    const got = [];
    const f = (name, args) => got.push([name, args]);
    m.callback = f;
    assert.equal(m.callback, f);
    const table = [
      [['only'], ['only', []]],
      [['two', 1.5, 'text'], ['two', [1.5, 'text']]],
      [['mixed', null, true, [1, 2]], ['mixed', [null, true, [1, 2]]]],
    ];
    for (const [args, expected] of table) {
      got.length = 0;
      m.ReceiveMessages(...args);
      assert.deepEqual(got, [expected], args[0]);
    }
    const same = {};
    m.callback = (name, args) => got.push(args[0] === same);
    m.ReceiveMessages('identity', same);
    assert.equal(got[got.length - 1], true);
    for (const bad of [[], [1], [null, 'x'], [{}]]) {
      assert.throws(() => m.ReceiveMessages(...bad), 'invalid arguments to ReceiveMessages');
    }
    let empties = 0;
    m.emptyCallback = () => empties++;
    m.ReceiveEmptyMessages();
    assert.equal(empties, 1);
    m.callback = () => boom('inbox failed');
    assert.throws(() => m.ReceiveMessages('x'), /^c# exception:.*inbox failed/);
    Engine.Object.Destroy(go);
  },

  async 'a woken trigger runs caller once on destruction; one that never woke runs nothing'() {
    const live = new Engine.GameObject('live');
    const trigger = live.AddComponent(RxjsDestroyTrigger);
    assert.equal(trigger.IsActivated, true);
    const asleep = new Engine.GameObject('asleep');
    asleep.SetActive(false);
    const idle = asleep.AddComponent(RxjsDestroyTrigger);
    assert.equal(idle.IsActivated, false);
    const runs = [];
    trigger.caller = () => runs.push('live');
    idle.caller = () => runs.push('asleep');
    Engine.Object.Destroy(live);
    Engine.Object.Destroy(asleep);
    await frames(1);
    assert.deepEqual(runs, ['live']);
    assert.equal(trigger.caller, null);
    assert.equal(idle.IsActivated, false);
  },
};
