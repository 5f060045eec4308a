// A worker whose quit hook never returns: Dispose still comes back, within
// two seconds, and the game goes on to its own quit.
'use strict';

const JsWorker = require('./common/jsWorker');

const log = (text) => Engine.Debug.Log(`[quit_loop] ${text}`);
const worker = new JsWorker(JsWorker.New(JsManager.Instance.Loader, 'worker'));

worker.on('ready', () => {
  const t0 = Date.now();
  worker.dispose();
  log(`Dispose returned in ${Date.now() - t0 < 2000 ? 'under' : 'over'} 2 s, alive: ${worker.isAlive}`);
  Engine.Application.Quit();
});
