// The main thread makes 50 objects and destroys 40 every frame while a
// worker looks them up by name on a timer and renames its own host object,
// which the main side renames too: every engine call of the worker is
// refused with its message, and the game runs on to its own Quit().
'use strict';

const log = (text) => Engine.Debug.Log(`[worker-engine] ${text}`);
const worker = JsWorker.New(JsManager.Instance.Loader, 'finder');
const live = [];
let made = 0;
let frames = 0;
const started = Date.now();

const timer = setInterval(() => {
  frames++;
  for (let i = 0; i < 50; i++) live.push(new Engine.GameObject(`enemy${made++ % 500}`));
  for (const go of live.splice(0, 40)) Engine.Object.Destroy(go);
  worker.name = `worker ${frames}`;
  if (Date.now() - started < 3000) return;
  clearInterval(timer);
  log(`main: ${frames} frames, ${made} objects made, ${live.length} left`);
  log('done');
  Engine.Application.Quit();
}, 0);
