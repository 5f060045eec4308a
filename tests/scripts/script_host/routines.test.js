const assert = require('../lib/assert');
const {sleep} = require('../lib/time');

// A component to run routines on.
function runner() {
  return new Engine.GameObject('runner').AddComponent(Engine.Image);
}

module.exports = {
  async 'first form: next until isDone, isDone not asked before the first value'() {
    let made = 0;
    let asked = 0;
    const values = [];
    const routine = IEnumeratorUtil.Generator(() => ++made, () => ++asked > 2);
    runner().StartRoutine(routine);  // the first step runs inside StartRoutine
    values.push(routine.Current);
    assert.equal(asked, 0);
    for (let i = 0; i < 5; i++) {
      await sleep(20);
      values.push(routine.Current);
    }
    assert.equal(made, 3);  // isDone false twice, then true: three values
    assert.equal(asked, 3);
    assert.equal(routine.MoveNext(), false);  // finished: nothing is called
    assert.equal(asked, 3);
  },
  'second form: the done record is still produced'() {
    let calls = 0;
    const routine = IEnumeratorUtil.Generator(() => new IEnumeratorUtil.Tick(`v${++calls}`, calls === 2));
    const produced = [];
    while (routine.MoveNext()) produced.push(routine.Current);
    assert.deepEqual(produced, ['v1', 'v2']);
    assert.equal(calls, 2);
    assert.equal(routine.MoveNext(), false);
  },
  'a throwing next finishes the routine'() {
    let calls = 0;
    const routine = IEnumeratorUtil.Generator(() => {
      calls++;
      throw new Error('step failed');
    }, () => false);
    assert.throws(() => routine.MoveNext(), /step failed/);
    assert.equal(routine.MoveNext(), false);
    assert.equal(calls, 1);
    assert.throws(() => routine.Reset(), /not supported/);
  },
  'argument forms and texts'() {
    assert.throws(() => IEnumeratorUtil.Generator(), 'invalid arguments to Generator');
    assert.throws(() => IEnumeratorUtil.Generator(1, 2), 'invalid arguments to Generator');
    assert.throws(() => new IEnumeratorUtil.Tick(1), 'invalid arguments to IEnumeratorUtil.Tick constructor');
    assert.throws(() => new IEnumeratorUtil(), 'invalid arguments to IEnumeratorUtil constructor');
    const tick = new IEnumeratorUtil.Tick();
    assert.equal(tick.done, false);
    assert.equal(tick.value, undefined);
    tick.value = {a: 1};
    tick.done = true;
    assert.equal(tick.done, true);
    // An absent isDone is accepted, and fails at the advance that needs it.
    const routine = IEnumeratorUtil.Generator(() => 1, null);
    assert.equal(routine.MoveNext(), true);
    assert.throws(() => routine.MoveNext(), /isDone/);
  },
};
