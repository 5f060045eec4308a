// common/jsWorker (the loader chain lower-cases module paths, hence the file
// name): the game's script side of a script worker, the same module in both
// environments. The host evaluates require('./common/jsWorker') first in
// every worker environment, then makes the global `globalWorker` with
// `new JsWorker(hostWorker)`; so this module puts its class in the global
// `JsWorker`, keeping the host class's statics (New, Package, Type,
// SyncProcess) on it. The main environment may load it too and wrap the host
// worker that JsWorker.New returns.
//
// Protocol: every message is a name and a JsWorker.Package whose `value`
// carries the payload and whose `type` says what kind it is (JsWorker.Type).
// Values cross as the host passes them: primitives, texts, BigInts and
// ArrayBuffers as they are, plain objects and arrays as copies. What cannot
// cross (a function, a Symbol, a WeakMap, a Promise, a throwing getter, an
// engine object such as a GameObject) is refused as it is packed, so post and
// call throw before anything is sent. `info` and `id` are free for the game
// (`id` is -1 unless set).
//
//   worker.on(name, fn)            fn(value, package) answers queued and blocking
//                                  messages of that name; what it returns is the
//                                  blocking call's reply
//   worker.post(name, value)       queued message to the other side
//   worker.call(name, value)       blocking call to the other side; its reply
//   worker.eval(chunk[, name])     main side: queue a chunk for the worker
//   worker.start(path) / dispose() main side: start again, stop
'use strict';

const Host = globalThis.JsWorker.host ?? globalThis.JsWorker;
const {Package, Type} = Host;

function typeOf(value) {
  if (typeof value === 'function') throw new TypeError('a function cannot cross to another environment');
  if (value instanceof ArrayBuffer) return Type.ArrayBuffer;
  if (Array.isArray(value)) return Type.Array;
  if (value !== null && typeof value === 'object') return Type.Object;
  return Type.Value;
}

class JsWorker {
  // `worker` is the host worker; the side is the thread this runs on.
  constructor(worker) {
    this.worker = worker;
    this.handlers = new Map();
    this.onWorker = JsWorker.onWorkerThread(worker);
    this.install();
  }

  static onWorkerThread(worker) {
    try {
      worker.VerifySafety(false);
      return true;
    } catch (e) {
      return false;
    }
  }

  static pack(value, info) {
    const data = new Package();
    data.type = typeOf(value);
    data.value = value;
    if (info !== undefined) data.info = info;
    return data;
  }

  static unpack(data) {
    return data == null ? undefined : data.value;
  }

  // (Re)sets this side's handler on the host worker; Dispose drops it.
  install() {
    const serve = (name, data) => {
      const handler = this.handlers.get(name);
      if (!handler) return null;
      const reply = handler(JsWorker.unpack(data), data);
      return reply === undefined ? null : reply instanceof Package ? reply : JsWorker.pack(reply);
    };
    if (this.onWorker) this.worker.childOnMessage = serve;
    else this.worker.mainOnMessage = serve;
  }

  on(name, handler) {
    this.handlers.set(name, handler);
    return this;
  }

  post(name, value) {
    const data = JsWorker.pack(value);
    if (this.onWorker) this.worker.CallMain(name, data);
    else this.worker.CallChild(name, data);
  }

  call(name, value, throwOnError = true) {
    const data = JsWorker.pack(value);
    const sync = this.worker.Sync;
    const reply = this.onWorker ? sync.CallMain(name, data, throwOnError) : sync.CallChild(name, data, throwOnError);
    return JsWorker.unpack(reply);
  }

  eval(chunk, chunkName) {
    if (chunkName === undefined) this.worker.Eval(chunk);
    else this.worker.Eval(chunk, chunkName);
  }

  start(path) {
    this.worker.Startup(path);
    this.install();
  }

  dispose() {
    this.worker.Dispose();
  }

  get isAlive() {
    return this.worker.IsAlive;
  }
}

// The host class's statics, under the same names.
JsWorker.host = Host;
JsWorker.New = (...args) => Host.New(...args);
for (const key of ['Package', 'Type', 'SyncProcess', 'JS_WORKER', 'PROCESS_COUNT']) JsWorker[key] = Host[key];
globalThis.JsWorker = JsWorker;

module.exports = JsWorker;
