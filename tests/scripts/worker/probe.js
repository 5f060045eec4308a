// A worker for the suites: answers a few fixed requests; the suites script
// the rest with Eval.
'use strict';

globalThis.spin = (ms) => {
  const end = Date.now() + ms;
  while (Date.now() < end);
};

const worker = globalWorker;
worker.on('get', (key) => globalThis[key]);
worker.on('upper', (text) => text.toUpperCase());
worker.on('explode', () => {
  throw new Error('child handler broke');
});
worker.on('bad', () => {
  throw new Error('queued handler broke');
});
worker.post('ready', true);
