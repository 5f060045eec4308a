// Connections, commands, readers and transactions as scripts use them.
const assert = require('../lib/assert');
const {dbFile, raises, rows} = require('./support');

const R = SQLite3.Result;

function byteArray(...bytes) {
  const a = new ByteArray(bytes.length);
  bytes.forEach((b, i) => (a[i] = b));
  return a;
}

const when = () => new DateTime(2024, 2, 29, 13, 5, 9, 750);
const guidText = '0f8fad5b-d9cb-469f-a165-70867728950e';
// 2000-01-01 00:00 at UTC+1, as UTC ticks.
const offsetTime = () => new DateTimeOffset(new DateTime(2000, 1, 1), TimeSpan.FromSeconds(3600));
const offsetUtcTicks = 630822780000000000n;

module.exports = {
  'every kind of value is stored in its SQLite class'() {
    const db = new SQLiteConnection(dbFile('values.db'));
    assert.equal(db.BusyTimeout.TotalMilliseconds, 100, 'busy timeout of a new connection');
    db.Execute('create table kv (k integer primary key, v)');
    const cases = [
      [42, 'integer', '42'],
      [2 ** 40, 'integer', '1099511627776'],
      [-1.5, 'real', '-1.5'],
      ['héllo', 'text', "'héllo'"],
      [true, 'integer', '1'],
      [false, 'integer', '0'],
      [null, 'null', 'NULL'],
      [undefined, 'null', 'NULL'],
      [2n ** 62n + 1n, 'integer', '4611686018427387905'],
      [new Uint8Array([1, 2, 255]), 'blob', "X'0102FF'"],
      [byteArray(0xab, 0xcd), 'blob', "X'ABCD'"],
      [when(), 'text', "'2024-02-29 13:05:09'"],
      [new Guid(guidText.toUpperCase()), 'text', `'${guidText}'`],
      [TimeSpan.FromSeconds(1.5), 'integer', '15000000'],
      [offsetTime(), 'integer', String(offsetUtcTicks)],
      [new Decimal('2.25'), 'real', '2.25'],
    ];
    cases.forEach(([value, type], k) => assert.equal(db.Execute('insert into kv values (?, ?)', k, value), 1, type));
    cases.forEach(([value, type, quoted], k) => {
      assert.deepEqual(rows(db, 'select typeof(v), quote(v) from kv where k = ?', k), [[type, quoted]], String(value));
    });

    // Text crosses with its length, so a U+0000 inside survives.
    db.Execute('insert into kv values (100, ?)', 'a\u0000b');
    assert.equal(db.CreateCommand('select length(cast(v as blob)) from kv where k = 100').ExecuteScalar(null), 3);
    assert.equal(db.CreateCommand('select v from kv where k = 100').ExecuteScalar(null), 'a\u0000b');

    // Positional values fill 1, 2, ... in their order; a named one takes its
    // parameter's number; a name the statement lacks leaves nothing bound.
    const cmd = new SQLiteCommand(db);
    cmd.CommandText = "select ?1 || ':' || ?2 || ':' || :last";
    cmd.Bind('a');
    cmd.Bind(':last', 'c');
    cmd.Bind('b');
    assert.equal(cmd.ExecuteScalar(null), 'a:b:c');
    cmd.Bind(':absent', 'x');
    assert.equal(cmd.ExecuteScalar(null), 'a:b:c');
    cmd.ClearBind();
    cmd.CommandText = 'select count(*) from kv';
    assert.equal(cmd.ExecuteScalar('Int64'), 17);
    db.Close();
  },

  'a reader reads one row through its typed getters'() {
    const db = new SQLiteConnection(':memory:');
    db.Execute('create table t (i, big, r, s, b, yes, two, d, g, ts, dto, dec, n)');
    db.Execute('insert into t values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)', 7, 2n ** 60n + 5n, 2.5, 'text',
               byteArray(9, 8), true, 2, when(), new Guid(guidText), TimeSpan.FromMilliseconds(1500), offsetTime(),
               new Decimal('3.5'), null);
    const reader = db.CreateCommand('select * from t').ExecuteReader();
    assert.equal(reader.Read(), true);
    assert.equal(reader.ColumnLength(), 13);
    assert.deepEqual([reader.GetName(0), reader.GetName(12), reader.GetName(13)], ['i', 'n', null]);
    assert.deepEqual([reader.GetOrdinal('s'), reader.GetOrdinal('S'), reader.GetOrdinal('zz')], [3, -1, -1]);

    assert.deepEqual([reader.GetInt32(0), reader.GetByte(0), reader.GetInt16(0)], [7, 7, 7]);
    assert.equal(reader.GetInt64(1), 2n ** 60n + 5n);
    assert.equal(reader.GetValue(1, 'Int64'), 2n ** 60n + 5n);
    assert.equal(reader.GetValue(1), 5, 'an integer column without a type reads in 32 bits');
    assert.deepEqual([reader.GetDouble(2), reader.GetFloat(2), reader.GetValue(2)], [2.5, 2.5, 2.5]);
    assert.deepEqual([reader.GetString(3), reader.GetValue(3)], ['text', 'text']);
    const blob = reader.GetBytes(4);
    assert.deepEqual([blob.Length, blob[0], blob[1]], [2, 9, 8]);
    assert.equal(reader.GetValue(4).Length, 2);
    assert.deepEqual([reader.GetBoolean(5), reader.GetBoolean(6)], [true, false]);
    const d = reader.GetDateTime(7);
    assert.deepEqual([d.ToString(), d.Year, d.Month, d.Second, d.Millisecond], ['2024-02-29 13:05:09', 2024, 2, 9, 0]);
    assert.equal(reader.GetGuid(8).ToString(), guidText);
    assert.equal(reader.GetTimeSpan(9).TotalSeconds, 1.5);
    const dto = reader.GetDateTimeOffset(10);
    assert.deepEqual([dto.Ticks, dto.Offset.Ticks], [offsetUtcTicks, 0]);
    assert.equal(reader.GetDecimal(11).ToString(), '3.5');

    assert.equal(reader.IsDBNull(12), true);
    assert.deepEqual([reader.GetInt32(12), reader.GetString(12), reader.GetBytes(12), reader.GetValue(12)],
                     [0, null, null, null]);
    assert.equal(reader.GetGuid(12).ToString(), '00000000-0000-0000-0000-000000000000');
    assert.deepEqual([reader.GetDBType(0), reader.GetDBType(3), reader.GetDBType(12)], [1, 3, 5]);
    assert.equal(reader.GetValue(-1), null);

    // The end is remembered: the query is not run again.
    assert.equal(reader.Read(), false);
    assert.equal(reader.Read(), false);
    reader.Close();
    assert.deepEqual([reader.GetValue(0), reader.GetDBType(0), reader.IsDBNull(0), reader.ColumnLength()],
                     [null, 0, false, 13]);
    db.Close();
  },

  'a read that meets a lock is tried again once the lock is gone'() {
    // Two connections sharing one cache: the writer's open transaction locks
    // the table, so the reader's step answers Locked until it commits.
    const path = dbFile('locked.db');
    const flags = SQLiteOpenFlags.ReadWrite | SQLiteOpenFlags.Create | SQLiteOpenFlags.SharedCache;
    const writer = new SQLiteConnection(path, flags);
    const reader = new SQLiteConnection(path, flags);
    writer.Execute('create table t (n integer)');
    writer.BeginTransaction();
    writer.Execute('insert into t values (1), (2)');
    const rowsOf = reader.CreateCommand('select n from t order by n').ExecuteReader();
    assert.equal(rowsOf.Read(), false, 'locked');
    assert.equal(rowsOf.Read(), false, 'still locked');
    writer.Commit();
    const seen = [];
    while (rowsOf.Read()) seen.push(rowsOf.GetInt32(0));
    assert.deepEqual(seen, [1, 2]);
    assert.equal(rowsOf.Read(), false, 'the end is remembered');
    rowsOf.Close();
    reader.Close();
    writer.Close();
  },

  'an enumeration type reads a column as its plain integer'() {
    const db = new SQLiteConnection(':memory:');
    db.Execute('create table e (v)');
    db.Execute('insert into e values (?)', SQLite3.ColType.Blob);
    const cmd = db.CreateCommand('select v from e');
    for (const name of ['SQLite3.ColType', 'SQLite3.Result', 'SQLiteOpenFlags']) {
      assert.equal(cmd.ExecuteScalar(name), 4, name);
    }
    const r = db.CreateCommand("select v, '9' from e").ExecuteReader();
    assert.equal(r.Read(), true);
    assert.deepEqual([r.GetValue(0, 'SQLite3.ConfigOption'), r.GetValue(1, 'SQLite3.ExtendedResult')], [4, 9]);
    r.Close();
    raises(() => cmd.ExecuteScalar('SQLite3.NoSuchEnum'), "Don't know how to read SQLite3.NoSuchEnum");
    db.Close();
  },

  'integers beyond 2^53 cross as BigInt both ways'() {
    const db = new SQLiteConnection(':memory:');
    db.Execute('create table big (v integer)');
    const values = [2n ** 53n + 1n, -(2n ** 63n), 2n ** 63n - 1n];
    for (const v of values) {
      db.Execute('delete from big');
      db.Execute('insert into big values (?)', v);
      assert.equal(db.CreateCommand('select v from big').ExecuteScalar('Int64'), v, String(v));
      assert.equal(db.CreateCommand('select v = ? from big', v).ExecuteScalar('Boolean'), true, `${v} bound back`);
    }
    // Up to 2^53 an integer is a plain number.
    db.Execute('update big set v = ?', 2 ** 53);
    assert.equal(db.CreateCommand('select v from big').ExecuteScalar('Int64'), 2 ** 53);
    db.Execute('insert into big (rowid, v) values (?, 0)', 2n ** 62n);
    assert.equal(SQLite3.LastInsertRowid(db.Handle), 2n ** 62n);
    db.Close();
  },

  'a transaction with savepoints, RollbackTo and Release'() {
    const path = dbFile('tx.db');
    const db = new SQLiteConnection(path);
    const other = new SQLiteConnection(path);
    assert.equal(db.SyncObject, other.SyncObject, 'one path lock per path');
    assert.ok(db.SyncObject !== new SQLiteConnection(':memory:').SyncObject);
    db.Execute('create table t (n integer)');
    db.Commit();  // nothing open: nothing sent
    db.Rollback();

    db.BeginTransaction();
    raises(() => db.BeginTransaction(), 'Cannot begin a transaction while already in a transaction.');
    db.Execute('insert into t values (1)');
    const sp1 = db.SaveTransactionPoint();
    assert.ok(/^S\d+D1$/.test(sp1), sp1);
    db.Execute('insert into t values (2)');
    const sp2 = db.SaveTransactionPoint();
    assert.ok(/^S\d+D2$/.test(sp2), sp2);
    db.Execute('insert into t values (3)');
    db.RollbackTo(sp2);
    assert.equal(db.IsInTransaction, true);
    db.Release(sp1);
    const badSavepoint = 'savePoint is not valid, and should be the result of a call to SaveTransactionPoint.';
    for (const bad of ['D5', 'SxD', 'S1Dx', 'S1D9']) raises(() => db.Release(bad), badSavepoint);
    db.Commit();
    assert.equal(db.IsInTransaction, false);
    assert.deepEqual(rows(other, 'select n from t order by n'), [['1'], ['2']]);

    // A failing RunInTransaction rolls back the outer transaction too.
    db.BeginTransaction();
    db.Execute('insert into t values (10)');
    const e = assert.throws(() => db.RunInTransaction(() => {
      db.Execute('insert into t values (11)');
      throw new Error('stop here');
    }));
    assert.ok(e.message.startsWith('c# exception:Error: stop here'), e.message);
    assert.equal(db.IsInTransaction, false);
    assert.deepEqual(rows(other, 'select count(*) from t'), [['2']]);

    // A RunInTransaction without an outer transaction commits its savepoint.
    db.RunInTransaction(() => db.Execute('insert into t values (?)', 20));
    let seen = null;
    db.RunInDatabaseLock(() => (seen = other.CreateCommand('select max(n) from t').ExecuteScalar(null)));
    assert.equal(seen, 20);
    other.Close();
    db.Close();
  },

  'CreateIndex takes each of its shapes, with unique left out or given'() {
    const db = new SQLiteConnection(':memory:');
    db.Execute('create table t (a, b)');
    const shapes = [
      // [arguments, index name, unique]
      [['i1', 't', ['a', 'b'], true], 'i1', 1],
      [['i2', 't', ['a', 'b']], 'i2', 0],
      [['i3', 't', 'a', true], 'i3', 1],
      [['i4', 't', 'b'], 'i4', 0],
      [['t', 'a', true], 't_a', 1],
      [['t', 'b'], 't_b', 0],
      [['t', ['a', 'b'], false], 't_a_b', 0],
      [['t', ['b', 'a']], 't_b_a', 0],
    ];
    for (const [args, name, unique] of shapes) {
      db.CreateIndex(...args);
      const made = rows(db, 'select count(*) from pragma_index_list(\'t\') where name = ? and "unique" = ?', name, unique);
      assert.deepEqual(made, [['1']], `CreateIndex(${JSON.stringify(args)})`);
    }
    for (const bad of [[], ['t'], ['t', 'a', 1], ['i', 't', 'a', 'b', true], ['t', 1]]) {
      assert.throws(() => db.CreateIndex(...bad), 'invalid arguments to CreateIndex');
    }
    db.Close();
  },

  'errors carry the layer messages and result codes'() {
    const fails = [
      [() => new SQLiteConnection(), 'invalid arguments to SQLite.SQLiteConnection constructor'],
      [() => new SQLiteConnection('a.db', 'ReadOnly'), 'invalid arguments to SQLite.SQLiteConnection constructor'],
      [() => new SQLiteReader(), 'invalid arguments to SQLite.SQLiteReader constructor'],
      [() => new SQLiteException(1, 'x'), 'invalid arguments to SQLite.SQLiteException constructor'],
      [() => new SQLiteCommand(null), 'invalid arguments to SQLite.SQLiteCommand constructor'],
    ];
    for (const [fn, message] of fails) assert.throws(fn, message);

    raises(() => new SQLiteConnection(''), 'Must be specified');
    const missing = dbFile('missing.db');
    raises(() => new SQLiteConnection(missing, SQLiteOpenFlags.ReadWrite),
           `Could not open database file: ${missing} (CannotOpen)`, R.CannotOpen);

    const db = new SQLiteConnection(':memory:');
    assert.throws(() => db.Execute(5), 'invalid arguments to Execute');
    db.Execute('create table t (x not null, u unique)');
    raises(() => db.Execute('selec 1'), 'near "selec": syntax error', R.Error);
    raises(() => db.Execute('select 1'), 'Row', R.Row);
    raises(() => db.Execute('insert into t values (null, 1)'), 'NOT NULL constraint failed: t.x', R.Constraint);
    db.Execute('insert into t values (1, 1)');
    raises(() => db.Execute('insert into t values (2, 1)'), 'Constraint', R.Constraint);
    // Raised inside a transaction's or the lock's callback: the same error, wrapped once, code kept.
    for (const run of ['RunInTransaction', 'RunInDatabaseLock']) {
      const e = raises(() => db[run](() => db.Execute('insert into t values (3, 1)')), 'Constraint', R.Constraint);
      assert.equal(e.message, 'c# exception:Constraint,stack:at SQLiteConnection.Execute', run);
    }
    raises(() => db.Execute('insert into t values (?, 2)', [1, 2]), 'Cannot store type: Array');
    raises(() => db.Execute('insert into t values (?, 2)', 2n ** 64n), 'Cannot store type: BigInt');
    raises(() => db.CreateCommand('select 1').ExecuteScalar('Uri'), "Don't know how to read Uri");
    raises(() => db.CreateCommand('').ExecuteScalar(null), 'The command text holds no SQL statement', R.Misuse);
    raises(() => db.CreateCommand(' -- nothing').ExecuteScalar('Int32'), 'The command text holds no SQL statement',
           R.Misuse);
    raises(() => db.RunInDatabaseLock(null), 'Value cannot be null.');
    raises(() => db.RunInTransaction(null), 'Value cannot be null.');
    assert.equal(db.IsInTransaction, false);

    // A conversion error disposes the reader.
    const reader = db.CreateCommand("select 'not a date'").ExecuteReader();
    assert.equal(reader.Read(), true);
    raises(() => reader.GetDateTime(0), "String 'not a date' was not recognized as a valid DateTime.");
    assert.equal(reader.Read(), false);

    db.Close();
    db.Close();  // closing twice is nothing
    assert.deepEqual([db.Connected, db.Handle], [false, null]);
    raises(() => db.CreateCommand('select 1'), 'Cannot create commands from unopened database', R.Error);
    // A command made while the connection was open says where it stands.
    const live = new SQLiteConnection(':memory:');
    const cmd = live.CreateCommand('select 1');
    live.Close();
    for (const run of [() => cmd.ExecuteNonQuery(), () => cmd.ExecuteScalar(null), () => cmd.ExecuteReader()]) {
      raises(run, 'Cannot execute a command on a closed database', R.Misuse);
    }

    // A path with a U+0000 names no file: the text before it is not opened.
    const cut = dbFile('cut.db');
    raises(() => new SQLiteConnection(cut + '\u0000.png'), `Could not open database file: ${cut}\\0.png (CannotOpen)`);
    raises(() => new SQLiteConnection(cut, SQLiteOpenFlags.ReadWrite), `Could not open database file: ${cut} (CannotOpen)`);

    const made = SQLiteException.New(R.Busy, 'busy text');
    assert.deepEqual([made.Result, made.Message], [R.Busy, 'busy text']);
  },
};
