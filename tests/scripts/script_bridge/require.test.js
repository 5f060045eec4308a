const assert = require('../lib/assert');

module.exports = {
  'a directory resolves to its index.js, relative to the requiring module'() {
    const lib = require('./fixtures/lib');
    assert.equal(lib.where, 'script_bridge/fixtures/lib');
    assert.equal(lib.file, 'script_bridge/fixtures/lib/index.js');
    assert.deepEqual(lib.data, {name: 'fixture', items: [1, 2, 3]});
  },
  'modules are cached per environment'() {
    const first = require('./fixtures/counter');
    assert.ok(first === require('./fixtures/counter.js'));
    assert.ok(first === require('script_bridge/fixtures/counter'));
    assert.equal(globalThis.counterLoads, 1);
  },
  'a cycle gives the partial exports'() {
    const a = require('./fixtures/a');
    assert.equal(a.b.sawFromA, 'a');
    assert.equal(a.b.sawDone, undefined);
    assert.equal(a.done, true);
  },
  'a missing module names it'() {
    assert.throws(() => require('./fixtures/none'), "Cannot find module './fixtures/none'");
  },
  'stack traces show the path the loader reported'() {
    const e = assert.throws(() => require('./fixtures/thrower'), 'fixture failed');
    assert.ok(/tests\/scripts\/script_bridge\/fixtures\/thrower\.js:2/.test(e.stack), e.stack);
  },
};
