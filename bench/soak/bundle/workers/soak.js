// The soak's worker: echoes each queued message back, answers the blocking
// sums.
'use strict';

const worker = globalWorker;

worker.on('echo', (value) => worker.post('echoed', {frame: value.frame, size: value.bytes.byteLength}));
worker.on('sum', (numbers) => numbers.reduce((a, b) => a + b, 0));
