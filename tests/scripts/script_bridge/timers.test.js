const assert = require('../lib/assert');
const {sleep, nextTick} = require('../lib/time');

module.exports = {
  async 'timeouts and intervals run on the stepped clock'() {
    const seen = [];
    setTimeout(() => seen.push('late'), 300);
    setTimeout(() => seen.push('soon'), 100);
    const iv = setInterval(() => seen.push('tick'), 120);
    await sleep(250);
    clearInterval(iv);
    await sleep(200);
    assert.deepEqual(seen, ['soon', 'tick', 'tick', 'late']);
  },
  async 'a callback called on another thread runs at the next tick'() {
    const n = new Notifier();
    const said = [];
    n.onText = t => said.push(t);
    n.SayFromAnotherThread('hello');
    assert.deepEqual(said, []);
    await nextTick();
    assert.deepEqual(said, ['hello']);
  },
};
