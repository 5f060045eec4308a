// The blocking-call bundle's worker: calls the main side in a loop, once
// into a handler slower than the budget, then goes on calling.
'use strict';

const worker = globalWorker;
worker.on('double', (n) => n * 2);
worker.post('ready');

let answered = 0;
let refused = 0;
let slow = 'no error';
let pass = 0;
// One call per loop pass, the slow one halfway.
const timer = setInterval(() => {
  ++pass;
  try {
    if (pass === 21) slow = worker.call('slow', null);
    else if (worker.call('add', [pass, 1]) === pass + 1) ++answered;
  } catch (e) {
    if (pass === 21) slow = e.message;
    else ++refused;  // "Other thread is syncing!" while the main side held the token too long
  }
  if (pass < 41) return;
  clearInterval(timer);
  worker.post('done', `${answered} answered, ${refused} refused, slow call: ${slow}`);
}, 0);
