// A content bundle: loads one asset of each kind from the bundle's catalog
// (catalog.json, read by the client at start), reports them, releases the
// handles and quits.
'use strict';

const log = (text) => Engine.Debug.Log(`[content] ${text}`);

// A handle's completion as a promise of its result.
function done(handle) {
  return new Promise((resolve, reject) => {
    handle.add_Completed((h) => {
      if (h.Status === Content.OperationStatus.Succeeded) resolve(h.Result);
      else reject(new Error(h.Error));
    });
  });
}

async function main() {
  const handles = [];
  const load = async (loader, key) => {
    const handle = loader.Load(key);
    handles.push([loader, handle]);
    return done(handle);
  };

  const greeting = await load(AddressablesUtil.TextAsset, 'greeting');
  log(`text: ${greeting.text.trim()}`);
  const coin = await load(AddressablesUtil.Sprite, 'coin');
  log(`sprite: ${coin.width}x${coin.height}`);
  const texture = await load(AddressablesUtil.Texture2D, 'coin-texture');
  log(`texture pixel (0,0): ${texture.GetPixel(0, 0).toString(16)}`);
  const chime = await load(AddressablesUtil.AudioClip, 'chime');
  log(`audio: ${chime.length} s, ${chime.channels} channel(s) at ${chime.frequency} Hz`);
  const gold = await load(AddressablesUtil.Material, 'gold');
  log(`material: ${gold.shader}, glow ${gold.GetProperty('_Glow')}`);
  const prefab = await load(AddressablesUtil.GameObject, 'coin-prefab');
  log(`template instance: ${prefab.Instantiate().name}`);
  const room = await load(AddressablesUtil.SceneInstance, 'bonus-room');
  log(`scene: ${room.name} with ${room.rootObjects.length} root object(s)`);
  const items = await load(AddressablesUtil.ListString, 'items');
  log(`items: ${items.Count}`);
  log(`max coins: ${await load(AddressablesUtil.Int64, 'max-coins')}`);
  log(`sale on: ${await load(AddressablesUtil.Boolean, 'sale-on')}`);

  const keys = new List();
  keys.Add('ui');
  const names = [];
  const all = AddressablesUtil.Object.LoadAssets(keys, (asset) => names.push(asset.name), 0);
  await done(all);
  log(`label 'ui': ${names.join(', ')}`);
  AddressablesUtil.Object.Release(all);

  const size = AddressablesUtil.GetDownloadSizeAsync(keys);
  log(`still to download: ${await done(size)} bytes`);
  AddressablesUtil.Release(size);

  for (const [loader, handle] of handles) loader.Release(handle);
  log(`released; the scene is loaded: ${room.IsLoaded}`);
}

main().then(
  () => Engine.Application.Quit(),
  (error) => {
    Engine.Debug.LogError(`[content] ${error.message}`);
    Engine.Application.Quit();
  });
