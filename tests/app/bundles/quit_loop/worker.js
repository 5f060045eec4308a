// Sets a quit hook that loops for ever, then says it is ready.
'use strict';

globalThis.globalListener = {quit: {invoke() { for (;;) {} }}};
globalWorker.post('ready');
