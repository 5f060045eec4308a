// Loads over labels with many locations, local ids that name no file, and
// placeholders of the configuration, over the local catalog the runner
// writes beside the game catalog.
const assert = require('../lib/assert');

const listOf = (...items) => {
  const list = new List();
  for (const item of items) list.Add(item);
  return list;
};

// A handle's first completion, and how often its Completed event ran by a
// few frames later.
const completions = (handle) => new Promise((resolve) => {
  let count = 0;
  handle.add_Completed(() => {
    if (++count === 1) setTimeout(() => resolve(count), 50);
  });
}).then(() => handle);

const OK = Content.OperationStatus.Succeeded;
const FAILED = Content.OperationStatus.Failed;

module.exports = {
  async 'a label with 150,000 inline locations completes once, with every asset in order'() {
    let calls = 0;
    let inOrder = true;
    let completed = 0;
    const handle = AddressablesUtil.Int64.LoadAssets(listOf('many'), (value) => {
      if (Number(value) !== calls) inOrder = false;
      ++calls;
    }, 0);
    handle.add_Completed(() => { ++completed; });
    await completions(handle);
    assert.equal(handle.Status, OK, handle.Error);
    assert.equal(calls, 150000);
    assert.ok(inOrder, 'the callback sees the locations in catalog order');
    assert.equal(completed, 1);
    assert.equal(handle.Result.Count, 150000);
    AddressablesUtil.Int64.Release(handle);
  },
  async 'a label with 3,000 local files completes once'() {
    let calls = 0;
    const handle = AddressablesUtil.TextAsset.LoadAssets(listOf('many-files'), (asset) => {
      if (asset.text === 'a note') ++calls;
    }, 0);
    await completions(handle);
    assert.equal(handle.Status, OK, handle.Error);
    assert.equal(calls, 3000);
    AddressablesUtil.TextAsset.Release(handle);
  },
  async 'a local id that names a device or a folder fails its handle'() {
    for (const key of ['zero', 'folder']) {
      const handle = AddressablesUtil.TextAsset.Load(key);
      await completions(handle);
      assert.equal(handle.Status, FAILED, key);
      assert.equal(handle.Result, null, key);
      assert.ok(/^cannot read .*: not a regular file$/.test(handle.Error), `${key}: ${handle.Error}`);
    }
  },
  async 'placeholders of numbers and truth values expand to their text forms'() {
    const handle = AddressablesUtil.TextAsset.Load('configured');
    await completions(handle);
    assert.equal(handle.Status, OK, handle.Error);
    assert.equal(handle.Result.text, 'configured');
    AddressablesUtil.TextAsset.Release(handle);
  },
};
