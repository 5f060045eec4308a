// Helpers of the database suites.
'use strict';

const assert = require('../lib/assert');

// A database file in the engine's data folder, which the runner makes fresh
// for every suite. The engine creates the folder when it first saves its
// settings, so one is saved before the first file is named.
function dbFile(name) {
  if (!Engine.Settings.HasKey('db.tests')) Engine.Settings.SetString('db.tests', 'on');
  return `${Engine.Application.dataPath}/${name}`;
}

// fn must raise a host error (the bridge's form) with exactly `text`, and,
// when `result` is given, a SQLite result code of that value.
function raises(fn, text, result) {
  const e = assert.throws(fn);
  const prefix = `c# exception:${text},stack:at `;
  assert.ok(e.message.startsWith(prefix), `expected the host error "${text}", got "${e.message}"`);
  if (result !== undefined) assert.equal(e.Result, result, `result code of "${text}"`);
  return e;
}

// The rows of a query as arrays of texts (SQL NULL as null).
function rows(db, sql, ...args) {
  const reader = db.CreateCommand(sql, ...args).ExecuteReader();
  const out = [];
  try {
    while (reader.Read()) {
      const row = [];
      for (let i = 0; i < reader.ColumnLength(); i++) row.push(reader.GetString(i));
      out.push(row);
    }
  } finally {
    reader.Close();
  }
  return out;
}

module.exports = {dbFile, raises, rows};
