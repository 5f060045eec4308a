const assert = require('../lib/assert');
const {until, frame, spin, captureLog} = require('./wait');
const JsWorker = require('../common/jsWorker');

// A started probe worker, once it is ready.
async function probe() {
  const worker = new JsWorker(JsWorker.New(JsManager.Instance.Loader, 'worker/probe'));
  let ready = false;
  worker.on('ready', () => (ready = true));
  await until(() => ready, 'the probe worker');
  return worker;
}

// Waits until the worker's global `key` is set, and gives it.
const result = (worker, key) => until(() => worker.call('get', key), `the worker's ${key}`);

module.exports = {
  async 'a CallChild while the worker is in a CallMain: both are served'() {
    const worker = await probe();
    worker.on('ping', (n) => n * 2);
    let reply;
    worker.on('calling', () => {
      spin(200);  // the worker is in its CallMain by now and holds the token
      reply = worker.call('upper', 'from main');  // serves the worker's ping while it waits
    });
    worker.eval(`
      globalWorker.post('calling');
      globalThis.pinged = String(globalWorker.call('ping', 21));`);
    await until(() => reply, 'the main side reply');
    assert.equal(reply, 'FROM MAIN');
    assert.equal(await result(worker, 'pinged'), '42');
    worker.dispose();
  },

  async 'a module read while the main thread is in a CallChild: both are served'() {
    const worker = await probe();
    let reply;
    worker.on('reading', () => {
      reply = worker.call('upper', 'first');  // the worker, spinning, has not read yet
    });
    worker.eval(`
      globalWorker.post('reading');
      spin(300);
      globalThis.read = require('./worker/later');`);
    await until(() => reply, 'the main side reply');
    assert.equal(reply, 'FIRST');
    assert.equal(await result(worker, 'read'), 'second late module');
    worker.dispose();
  },

  async 'a 2 s mainOnMessage gives "Timeout expired"; the next calls still take the token'() {
    const worker = await probe();
    let slowDone = false;
    worker.on('slow', () => {
      spin(2000);
      slowDone = true;
      return 'late reply';
    });
    worker.on('fast', () => 'quick');
    worker.eval(`
      try { globalWorker.call('slow'); globalThis.slow = 'no error'; } catch (e) { globalThis.slow = e.message; }`);
    await until(() => slowDone, 'the slow handler');
    assert.ok(/Timeout expired/.test(await result(worker, 'slow')));
    worker.eval(`globalThis.fast = globalWorker.call('fast');`);
    assert.equal(await result(worker, 'fast'), 'quick');
    assert.equal(worker.call('upper', 'again'), 'AGAIN');
    worker.dispose();
  },

  async 'Dispose from the handler serving the worker\'s blocking call does not deadlock'() {
    const worker = await probe();
    let t0;
    let took;
    worker.on('stopMe', () => {
      t0 = Date.now();
      worker.dispose();  // the worker waits in its CallMain for this very reply
      took = Date.now() - t0;
      return 'bye';
    });
    worker.eval(`globalWorker.call('stopMe')`);
    await until(() => took !== undefined, 'the handler');
    assert.ok(took < 2000, `took ${took} ms`);
    assert.equal(worker.isAlive, false);
    worker.start('worker/probe');
    assert.equal(await until(() => worker.isAlive && worker.call('upper', 'back', false), 'the new start'), 'BACK');
    worker.dispose();
  },

  async 'no mainOnMessage, an absent name: absent replies'() {
    const worker = await probe();
    worker.worker.mainOnMessage = null;
    worker.eval(`
      const sync = globalWorker.worker.Sync;
      globalThis.unnamed = String(sync.CallMain(null, null));
      globalThis.unserved = String(sync.CallMain('anyone', JsWorker.pack(1)));`);
    assert.equal(await result(worker, 'unnamed'), 'null');
    assert.equal(await result(worker, 'unserved'), 'null');
    worker.dispose();
  },

  async 'a failing mainOnMessage: the worker gets no reply, the frame reports it'() {
    const worker = await probe();
    let served = false;
    worker.on('explodeMain', () => {
      served = true;
      throw new Error('[expected] main handler broke');
    });
    worker.eval(`globalThis.answer = String(globalWorker.call('explodeMain'));`);
    // Served by a frame pump (the failure leaves it for the engine's log); a
    // blocking call of the main side made meanwhile would serve it and fail.
    await until(() => served, 'the main handler');
    assert.equal(await result(worker, 'answer'), 'undefined');
    assert.ok(worker.isAlive);
    worker.dispose();
  },

  async 'a failing childOnMessage in a blocking call: no reply, the worker logs it and ends'() {
    const worker = await probe();
    const log = captureLog();
    assert.equal(worker.call('explode'), undefined);
    await until(() => !worker.isAlive, 'the worker to end');
    await until(() => log.some((l) => /child handler broke/.test(l.condition)), 'the log line');
    log.stop();
    assert.throws(() => worker.worker.Startup('worker/probe'), /Thread is running, cannot start repeatedly!/);
    assert.throws(() => worker.call('upper', 'x', false), /Thread is not woring!/);  // the worker's Sync
    assert.equal(new JsWorker.SyncProcess(worker.worker).CallChild('upper', null, false), null);
    worker.dispose();
  },

  async 'a failing queued childOnMessage is logged and the worker goes on'() {
    const worker = await probe();
    const log = captureLog();
    worker.post('bad', 1);
    await until(() => log.some((l) => /queued handler broke/.test(l.condition)), 'the log line');
    log.stop();
    assert.ok(worker.isAlive);
    assert.equal(worker.call('upper', 'still here'), 'STILL HERE');
    worker.dispose();
  },

  async 'JsWorker.Package byte conversions'() {
    const {Package} = JsWorker;
    assert.equal(Package.ToBytes(null), null);
    assert.equal(Package.ToArrayBuffer(null), null);
    const bytes = new ByteArray(10);
    bytes[3] = 9;
    const buffer = Package.ToArrayBuffer(bytes);
    assert.equal(buffer.byteLength, 10);
    new Uint8Array(buffer)[0] = 7;  // shares the array
    assert.equal(bytes[0], 7);
    const copy = Package.ToBytes(buffer);
    assert.equal(copy.Length, 10);
    copy[1] = 5;
    assert.equal(bytes[1], 0);
    assert.equal(copy[3], 9);
  },
};
