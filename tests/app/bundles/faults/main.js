// A game bundle whose callbacks fail in every way the host must survive:
// each failure is logged and the game runs on to its own Quit(). The first
// run ends in a restart whose quit hook fails; the run after it quits.
'use strict';

const log = (text) => Engine.Debug.Log(`[faults] ${text}`);
const run = Number(Engine.Settings.GetString('faults.run') ?? 0) + 1;
Engine.Settings.SetString('faults.run', String(run));

if (run === 1) {
  // A routine whose third step throws.
  const host = new Engine.GameObject('faults').AddComponent(Engine.Image);
  let steps = 0;
  host.StartRoutine(IEnumeratorUtil.Generator(() => {
    if (++steps === 3) throw new Error('routine step failed');
    return steps;
  }, () => false));

  // A script's own exception-level message.
  Engine.Debug.LogException('a logged exception');

  // A socket callback that throws: nothing listens on port 9.
  const ws = new WebSocket();
  ws.add_onError(() => {
    throw new Error('socket callback failed');
  });
  ws.Connect('ws://127.0.0.1:9/');

  // An async step that throws, with nothing awaiting it.
  (async () => {
    await null;
    throw new Error('stray rejection');
  })();

  // A restart whose quit hook fails, once the rest has happened.
  setTimeout(() => {
    globalThis.globalListener = {quit: {invoke() { throw new Error('quit hook failed'); }}};
    log('restarting');
    Update.Restart();
  }, 500);
} else {
  log('restarted');
  setTimeout(() => {
    log('quitting');
    Engine.Application.Quit();
  }, 100);
}
