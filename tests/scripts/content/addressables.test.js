// AddressablesUtil from the main environment, over the game catalog that the
// runner serves on a loopback HTTP server and loads before the suite.
const assert = require('../lib/assert');

const listOf = (...items) => {
  const list = new List();
  for (const item of items) list.Add(item);
  return list;
};

// A handle's completion, as the promise of the handle.
const done = (handle) => new Promise((resolve) => {
  handle.add_Completed((h) => resolve(h));
});

const OK = Content.OperationStatus.Succeeded;
const FAILED = Content.OperationStatus.Failed;

module.exports = {
  'GetKeys keeps every element, or only the texts, in order'() {
    assert.equal(AddressablesUtil.GetKeys(null), null);
    assert.equal(AddressablesUtil.GetKeys(null, true), null);
    assert.deepEqual(AddressablesUtil.GetKeys(listOf('a', 5, null, 'b')), ['a', 5, null, 'b']);
    assert.deepEqual(AddressablesUtil.GetKeys(listOf('a', 5, null, 'b'), false), ['a', 5, null, 'b']);
    assert.deepEqual(AddressablesUtil.GetKeys(listOf('a', 5, null, 'b', true, 2n), true), ['a', 'b']);
    assert.deepEqual(AddressablesUtil.GetKeys(new List()), []);
    const keys = AddressablesUtil.GetKeys(listOf('x'));
    assert.ok(Array.isArray(keys), 'a new array');
  },
  'GetKeys and DownloadDependenciesAsync refuse other argument forms'() {
    for (const args of [[], [listOf('a'), 1], [listOf('a'), 'true'], [['a']], ['a'], [listOf('a'), true, 1]]) {
      assert.throws(() => AddressablesUtil.GetKeys(...args), 'invalid arguments to GetKeys');
    }
    for (const args of [[], [listOf('a')], [listOf('a'), 'x'], [listOf('a'), 0, 'no'], [listOf('a'), 0, false, 1]]) {
      assert.throws(() => AddressablesUtil.DownloadDependenciesAsync(...args),
        'invalid arguments to DownloadDependenciesAsync');
    }
  },
  'the request limit refuses 0 and -1 with the argument error'() {
    for (const set of [AddressablesUtil.SetMaxConcurrentRequests, Content.WebRequestQueueExport.SetMaxConcurrentRequests]) {
      for (const bad of [0, -1]) {
        const e = assert.throws(() => set(bad), /^c# exception:MaxRequests must be 1 or greater\.,stack:/);
        assert.equal(e.ParamName, 'maxRequests');
      }
    }
    AddressablesUtil.SetMaxConcurrentRequests(1);
    AddressablesUtil.SetMaxConcurrentRequests(500);
  },
  'the fourteen closed loader types carry a constructor and reach the loader statics'() {
    const names = ['Object', 'Sprite', 'Texture2D', 'AudioClip', 'TextAsset', 'GameObject', 'Material',
      'IResourceLocator', 'ListString', 'IListString', 'ListIResourceLocator', 'Int64', 'Boolean', 'SceneInstance'];
    for (const name of names) {
      const type = AddressablesUtil[name];
      assert.equal(typeof type, 'function', name);
      assert.ok(new type() instanceof type, name);
      for (const member of ['Load', 'LoadAssets', 'Release']) assert.equal(typeof type[member], 'function', `${name}.${member}`);
    }
    assert.equal(AddressablesUtil.Loader, undefined);
  },
  async 'download size, then a dependency download with two arguments keeps its handle'() {
    const size = AddressablesUtil.GetDownloadSizeAsync(listOf('chime'));
    await done(size);
    assert.equal(size.Status, OK, size.Error);
    assert.ok(size.Result > 4096, `size ${size.Result}`);
    AddressablesUtil.Release(size);

    const download = AddressablesUtil.DownloadDependenciesAsync(listOf('chime'), 0);
    await done(download);
    assert.equal(download.Status, OK, download.Error);
    assert.equal(download.IsValid, true, 'not auto-released');
    AddressablesUtil.Release(download);
    assert.equal(download.IsValid, false);

    const after = AddressablesUtil.GetDownloadSizeAsync(listOf('chime'));
    await done(after);
    assert.equal(after.Result, 0);
    AddressablesUtil.Release(after);

    const auto = AddressablesUtil.DownloadDependenciesAsync(listOf('chime'), 0, true);
    await done(auto);
    assert.equal(auto.Status, OK);
    assert.equal(auto.IsValid, false, 'auto-released after its completion');
  },
  async 'a text asset and a sprite load over HTTP and are released'() {
    const text = AddressablesUtil.TextAsset.Load('greeting');
    const sprite = AddressablesUtil.Sprite.Load('coin');
    assert.equal(text.IsDone, false);
    await done(text);
    await done(sprite);
    assert.equal(text.Status, OK, text.Error);
    assert.equal(text.Result.text, 'Welcome back, adventurer!');
    assert.equal(sprite.Status, OK, sprite.Error);
    assert.equal(sprite.Result.width, 8);
    assert.equal(sprite.Result.height, 4);
    assert.equal(sprite.Result.texture.GetPixel(0, 0), 0xff0000ff);
    assert.equal(text.PercentComplete, 1);

    const again = AddressablesUtil.TextAsset.Load('greeting');
    assert.equal(again, text, 'a second load shares the handle');
    assert.equal(text.ReferenceCount, 2);
    AddressablesUtil.TextAsset.Release(again);
    assert.equal(text.IsValid, true);
    AddressablesUtil.TextAsset.Release(text);
    assert.equal(text.IsValid, false);
    assert.equal(text.Result, null);
    assert.throws(() => AddressablesUtil.Sprite.Release(text), /not a handle of Sprite/);
    AddressablesUtil.Sprite.Release(sprite);
    assert.throws(() => AddressablesUtil.Sprite.Release(sprite), /no longer valid/);
  },
  async 'LoadAssets calls back once per asset and its list handle holds them'() {
    const names = [];
    const handle = AddressablesUtil.Object.LoadAssets(listOf('ui', 'art'), (asset) => names.push(asset.name), 1);
    await done(handle);
    assert.equal(handle.Status, OK, handle.Error);
    assert.deepEqual(names, ['greeting', 'coin', 'chime']);
    assert.equal(handle.Result.Count, 3);
    AddressablesUtil.Object.Release(handle);
    const both = AddressablesUtil.Sprite.LoadAssets(listOf('ui', 'art'), null, 2);
    await done(both);
    assert.equal(both.Result.Count, 1);
    AddressablesUtil.Sprite.Release(both);
  },
  async 'failures reach the script through the handle'() {
    const missing = AddressablesUtil.TextAsset.Load('no-such-key');
    const number = AddressablesUtil.Object.Load(5);
    const none = AddressablesUtil.DownloadDependenciesAsync(null, 0);
    for (const handle of [missing, number, none]) {
      await done(handle);
      assert.equal(handle.Status, FAILED);
      assert.equal(handle.Result, null);
    }
    assert.ok(/No content for the key 'no-such-key'/.test(missing.Error), missing.Error);
    assert.ok(/No content for the key 5/.test(number.Error), number.Error);
    assert.equal(none.Error, 'no keys were given');
  },
  async 'values of the other kinds'() {
    const load = async (type, key) => {
      const handle = type.Load(key);
      await done(handle);
      assert.equal(handle.Status, OK, `${key}: ${handle.Error}`);
      return handle;
    };
    assert.equal((await load(AddressablesUtil.Int64, 'max-coins')).Result, 9007199254740993n);
    assert.equal((await load(AddressablesUtil.Boolean, 'sale-on')).Result, true);
    assert.equal((await load(AddressablesUtil.ListString, 'items')).Result.get_Item(1), 'shield');
    assert.equal((await load(AddressablesUtil.Material, 'gold')).Result.GetProperty('_Glow'), 0.5);
    assert.equal((await load(AddressablesUtil.AudioClip, 'chime')).Result.frequency, 8000);
    assert.ok((await load(AddressablesUtil.IResourceLocator, 'dlc')).Result.Keys.includes('dlc-note'));
    assert.equal((await load(AddressablesUtil.ListIResourceLocator, 'dlcs')).Result.Count, 1);
    const prefab = await load(AddressablesUtil.GameObject, 'coin-prefab');
    const coin = prefab.Result.Instantiate();
    assert.equal(coin.name, 'Coin');
    Engine.Object.Destroy(coin);
    const room = await load(AddressablesUtil.SceneInstance, 'bonus-room');
    const scene = room.Result;
    assert.equal(scene.IsLoaded, true);
    assert.equal(scene.rootObjects[0].name, 'BonusRoom');
    AddressablesUtil.SceneInstance.Release(room);
    assert.equal(scene.IsLoaded, false, 'released: unloaded');
  },
};
