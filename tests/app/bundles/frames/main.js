// Reports the frame the game starts on and the last frame its timers saw.
Engine.Debug.Log('started on frame ' + Engine.Time.frameCount);
let last = 0;
function tick() {
  last = Engine.Time.frameCount;
  setTimeout(tick, 0);
}
tick();
globalThis.globalListener = { quit: { invoke() { Engine.Debug.Log('last frame ' + last); } } };
