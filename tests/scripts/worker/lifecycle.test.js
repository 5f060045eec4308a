const assert = require('../lib/assert');
const {until, frame, captureLog} = require('./wait');
const JsWorker = require('../common/jsWorker');

async function probe() {
  const worker = new JsWorker(JsWorker.New(JsManager.Instance.Loader, 'worker/probe'));
  let ready = 0;
  worker.on('ready', () => ready++);
  await until(() => ready, 'the probe worker');
  worker.readyCount = () => ready;
  return worker;
}

// Real time for a worker thread to get into what it was given.
const settle = (ms = 300) => {
  const end = Date.now() + ms;
  return until(() => Date.now() >= end, 'the pause');
};

module.exports = {
  async 'Dispose and Startup again'() {
    const worker = await probe();
    const first = worker.worker.JsEnv;
    assert.ok(first);
    worker.dispose();
    assert.equal(worker.isAlive, false);
    assert.equal(worker.worker.JsEnv, null);
    assert.equal(worker.worker.mainOnMessage, null);
    worker.start('worker/probe');
    await until(() => worker.readyCount() === 2, 'the second start');
    assert.ok(worker.worker.JsEnv);
    assert.equal(worker.call('upper', 'again'), 'AGAIN');
    worker.dispose();
  },

  async 'a worker stopped while it waits for the main thread: nothing is left posted'() {
    const worker = await probe();
    const asked = [];
    worker.on('never', (v) => asked.push(v));
    worker.worker.enabled = false;  // no main pump: the worker's requests stay unanswered
    worker.eval(`globalWorker.call('never', 'stale call')`);
    await settle();
    const t0 = Date.now();
    worker.dispose();
    assert.ok(Date.now() - t0 < 2000);
    worker.worker.enabled = true;
    worker.start('worker/probe');
    worker.on('never', (v) => asked.push(v));
    await until(() => worker.readyCount() === 2, 'the second start');
    await frame();
    await frame();
    assert.deepEqual(asked, []);

    // The same for a module read: a later start still loads the module.
    worker.worker.enabled = false;
    worker.eval(`require('./worker/late')`);
    await settle();
    worker.dispose();
    worker.worker.enabled = true;
    worker.start('worker/probe');
    await until(() => worker.readyCount() === 3, 'the third start');
    worker.eval(`globalThis.late = require('./worker/late')`);
    assert.equal(await until(() => worker.call('get', 'late'), 'the module'), 'late module');
    worker.dispose();
  },

  async 'Dispose of a worker spinning in while (true) {} returns within 2 s'() {
    const worker = await probe();
    let spinning = false;
    worker.on('spinning', () => (spinning = true));
    worker.eval(`globalWorker.post('spinning'); while (true) {}`);
    await until(() => spinning, 'the loop');
    await settle(100);
    const t0 = Date.now();
    worker.dispose();
    assert.ok(Date.now() - t0 < 2000, `took ${Date.now() - t0} ms`);
    assert.equal(worker.isAlive, false);
    worker.start('worker/probe');  // the next start runs scripts again
    await until(() => worker.readyCount() === 2, 'the second start');
    worker.dispose();
  },

  async 'Dispose of a worker whose quit hook loops returns within 2 s and says why'() {
    const worker = await probe();
    const log = captureLog();
    worker.eval(`globalThis.globalListener = {quit: {invoke() { for (;;) {} }}}; globalWorker.post('armed');`);
    let armed = false;
    worker.on('armed', () => (armed = true));
    await until(() => armed, 'the quit hook');
    const t0 = Date.now();
    worker.dispose();
    assert.ok(Date.now() - t0 < 2000, `took ${Date.now() - t0} ms`);
    assert.equal(worker.isAlive, false);
    assert.equal(worker.worker.JsEnv, null);
    await until(() => log.some((l) => /quit hook and the last tick ran past 500 ms/.test(l.condition)), 'the message');
    log.stop();
    worker.start('worker/probe');  // the stop does not outlive the environment it ended
    await until(() => worker.readyCount() === 2, 'the second start');
    worker.dispose();
  },

  async 'an entry module that throws: logged in full, not alive, refused until Dispose'() {
    const log = captureLog();
    const host = JsWorker.New(JsManager.Instance.Loader, 'worker/throws');
    host.mainOnMessage = () => null;
    await until(() => !host.IsAlive, 'the worker to end');
    await until(() => log.find((l) => /entry refused/.test(l.condition)), 'the log line');
    log.stop();
    const line = log.find((l) => /entry refused/.test(l.condition));
    assert.equal(line.type, 0);
    assert.ok(/ScriptError/.test(line.condition), line.condition);
    assert.ok(/worker\/throws\.js/.test(line.stack + line.condition), line.stack);
    assert.equal(host.JsEnv, null);
    assert.throws(() => host.Startup('worker/probe'), /Thread is running, cannot start repeatedly!/);
    host.Dispose();
    host.Startup('worker/probe');
    await until(() => host.IsAlive && host.JsEnv, 'the new start');
    host.Dispose();
  },

  async 'a worker script disposing its own worker'() {
    const worker = await probe();
    worker.eval(`globalWorker.dispose(); globalThis.returned = true;`);
    await until(() => !worker.isAlive, 'the worker to end');
    assert.throws(() => worker.worker.Startup('worker/probe'), /Thread is running, cannot start repeatedly!/);
    worker.dispose();  // from the main thread: clears the ended thread
    worker.start('worker/probe');
    await until(() => worker.readyCount() === 2, 'the second start');
    worker.dispose();
  },
};
