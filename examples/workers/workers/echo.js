// The example worker: answers queued and blocking requests of the main
// environment, and asks the main side for its settings with a blocking call.
'use strict';

const worker = globalWorker;

// Blocking or queued: the reply of a blocking call is what the handler returns.
worker.on('sum', (numbers) => numbers.reduce((a, b) => a + b, 0));
worker.on('upper', (text) => text.toUpperCase());
// Queued request, answered by a queued message back.
worker.on('echo', (value) => worker.post('echoed', value));
// A byte buffer: answered with its bytes reversed (a new buffer).
worker.on('reverse', (bytes) => new Uint8Array(bytes).reverse().buffer);

// Modules the worker requires are read through the main thread once each.
const {greet} = require('./greeting');
const settings = worker.call('settings', null);
worker.post('ready', greet(settings && settings.name));
