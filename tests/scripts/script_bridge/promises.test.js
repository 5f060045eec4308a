const assert = require('../lib/assert');

// The runner fails a suite that logs anything: a rejection reported here
// would fail it.
module.exports = {
  'a rejection that gets its handler before the tick ends is not reported'() {
    const p = Promise.reject(new Error('handled in time'));
    return Promise.resolve().then(() => p.catch((e) => assert.equal(e.message, 'handled in time')));
  },
  'an awaited rejection is handled'() {
    const failing = async () => {
      throw new Error('awaited');
    };
    return failing().then(
      () => assert.ok(false, 'it resolved'),
      (e) => assert.equal(e.message, 'awaited'),
    );
  },
};
