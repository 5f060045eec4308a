// Runs the tests a suite module exports (name -> function, possibly async),
// one after another. The host ticks the environment on a stepped clock until
// `finished`, then reads `failures`.
'use strict';

module.exports = function run(suite) {
  const state = {finished: false, count: 0, failures: []};
  (async () => {
    for (const name of Object.keys(suite)) {
      state.count++;
      try {
        await suite[name]();
      } catch (e) {
        state.failures.push(`${name}: ${e && e.stack ? e.stack : String(e)}`);
      }
    }
    state.finished = true;
  })();
  return state;
};
