// The built-in update script: the first script the client runs when no
// newer one has been stored. It reports the host, then starts the game
// bundle given with --bundle, or else a short demo of the host's services.
'use strict';

const log = (text) => Engine.Debug.Log(`[update] ${text}`);
log(`host version ${Engine.Application.version}, data in ${Engine.Application.dataPath}`);

const args = Engine.Application.GetCommandLineArgs();
const hasBundle = args.some((a) => a === '--bundle' || a.startsWith('--bundle='));

if (hasBundle) {
  // The client runs inside the bundle folder: its modules are files there.
  JsManager.Instance.Loader.AddLoader(new JsManager.FileLoader(), 1);
  log('starting the game bundle');
  require('../main');  // the bundle's main.js, beside app/
} else {
  runDemo();
}

function runDemo() {
  log('no game bundle given: running the built-in demo');
  if (typeof HashMd5 !== 'undefined') {
    log(`MD5("abc") = ${HashMd5.Hash_MD5_32('abc')}`);
  }
  if (typeof CompressUtil !== 'undefined' && typeof BufferUtil !== 'undefined') {
    const raw = new Uint8Array(400).fill(65).buffer;
    const packed = CompressUtil.Compress(BufferUtil.ToBytes(raw));
    log(`gzip of 400 bytes: ${BufferUtil.ToBuffer(packed).byteLength} bytes`);
  }
  if (typeof SQLiteConnection !== 'undefined') {
    const db = new SQLiteConnection(':memory:');
    db.Execute('create table t (n integer)');
    for (const n of [1, 2, 3]) db.Execute('insert into t values (?)', n);
    const cmd = db.CreateCommand('select sum(n) from t where n >= ?', 1);
    log(`SQLite sum = ${cmd.ExecuteScalar('Int64')}`);
    db.Close();
  }
  let ticks = 0;
  const timer = setInterval(() => {
    ticks++;
    if (ticks === 3) {
      clearInterval(timer);
      log('demo finished: quitting');
      Engine.Application.Quit();
    }
  }, 100);
}
