const assert = require('../lib/assert');

module.exports = {
  'a chain asks its loaders by index with lower-cased paths'() {
    const chain = new JsManager.PackageLoader();
    const boot = new JsManager.BufferLoader();
    boot.AddScript('app/update.js', 'boot text');
    const late = new JsManager.BufferLoader();
    late.AddScript('app/update.js', 'late text');
    chain.AddLoader(late, 2147483647);
    chain.AddLoader(boot);  // index left out: 0
    const out = {};
    assert.equal(chain.ReadFile('App/Update.JS', out), 'boot text');
    assert.equal(out.value, 'app/update.js');
    assert.equal(chain.FileExists('APP/update.js'), true);
    assert.equal(chain.ReadFile('missing/Module.js', out), null);
    assert.equal(out.value, 'missing/module.js');
  },
  'duplicates, removal and selection by type'() {
    const chain = new JsManager.PackageLoader();
    const buffer = new JsManager.BufferLoader();
    const files = new JsManager.FileLoader();
    chain.AddLoader(buffer, 1);
    chain.AddLoader(files, 2);
    chain.AddLoader(buffer, 3);
    assert.equal(chain.GetLoaders(JsManager.BufferLoader).length, 2);
    assert.equal(chain.GetLoaders(ILoader).length, 3);
    assert.equal(chain.GetLoaders(JsManager.FileLoader)[0], files);
    assert.equal(chain.GetLoaders(JsManager.PackageLoader).length, 0);
    assert.equal(chain.RemoveLoader(buffer), true);
    assert.equal(chain.RemoveLoader(buffer), true);
    assert.equal(chain.RemoveLoader(buffer), false);
    assert.throws(() => chain.GetLoaders(null), /Value cannot be null/);
    assert.equal(new JsManager.PackageLoader().GetLoaders(null).length, 0);
  },
  'AddLoader refuses what is not a loader'() {
    const chain = new JsManager.PackageLoader();
    assert.throws(() => chain.AddLoader(), 'invalid arguments to AddLoader');
    assert.throws(() => chain.AddLoader('x', 0), 'invalid arguments to AddLoader');
    assert.throws(() => chain.AddLoader(new JsManager.FileLoader(), 'first'), 'invalid arguments to AddLoader');
    assert.throws(() => chain.AddLoader(null, 0), /^c# exception:AddLoader: loader must not be null/);
  },
  'a buffer loader under a root path'() {
    const loader = new JsManager.BufferLoader();
    loader.rootPath = 'Js';
    loader.AddScript('main.js', 'text');
    const out = {};
    assert.equal(loader.ReadFile('MAIN.JS', out), 'text');
    assert.equal(out.value, 'Js/MAIN.JS');
    const chain = new JsManager.PackageLoader();
    chain.AddLoader(loader, 0);
    assert.equal(chain.ReadFile('MAIN.JS', out), 'text');
    assert.equal(out.value, 'Js/main.js');
    loader.AddScript('empty.js', '');
    assert.equal(chain.FileExists('empty.js'), false);
    assert.equal(loader.RemoveScript('Main.js'), true);
    loader.Dispose();
    assert.equal(loader.rootPath, 'Js');
  },
  'the default loader slot is the scripts\' own'() {
    assert.equal(JsManager.DefaultLoader, null);
    const mine = new JsManager.BufferLoader();
    mine.AddScript('nowhere.js', 'module.exports = 1;');
    JsManager.DefaultLoader = mine;
    assert.equal(JsManager.DefaultLoader, mine);
    assert.throws(() => require('./nowhere'), /nowhere/);  // never consulted by the chain
    JsManager.DefaultLoader = null;
  },
  'ids the chain lower-cases to one file run it once'() {
    const loader = new JsManager.BufferLoader();
    loader.AddScript('case/mod.js', 'globalThis.caseLoads = (globalThis.caseLoads || 0) + 1; exports.n = caseLoads;');
    JsManager.Instance.Loader.AddLoader(loader, 1);
    try {
      const lower = require('case/mod');  // from the root, not this test's folder
      assert.ok(require('case/Mod') === lower);
      assert.ok(require('CASE/MOD.js') === lower);
      assert.equal(globalThis.caseLoads, 1);
    } finally {
      JsManager.Instance.Loader.RemoveLoader(loader);
    }
  },
};
