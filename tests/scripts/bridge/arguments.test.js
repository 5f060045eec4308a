// Argument counts are one rule of the bindings, whatever the class: a call
// with fewer arguments than every form takes is refused unless the form
// declares defaults, and an explicit null or undefined is an argument.
'use strict';

const assert = require('../lib/assert');

// The outcome of a call: the refusal's member, the host error's text, or
// what it returned.
function outcome(fn) {
  let value;
  try {
    value = fn();
  } catch (e) {
    const refused = /^invalid arguments to (.+)$/.exec(e.message);
    if (refused) return {refused: refused[1]};
    const host = /^c# exception:(.*),stack:/s.exec(e.message);
    return {error: host ? host[1] : e.message};
  }
  return {returns: value};
}

module.exports = {
  'each subsystem refuses missing arguments and takes explicit absent values'() {
    const ws = new WebSocket();
    const db = new SQLiteConnection(':memory:');
    const onRow = (read) => {
      const r = db.CreateCommand('select 7').ExecuteReader();
      try {
        r.Read();
        return read(r);
      } finally {
        r.Dispose();
      }
    };
    const buffers = new JsManager.BufferLoader();
    buffers.AddScript('a.js', 'text of a');
    Language.Clear();

    const table = [
      // store
      ['Init()', () => MirsaAntiAddiction.Init(), {refused: 'Init'}],
      ['Init(id, settings, callback, extra)', () => MirsaAntiAddiction.Init('g', null, null, 1), {refused: 'Init'}],
      // net
      ['Connect()', () => ws.Connect(), {refused: 'Connect'}],
      ['Connect(null)', () => ws.Connect(null), {error: 'invalid WebSocket URL: none given'}],
      ['Connect(url, 1)', () => ws.Connect('ws://127.0.0.1:1', 1), {refused: 'Connect'}],
      ['Send()', () => ws.Send(), {refused: 'Send'}],
      ['Send(undefined)', () => ws.Send(undefined), {error: 'socket is closed!'}],
      ['Close(code)', () => ws.Close(1000), {refused: 'Close'}],
      ['Close(code, null)', () => ws.Close(1000, null), {returns: undefined}],
      ['Close()', () => ws.Close(), {returns: undefined}],
      // localization
      ['GetString()', () => Language.GetString(), {refused: 'GetString'}],
      ['GetString(null)', () => Language.GetString(null), {returns: null}],
      ['GetString(key)', () => Language.GetString('k'), {returns: 'k'}],
      ['GetSprite()', () => Language.GetSprite(), {refused: 'GetSprite'}],
      ['GetSprite(undefined)', () => Language.GetSprite(undefined), {returns: null}],
      // db
      ['ExecuteScalar()', () => db.CreateCommand('select 7').ExecuteScalar(), {refused: 'ExecuteScalar'}],
      ['ExecuteScalar(null)', () => db.CreateCommand('select 7').ExecuteScalar(null), {returns: 7}],
      ['GetValue()', () => onRow((r) => r.GetValue()), {refused: 'GetValue'}],
      ['GetValue(ordinal), its type defaulted', () => onRow((r) => r.GetValue(0)), {returns: 7}],
      ['Prepare2 without pzTail', () => SQLite3.Prepare2(db.Handle, 'select 1', -1, {}), {refused: 'Prepare2'}],
      // util
      ['Hash_MD5_32()', () => HashMd5.Hash_MD5_32(), {refused: 'Hash_MD5_32'}],
      ['Hash_MD5_32(text), toUpper defaulted', () => HashMd5.Hash_MD5_32('a'), {returns: '0CC175B9C0F1B6A831C399E269772661'}],
      ['Encrypt()', () => new AESEncrypt().Encrypt(), {refused: 'Encrypt'}],
      // script host
      ['ReadFile(path)', () => buffers.ReadFile('a.js'), {refused: 'ReadFile'}],
      ['ReadFile(path, null)', () => buffers.ReadFile('a.js', null), {returns: 'text of a'}],
      ['AddScript(path)', () => buffers.AddScript('b.js'), {refused: 'AddScript'}],
      ['New()', () => JsWorker.New(), {refused: 'New'}],
    ];
    try {
      for (const [label, call, expected] of table) assert.deepEqual(outcome(call), expected, label);
    } finally {
      ws.Dispose();
      db.Dispose();
    }
  },
};
