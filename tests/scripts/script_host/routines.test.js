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
  'a Tick record is copied: changing it after the step leaves the routine as it was'() {
    const tick = new IEnumeratorUtil.Tick('a', false);
    let calls = 0;
    const routine = IEnumeratorUtil.Generator(() => {
      calls++;
      return tick;
    });
    assert.equal(routine.MoveNext(), true);
    tick.done = true;
    tick.value = 'b';
    assert.equal(routine.Current, 'a');
    assert.equal(routine.MoveNext(), true);  // the kept record was not done
    assert.equal(routine.Current, 'b');
    assert.equal(routine.MoveNext(), false);
    assert.equal(calls, 2);
  },
  async 'a yielded wait instruction delays the routine as the engine does'() {
    await sleep(20);  // inside a frame from here on
    const frame = () => Engine.Time.frameCount;
    // r: a step of the routine; t: a timer of this environment, which runs
    // in the frame's update pass (after the fixed steps, before routines).
    const cases = [
      {yielded: () => null, order: f => [`r${f}`, `t${f + 1}`, `r${f + 1}`]},
      {yielded: () => new Engine.WaitForFixedUpdate(), order: f => [`r${f}`, `r${f + 1}`, `t${f + 1}`]},
      {yielded: () => new Engine.WaitForEndOfFrame(), order: f => [`r${f}`, `r${f}`, `t${f + 1}`]},
    ];
    for (const c of cases) {
      const journal = [];
      const start = frame();
      let steps = 0;
      runner().StartRoutine(IEnumeratorUtil.Generator(() => {
        steps++;
        journal.push(`r${frame()}`);
        return c.yielded();
      }, () => steps === 2));
      setTimeout(() => journal.push(`t${frame()}`), 0);
      await sleep(100);
      assert.deepEqual(journal, c.order(start));
    }
    // Seconds of frame time, on the engine's clock.
    const times = [];
    const t0 = Engine.Time.time;
    runner().StartRoutine(IEnumeratorUtil.Generator(() => {
      times.push(Math.round((Engine.Time.time - t0) * 1000));
      return new Engine.WaitForSeconds(0.1);
    }, () => times.length === 3));
    await sleep(500);
    assert.deepEqual(times, [0, 100, 200]);
    assert.equal(new Engine.WaitForSeconds(0.25).seconds, 0.25);
    assert.throws(() => new Engine.WaitForSeconds(), 'invalid arguments to Engine.WaitForSeconds constructor');
  },
};
