const assert = require('../lib/assert');
const {until, frame, captureLog} = require('./wait');
const JsWorker = require('../common/jsWorker');

const loader = () => JsManager.Instance.Loader;

// A worker that is not started, past its first frame (its pump runs each frame from then on).
async function made() {
  const host = JsWorker.New(loader());
  await frame();
  await frame();
  return host;
}

module.exports = {
  async 'the example worker: queued and blocking messages both ways'() {
    const worker = new JsWorker(JsWorker.New(loader(), 'workers/echo'));
    let asked = 0;
    worker.on('settings', () => (++asked, {name: 'test'}));
    let ready;
    worker.on('ready', (greeting) => (ready = greeting));
    let echoed;
    worker.on('echoed', (value) => (echoed = value));
    await until(() => ready, 'the worker to be ready');
    assert.equal(ready, 'hello from the worker, test');
    assert.equal(asked, 1);
    assert.ok(worker.isAlive);
    assert.equal(worker.call('sum', [1, 2, 3, 4.5]), 10.5);
    assert.equal(worker.call('upper', 'abc'), 'ABC');
    assert.equal(worker.call('nobody', 1), undefined);  // no handler of that name: absent reply
    const reversed = worker.call('reverse', new Uint8Array([1, 2, 3]).buffer);
    assert.deepEqual(Array.from(new Uint8Array(reversed)), [3, 2, 1]);
    worker.post('echo', {a: [1, 'two', {three: 3n}], b: null});
    await until(() => echoed, 'the echo');
    assert.equal(echoed.a[2].three, 3n);
    assert.deepEqual(echoed.a.slice(0, 2), [1, 'two']);
    assert.equal(echoed.b, null);
    worker.dispose();
    assert.equal(worker.isAlive, false);
    assert.equal(worker.worker.JsEnv, null);
  },

  async 'seven CallMain before a frame: five in order, then two'() {
    const host = await made();  // not started: the main pump runs anyway
    const seen = [];
    host.mainOnMessage = (name, data) => seen.push(`${name}:${data.value}`);
    for (let i = 1; i <= 7; i++) host.CallMain(`m${i}`, JsWorker.pack(i));
    assert.equal(seen.length, 0);
    await until(() => seen.length, 'a pump');
    assert.deepEqual(seen, ['m1:1', 'm2:2', 'm3:3', 'm4:4', 'm5:5']);
    await frame();
    assert.deepEqual(seen.slice(5), ['m6:6', 'm7:7']);
    host.Dispose();
  },

  async 'a handler failing on the second of three: logged, the third still delivered'() {
    const host = await made();
    const log = captureLog();
    const seen = [];
    host.mainOnMessage = (name) => {
      if (name === 'b') throw new Error('second message refused');
      seen.push(name);
    };
    for (const name of ['a', 'b', 'c']) host.CallMain(name, null);
    await until(() => seen.length, 'a pump');
    log.stop();
    assert.deepEqual(seen, ['a', 'c']);
    assert.ok(log.some((l) => l.type === 0 && /second message refused/.test(l.condition)), JSON.stringify(log));
    host.Dispose();
  },

  async 'a handler queues to its own queue and the other ones: no queue lock is held while it runs'() {
    const host = await made();
    const seen = [];
    host.mainOnMessage = (name) => {
      seen.push(name);
      if (name === 'first') {
        host.CallMain('again', null);  // waits for the next pump
        host.CallChild('to the worker', null);
        host.Eval('1 + 1');
      }
    };
    host.CallMain('first', null);
    await until(() => seen.length, 'a pump');
    assert.deepEqual(seen, ['first']);
    await frame();
    assert.deepEqual(seen, ['first', 'again']);
    host.Dispose();
  },

  async 'messages without a handler are dropped, five per pump'() {
    const host = await made();
    for (let i = 0; i < 6; i++) host.CallMain('x', null);
    await frame();  // five dropped (the host's frame hook runs before the worker's)
    const seen = [];
    host.mainOnMessage = (name) => seen.push(name);
    await frame();
    assert.equal(seen.length, 1);
    host.Dispose();
  },

  async 'Eval forms and chunk names'() {
    const worker = new JsWorker(JsWorker.New(loader(), 'workers/echo'));
    worker.on('settings', () => null);
    const stacks = [];
    worker.on('where', (stack) => stacks.push(stack));
    worker.on('ready', () => {});
    assert.throws(() => worker.worker.Eval(), 'invalid arguments to Eval');
    assert.throws(() => worker.worker.Eval('1', 'a', 'b'), 'invalid arguments to Eval');
    worker.worker.Eval(null);  // ignored
    worker.eval("globalWorker.post('where', new Error('x').stack)");
    worker.eval("globalWorker.post('where', new Error('x').stack)", 'named-chunk.js');
    await until(() => stacks.length === 2, 'both chunks');
    assert.ok(/at chunk/.test(stacks[0]), stacks[0]);
    assert.ok(/named-chunk\.js/.test(stacks[1]), stacks[1]);
    worker.dispose();
  },

  async 'VerifySafety both ways'() {
    const worker = new JsWorker(JsWorker.New(loader(), 'workers/echo'));
    worker.on('settings', () => null);
    let report;
    worker.on('safety', (r) => (report = r));
    worker.worker.VerifySafety(true);
    assert.throws(() => worker.worker.VerifySafety(false), /Incorrect in thread/);
    worker.eval(`
      const w = globalWorker.worker;
      w.VerifySafety(false);
      let text = 'no error';
      try { w.VerifySafety(true); } catch (e) { text = e.message; }
      globalWorker.post('safety', text);`);
    await until(() => report, 'the worker side');
    assert.ok(/Incorrect in thread/.test(report), report);
    worker.dispose();
  },

  async 'values that cannot cross are refused as they are set, with the message a receiver would meet'() {
    const go = new Engine.GameObject('kept on main');
    const cannot = 'a script value cannot be passed to another script environment: ';
    const engineOnly = 'cannot be put in a JsWorker.Package: engine objects stay on the main thread';
    const cases = [
      ['a symbol', () => Symbol('s'), cannot + 'Error: Symbol(s) could not be cloned.'],
      ['a symbol inside', () => ({s: Symbol('s')}), cannot + 'Error: Symbol(s) could not be cloned.'],
      ['a WeakMap', () => new WeakMap(), cannot + 'Error: #<WeakMap> could not be cloned.'],
      ['a Promise', () => [Promise.resolve(1)], cannot + 'Error: #<Promise> could not be cloned.'],
      ['a throwing getter', () => ({get x() { throw new Error('getter broke'); }}), cannot + 'Error: getter broke'],
      ['a function', () => () => 1, 'a script function cannot be passed to another script environment'],
      ['a GameObject', () => go, `a Engine.GameObject ${engineOnly}`],
      ['a component inside', () => ({t: go.transform}), engineOnly],
    ];
    for (const [what, make, message] of cases) {
      for (const field of ['value', 'info']) {
        const p = new JsWorker.Package();
        p[field] = 'before';
        let error;
        try {
          p[field] = make();
        } catch (e) {
          error = e;
        }
        assert.ok(error && error.message.includes(message), `${what} in ${field}: ${error && error.message}`);
        assert.equal(p[field], 'before', `${what} in ${field} left the package as it was`);
      }
    }
    // What can cross still does, host objects that are not engine objects included.
    const p = new JsWorker.Package();
    p.value = {n: 1, list: [2, 'three'], bytes: new ArrayBuffer(2), inner: new JsWorker.Package()};
    p.info = 10n;
    assert.equal(p.value.list[1], 'three');
    Engine.Object.Destroy(go);
  },

  async 'a queue past 10,000 items logs one warning; the flood is delivered in full'() {
    const log = captureLog();
    const warnings = (queue) => log.filter((l) => l.condition.includes(`more than 10000 items wait in ${queue}`)).length;
    // Main to worker, on a worker that is not started: nothing drains it.
    const host = await made();
    const data = new JsWorker.Package();
    for (let i = 0; i < 10000; ++i) host.CallChild('flood', data);
    await frame();
    assert.equal(warnings('childMessages'), 0);
    host.CallChild('flood', data);
    for (let i = 0; i < 5000; ++i) host.CallChild('flood', data);
    await frame();
    assert.equal(warnings('childMessages'), 1);
    // Worker to main past the mark: delivered five per frame, in order, none lost.
    const worker = new JsWorker(JsWorker.New(loader(), 'workers/echo'));
    let got = 0;
    let inOrder = true;
    worker.on('flood', (i) => {
      inOrder = inOrder && i === got;
      ++got;
    });
    // The worker floods from a blocking call, so the main side drains nothing meanwhile.
    worker.eval(`globalWorker.on('flood', (n) => { for (let i = 0; i < n; ++i) globalWorker.post('flood', i); return n; })`);
    assert.equal(await until(() => worker.call('flood', 10050), 'the flood'), 10050);
    await until(() => warnings('mainMessages'), 'the warning');
    await until(() => got === 10050, 'every message', 60000);
    assert.ok(inOrder);
    assert.equal(warnings('mainMessages'), 1);
    log.stop();
    worker.dispose();
  },

  async 'argument forms and refusals'() {
    assert.throws(() => JsWorker.New(), 'invalid arguments to New');
    assert.throws(() => JsWorker.New(loader(), 'a', 'b'), 'invalid arguments to New');
    assert.throws(() => new JsWorker.host(), 'invalid arguments to JsWorker constructor');
    const host = JsWorker.New(loader(), '');
    assert.equal(host.IsAlive, false);
    assert.throws(() => host.Sync, /Thread is not woring!/);
    assert.throws(() => host.Sync.CallChild('x', null), /Thread is not woring!/);
    const sync = new JsWorker.SyncProcess(host);
    assert.equal(sync.CallChild('x', null, false), null);
    assert.throws(() => sync.CallChild('x', null), /Other thread is syncing!/);
    assert.throws(() => sync.CallMain('x', null), /Incorrect in thread/);
    assert.throws(() => sync.CallChild('x'), 'invalid arguments to CallChild');
    assert.throws(() => sync.CallMain(), 'invalid arguments to CallMain');
    assert.equal(new JsWorker.Package().id, -1);
    host.Startup('workers/echo');
    host.mainOnMessage = () => null;
    assert.throws(() => host.Startup('workers/echo'), /Thread is running, cannot start repeatedly!/);
    host.Dispose();
    host.Dispose();  // harmless
    host.enabled = false;
    assert.throws(() => host.Startup('workers/echo'), /Thread cannot start working, main thread is disable/);
    host.enabled = true;
  },
};
