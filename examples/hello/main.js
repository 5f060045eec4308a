// A tiny game bundle: keeps a play counter in the settings store, shows a
// countdown on a scene object's text, encrypts a save blob, and quits.
'use strict';

const {countdown} = require('./countdown');

const plays = Number(Engine.Settings.GetString('hello.plays') ?? 0) + 1;
Engine.Settings.SetString('hello.plays', String(plays));
Engine.Debug.Log(`[hello] play number ${plays}`);

if (typeof AESEncrypt !== 'undefined') {
  const aes = new AESEncrypt();
  aes.CreateKey();
  const sealed = aes.Encrypt(JSON.stringify({plays}));
  // AES here pads with zero bytes; the text ends at the first one.
  Engine.Debug.Log(`[hello] save blob round trip: ${aes.Decrypt(sealed).replace(/\0+$/, '')}`);
}

countdown(3, (n) => Engine.Debug.Log(`[hello] ${n}...`)).then(() => {
  Engine.Debug.Log('[hello] done');
  Engine.Application.Quit();
});
