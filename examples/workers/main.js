// The workers example: starts a script worker, talks to it both ways with
// queued and blocking messages, stops it and quits.
'use strict';

const JsWorker = require('./common/jsWorker');

const log = (text) => Engine.Debug.Log(`[workers] ${text}`);
const worker = new JsWorker(JsWorker.New(JsManager.Instance.Loader, 'workers/echo'));

// The worker's blocking call for its settings, served in a main frame.
worker.on('settings', () => ({name: 'main'}));

worker.on('ready', (greeting) => {
  log(greeting);
  // Blocking calls: the frame waits for the worker's next loop pass.
  log(`sum of 1..4 is ${worker.call('sum', [1, 2, 3, 4])}`);
  log(`upper: ${worker.call('upper', 'quiet')}`);
  const reversed = new Uint8Array(worker.call('reverse', new Uint8Array([1, 2, 3]).buffer));
  log(`reversed bytes: ${Array.from(reversed).join(',')}`);
  // A queued request: the answer comes back as a queued message.
  worker.post('echo', {round: 'trip', list: [1, 'two']});
});

worker.on('echoed', (value) => {
  log(`echoed ${JSON.stringify(value)}`);
  worker.dispose();
  log(`worker alive after Dispose: ${worker.isAlive}`);
  Engine.Application.Quit();
});
