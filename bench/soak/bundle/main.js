// The soak bundle: every frame it does what a busy game does, and every ten
// seconds it logs one line of counters ("[soak] {...}") for run_soak.sh.
//
// Each frame: a WebSocket text and binary echo, a SQLite insert (committed
// every 50 frames), MD5 + AES + gzip of 4 KiB (and back), a worker message,
// short-lived byte buffers and packages. Every 10 frames a blocking call to
// the worker. Each second: 20 scene objects, each with an Update proxy, made
// and the previous 20 destroyed; a settings write.
//
// The settings key "soak.url" names the echo peer; "soak.off" lists features
// to leave out (comma-separated: ws, db, crypto, scene, settings, worker,
// call, buffers), for bisecting.
'use strict';

const JsWorker = require('./common/jsWorker');

const log = (text) => Engine.Debug.Log(`[soak] ${text}`);
const url = Engine.Settings.GetString('soak.url', '');
const off = new Set(Engine.Settings.GetString('soak.off', '').split(',').filter(Boolean));
const on = (feature) => !off.has(feature);

const counters = {
  frames: 0,
  wsSent: 0, wsText: 0, wsBinary: 0, wsErrors: 0,
  dbRows: 0, dbCommits: 0,
  crypto: 0, cryptoBad: 0,
  objectsMade: 0, objectsAlive: 0, updates: 0,
  settings: 0,
  posted: 0, echoed: 0, calls: 0, callsBad: 0,
  buffers: 0,
};

// ---- WebSocket: a text and a binary echo each frame.
let ws = null;
if (on('ws') && url) {
  ws = new WebSocket();
  ws.add_onMessage(() => counters.wsText++);
  ws.add_onBinary((bytes) => {
    if (bytes.Length === 256) counters.wsBinary++;
  });
  ws.add_onError((reason) => {
    counters.wsErrors++;
    log(`socket error: ${reason}`);
  });
  ws.Connect(url);
}
const wsBytes = new ByteArray(256);
for (let i = 0; i < 256; i++) wsBytes[i] = i;

function echo() {
  if (!ws || !ws.IsOpen) return;
  ws.Send(`frame ${counters.frames}`);
  ws.Send(wsBytes);
  counters.wsSent++;
}

// ---- SQLite: one insert a frame, a transaction every 50 frames; old rows go
// so the file stays small.
let db = null;
if (on('db')) {
  db = new SQLiteConnection(`${Engine.Application.dataPath}/soak.db`);
  db.Execute('drop table if exists events');
  db.Execute('create table events (id integer primary key, frame integer, payload text)');
  db.BeginTransaction();
}

function insert() {
  db.Execute('insert into events (frame, payload) values (?, ?)', counters.frames, `payload ${counters.frames}`);
  counters.dbRows++;
  if (counters.frames % 50 === 49) {
    db.Execute('delete from events where frame < ?', counters.frames - 1000);
    db.Commit();
    counters.dbCommits++;
    db.BeginTransaction();
  }
}

// ---- Crypto: MD5 of a 4 KiB text, AES and gzip of 4 KiB, each checked back.
const aes = new AESEncrypt();
aes.CreateKey();
const text4k = 'soak'.repeat(1024);
const bytes4k = new ByteArray(4096);
for (let i = 0; i < 4096; i++) bytes4k[i] = (i * 7) & 0xff;

function crypto() {
  const digest = HashMd5.Hash_MD5_32(text4k + counters.frames);
  const sealed = aes.Encrypt(bytes4k);
  const opened = aes.Decrypt(sealed);
  const packed = CompressUtil.Compress(bytes4k);
  const unpacked = CompressUtil.Decompress(packed);
  const good = digest.length === 32 && opened.Length === 4096 && opened[4095] === bytes4k[4095] &&
               unpacked.Length === 4096 && unpacked[100] === bytes4k[100];
  counters.crypto++;
  if (!good) counters.cryptoBad++;
}

// ---- Scene: 20 objects with an Update proxy, replaced each second.
let wave = [];
function replaceWave() {
  for (const go of wave) Engine.Object.Destroy(go);
  counters.objectsAlive -= wave.length;
  wave = [];
  for (let i = 0; i < 20; i++) {
    const go = new Engine.GameObject(`soak ${counters.objectsMade++}`);
    const hub = go.AddComponent(JsProxy);
    hub.Proxy('Update', () => counters.updates++);
    wave.push(go);
  }
  counters.objectsAlive += wave.length;
}

// ---- Worker: a queued echo each frame, a blocking call every 10 frames.
let worker = null;
if (on('worker') || on('call')) {
  worker = new JsWorker(JsWorker.New(JsManager.Instance.Loader, 'workers/soak'));
  worker.on('echoed', (value) => {
    if (value && value.frame >= 0) counters.echoed++;
  });
}

function talk() {
  if (on('worker')) {
    worker.post('echo', {frame: counters.frames, bytes: new ArrayBuffer(512)});
    counters.posted++;
  }
  if (on('call') && counters.frames % 10 === 0) {
    const sum = worker.call('sum', [counters.frames, 1, 2]);
    counters.calls++;
    if (sum !== counters.frames + 3) counters.callsBad++;
  }
}

// ---- Short-lived buffers and packages.
function buffers() {
  const a = new ByteArray(1024);
  a[0] = counters.frames & 0xff;
  const b = BufferUtil.Copy(a, 0, 512);
  const p = new JsWorker.Package();
  p.type = JsWorker.Type.ArrayBuffer;
  p.value = new ArrayBuffer(1024);
  if (b.Length === 512 && p.value.byteLength === 1024) counters.buffers++;
}

// ---- The frame.
const started = Date.now();
// `behind`: the most echoes still to come (a frame or two is in flight);
// `bad`: checks that failed and socket errors.
function report() {
  const c = counters;
  const behind = Math.max(c.wsSent - c.wsText, c.wsSent - c.wsBinary, c.posted - c.echoed);
  const bad = c.cryptoBad + c.callsBad + c.wsErrors;
  log(JSON.stringify({t: Math.round((Date.now() - started) / 1000), behind, bad, ...c}));
}

function frame() {
  counters.frames++;
  if (ws) echo();
  if (db) insert();
  if (on('crypto')) crypto();
  if (worker) talk();
  if (on('buffers')) buffers();
  if (counters.frames % 60 === 1) {
    if (on('scene')) replaceWave();
    if (on('settings')) {
      Engine.Settings.SetString('soak.tick', String(counters.frames));
      counters.settings++;
    }
  }
  if (counters.frames % 600 === 0) report();
}

const driver = new Engine.GameObject('soak driver');
driver.AddComponent(JsProxy).Proxy('Update', frame);
log(`running; echo peer ${url || 'none'}; off: ${[...off].join(',') || 'none'}`);
