// Blocking calls both ways, as a busy game makes them: the worker calls the
// main side in a loop while the main side calls the worker every frame; one
// main handler runs past the 1000 ms budget, and calls go on after it.
'use strict';

const JsWorker = require('./common/jsWorker');

const log = (text) => Engine.Debug.Log(`[blocking] ${text}`);
const spin = (ms) => {
  const end = Date.now() + ms;
  while (Date.now() < end);
};

const worker = new JsWorker(JsWorker.New(JsManager.Instance.Loader, 'worker'));
let ready = false;
let mainCalls = 0;
let mainReplies = 0;

worker.on('add', ([a, b]) => a + b);
worker.on('slow', () => {
  spin(1300);  // past the worker's 1000 ms wait: its call fails, this reply goes unread
  return 'late';
});
worker.on('ready', () => (ready = true));
worker.on('done', (summary) => {
  log(`worker: ${summary}`);
  log(`main: ${mainReplies} of ${mainCalls} calls answered`);
  worker.dispose();
  log(`alive after Dispose: ${worker.isAlive}`);
  Engine.Application.Quit();
});

// A blocking call to the worker every fifth frame while it runs its own.
let frame = 0;
setInterval(() => {
  if (!ready || !worker.isAlive || ++frame % 5) return;
  ++mainCalls;
  try {
    if (worker.call('double', mainCalls, false) === mainCalls * 2) ++mainReplies;
  } catch (e) {
    // the worker may hold the token past its budget: a refused call is expected
  }
}, 0);
