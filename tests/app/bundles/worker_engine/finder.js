// The worker side: engine calls in a timer loop, each expected to be refused.
'use strict';

const tally = {calls: 0, refused: 0};
const expect = (member, call) => {
  tally.calls++;
  try {
    call();
  } catch (e) {
    if (e.message === `${member} can only be called from the main thread`) {
      tally.refused++;
      return;
    }
    Engine.Debug.LogError(`[worker-engine] unexpected failure of ${member}: ${e.message}`);
    return;
  }
  Engine.Debug.LogError(`[worker-engine] unexpected: ${member} ran on the worker`);
};

// Each timer pass calls for 10 ms of real time, so the calls overlap the
// main thread's frames.
let i = 0;
let passes = 0;
setInterval(() => {
  const end = Date.now() + 10;
  for (; Date.now() < end; i++) {
    expect('GameObject.Find', () => Engine.GameObject.Find(`enemy${i % 500}`));
    expect('Object.name', () => (globalWorker.name = `renamed ${i}`));
  }
  if (++passes % 50 === 0) Engine.Debug.Log(`[worker-engine] worker: ${tally.refused} of ${tally.calls} engine calls refused`);
}, 0);
