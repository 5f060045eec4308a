// common/jsWorker, which every worker environment requires first: this
// bundle's workers use their host worker as `globalWorker` directly.
'use strict';

const Host = globalThis.JsWorker;
globalThis.JsWorker = function JsWorker(host) {
  return host;
};
globalThis.JsWorker.Package = Host.Package;
