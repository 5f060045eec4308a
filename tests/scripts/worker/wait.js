// Waiting for a worker thread, which runs in real time while the runner
// steps main frames: each wait gives up after a bounded real time.
'use strict';

const {nextTick} = require('../lib/time');

// Resolves with cond()'s first truthy value, checked once per frame.
exports.until = async (cond, what, ms = 10000) => {
  const end = Date.now() + ms;
  for (;;) {
    const value = cond();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await nextTick();
  }
};

// One main frame.
exports.frame = nextTick;

// Busy real time on the calling thread (a slow handler).
exports.spin = (ms) => {
  const end = Date.now() + ms;
  while (Date.now() < end);
};

// Main-thread log messages from now on, until the returned stop() is called.
exports.captureLog = () => {
  const relay = new LogManager();
  relay.Init();
  const lines = [];
  relay.add_logMessageReceived((condition, stack, type) => lines.push({condition, stack, type}));
  lines.stop = () => relay.Release();
  return lines;
};
