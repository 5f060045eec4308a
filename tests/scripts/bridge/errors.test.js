// A host argument error carries the parameter's name to scripts, from
// whichever subsystem raised it; errors without one carry no such field.
'use strict';

const assert = require('../lib/assert');

module.exports = {
  'argument errors of every subsystem name their parameter'() {
    const db = new SQLiteConnection(':memory:');
    const table = [
      ['an empty database path', () => new SQLiteConnection(''), 'Must be specified', 'databasePath'],
      ['a missing savepoint', () => db.Release(null), null, 'savePoint'],
      ['a missing action', () => db.RunInDatabaseLock(null), null, 'action'],
      ['a request limit of 0', () => Content.WebRequestQueueExport.SetMaxConcurrentRequests(0),
       'MaxRequests must be 1 or greater.', 'maxRequests'],
    ];
    try {
      for (const [label, call, text, param] of table) {
        const e = assert.throws(call);
        assert.ok(e.message.startsWith('c# exception:' + (text ?? '')), `${label}: ${e.message}`);
        assert.equal(e.ParamName, param, label);
      }
      // A value the layer cannot store is no argument error.
      const e = assert.throws(() => db.Execute('select ?', {}));
      assert.ok(/^c# exception:Cannot store type/.test(e.message), e.message);
      assert.equal('ParamName' in e, false);
    } finally {
      db.Dispose();
    }
  },
};
