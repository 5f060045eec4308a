// SQLite3's raw bindings driven directly by a script, with handle objects.
const assert = require('../lib/assert');
const {dbFile, raises} = require('./support');

const R = SQLite3.Result;

function open(path) {
  const out = {};
  assert.equal(SQLite3.Open(path, out, SQLiteOpenFlags.ReadWrite | SQLiteOpenFlags.Create, 0), R.OK);
  assert.equal(typeof out.value, 'object', 'a handle is an opaque object, never a number');
  return out.value;
}

function prepare(db, sql) {
  const out = {};
  // numBytes far past the text is capped at its real length.
  assert.equal(SQLite3.Prepare2(db, sql, 1 << 20, out, 0), R.OK, sql);
  return out.value;
}

module.exports = {
  'a script prepares, binds, steps and reads a statement'() {
    const db = open(dbFile('raw.db'));
    const create = prepare(db, 'create table t (s text, b blob, i integer, r real)');
    assert.equal(SQLite3.Step(create), R.Done);
    assert.equal(SQLite3.Finalize(create), R.OK);
    const insert = prepare(db, 'insert into t values (?, ?, ?, ?)');
    assert.equal(SQLite3.BindParameterIndex(insert, '?'), 0);
    // n = 2 bytes of UTF-16 is one code unit; 100 is capped at the text's 6 bytes.
    assert.equal(SQLite3.BindText(insert, 1, 'xyz', 2, -1), R.OK);
    assert.equal(SQLite3.BindBlob(insert, 2, new Uint8Array([1, 2, 3]), 100, -1), R.OK);
    assert.equal(SQLite3.BindInt64(insert, 3, 2n ** 53n + 1n), R.OK);
    assert.equal(SQLite3.BindDouble(insert, 4, 0.25), R.OK);
    assert.equal(SQLite3.BindInt(insert, 9, 1), R.Range);
    assert.equal(SQLite3.Step(insert), R.Done);
    assert.equal(SQLite3.Changes(db), 1);
    assert.equal(SQLite3.Reset(insert), R.OK);
    assert.equal(SQLite3.BindText(insert, 1, 'full text', 100, -1), R.OK);
    assert.equal(SQLite3.BindNull(insert, 2), R.OK);
    assert.equal(SQLite3.Step(insert), R.Done);
    assert.equal(SQLite3.LastInsertRowid(db), 2);
    assert.equal(SQLite3.Finalize(insert), R.OK);

    const select = SQLite3.Prepare2(db, 'select s, b, i, r from t order by rowid; select 1');
    assert.equal(SQLite3.ColumnCount(select), 4);
    assert.deepEqual([SQLite3.ColumnName(select, 0), SQLite3.ColumnName16(select, 3), SQLite3.ColumnName(select, 7)],
                     ['s', 'r', null]);
    assert.equal(SQLite3.Step(select), R.Row);
    assert.deepEqual([SQLite3.ColumnText(select, 0), SQLite3.ColumnText16(select, 0), SQLite3.ColumnString(select, 0)],
                     ['x', 'x', 'x']);
    const blob = SQLite3.ColumnBlob(select, 1);
    assert.deepEqual([blob.Length, blob[2], SQLite3.ColumnBytes(select, 1)], [3, 3, 3]);
    assert.equal(SQLite3.ColumnInt64(select, 2), 2n ** 53n + 1n);
    assert.equal(SQLite3.ColumnType(select, 2), SQLite3.ColType.Integer);
    assert.equal(SQLiteReader.ReadCol(select, 2, SQLite3.ColType.Integer, 'Int64'), 2n ** 53n + 1n);
    assert.equal(SQLite3.ColumnDouble(select, 3), 0.25);
    assert.equal(SQLite3.Step(select), R.Row);
    assert.equal(SQLite3.ColumnText(select, 0), 'full text');
    assert.deepEqual([SQLite3.ColumnBlob(select, 1), SQLite3.ColumnByteArray(select, 1).Length], [null, 0]);
    assert.equal(SQLite3.ColumnString(select, 1), null);
    assert.equal(SQLite3.Step(select), R.Done);
    assert.equal(SQLite3.Finalize(select), R.OK);

    const bad = {};
    assert.equal(SQLite3.Prepare2(db, 'selec 1', -1, bad, 0), R.Error);
    assert.equal(bad.value, null);
    const syntax = 'near "selec": syntax error';
    assert.deepEqual([SQLite3.Errmsg(db), SQLite3.GetErrmsg(db)], [syntax, syntax]);
    raises(() => SQLite3.Prepare2(db, 'selec 1'), syntax, R.Error);
    assert.equal(SQLite3.Prepare2(db, '  -- nothing'), null);
    assert.equal(SQLite3.Close(db), R.OK);
    assert.ok(SQLite3.LibVersionNumber() >= 3000000);
    assert.equal(SQLite3.DLLNAME, 'sqlite3');
    assert.throws(() => SQLite3.SetDirectory(1, 'x'), /^c# exception:.*sqlite3_win32_set_directory/);
  },

  'stale, made-up and layer-owned handles get Misuse'() {
    const db = open(':memory:');
    const stmt = SQLite3.Prepare2(db, 'select 1');
    assert.equal(SQLite3.Close(db), R.Busy, 'a statement is still open');
    assert.equal(SQLite3.Finalize(stmt), R.OK);
    assert.equal(SQLite3.Close(db), R.OK);

    // Finalized and closed handles are stale; numbers and null were never handles.
    for (const h of [stmt, 12345, 2n ** 40n, null, undefined]) {
      assert.equal(SQLite3.Step(h), R.Misuse, String(h));
      assert.equal(SQLite3.Finalize(h), R.Misuse, String(h));
      assert.equal(SQLite3.BindInt(h, 1, 1), R.Misuse, String(h));
      raises(() => SQLite3.ColumnText(h, 0), 'Misuse', R.Misuse);
    }
    for (const h of [db, 7]) {
      assert.equal(SQLite3.Close(h), R.Misuse);
      assert.equal(SQLite3.BusyTimeout(h, 10), R.Misuse);
      raises(() => SQLite3.Changes(h), 'Misuse', R.Misuse);
      raises(() => SQLite3.Errmsg(h), 'Misuse', R.Misuse);
      assert.equal(SQLite3.Prepare2(h, 'select 1', -1, {}, 0), R.Misuse);
    }
    assert.throws(() => SQLite3.Step('handle'), 'invalid arguments to Step');
    // A handle always has somewhere to go.
    assert.throws(() => SQLite3.Open(':memory:'), 'invalid arguments to Open');
    assert.throws(() => SQLite3.Prepare2(null, 'select 1', -1), 'invalid arguments to Prepare2');
    assert.throws(() => SQLite3.Prepare2(null, 'select 1', -1, {}), 'invalid arguments to Prepare2');

    // A connection's own handle is usable but not closable from a script.
    const conn = new SQLiteConnection(':memory:');
    conn.Execute('create table t (n)');
    assert.equal(SQLite3.Close(conn.Handle), R.Misuse);
    conn.Execute('insert into t values (1)');
    assert.equal(SQLite3.Changes(conn.Handle), 1);
    const handle = conn.Handle;
    conn.Close();
    assert.equal(SQLite3.BusyTimeout(handle, 10), R.Misuse, 'stale after the connection closed');

    // The library may not shut down under a live handle, nor read arguments it was not given.
    const live = open(':memory:');
    assert.equal(SQLite3.Shutdown(), R.Misuse);
    assert.equal(SQLite3.Close(live), R.OK);
    assert.equal(SQLite3.Config(4), R.Misuse);
  },

  'the library decides which threading mode it takes'() {
    const O = SQLite3.ConfigOption;
    // Initialised, the library refuses every mode; shut down, it takes any.
    assert.equal(SQLite3.Initialize(), R.OK);
    for (const mode of [O.SingleThread, O.MultiThread, O.Serialized]) assert.equal(SQLite3.Config(mode), R.Misuse);
    assert.equal(SQLite3.Shutdown(), R.OK, 'no handle is open');
    assert.equal(SQLite3.Config(O.SingleThread), R.OK);
    assert.equal(SQLite3.Config(O.Serialized), R.OK);
    assert.equal(SQLite3.Initialize(), R.OK);
    const db = new SQLiteConnection(':memory:');
    assert.equal(db.CreateCommand('select 7').ExecuteScalar(null), 7);
    db.Close();
  },
};
