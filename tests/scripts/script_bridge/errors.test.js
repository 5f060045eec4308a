// Host errors as scripts see them: one form for every member kind, the
// fields their translators add, and the same error back through a callback.
const assert = require('../lib/assert');

const kinds = [
  // [what, call, message, Code, Detail]
  ['constructor', () => new Faulty(4), 'c# exception:made,stack:at Faulty constructor', 4, undefined],
  ['method', () => new Faulty(0).Fail(3), 'c# exception:method,stack:at Faulty.Fail', 3, undefined],
  ['getter', () => new Faulty(0).Broken, 'c# exception:getter,stack:at Faulty.Broken', 2, undefined],
  ['setter', () => { new Faulty(0).Broken = 6; }, 'c# exception:setter,stack:at Faulty.Broken', 6, 'set'],
  ['index get', () => new Faulty(0)[5], 'c# exception:index,stack:at Faulty.Item', 5, undefined],
  ['index set', () => { new Faulty(0)[1] = 8; }, 'c# exception:store,stack:at Faulty.Item', 8, undefined],
  ['static', () => Faulty.FailStatic(9), 'c# exception:static,stack:at Faulty.FailStatic', 9, 'static detail'],
  ['untranslated', () => Faulty.Unset, 'c# exception:plain,stack:at Faulty.Unset', undefined, undefined],
];

module.exports = {
  'every member kind raises the host form with the translated fields'() {
    for (const [what, call, message, code, detail] of kinds) {
      const e = assert.throws(call, message);
      assert.ok(e instanceof Error, what);
      assert.deepEqual([e.Code, e.Detail], [code, detail], what);
    }
  },
  'a host error through a script callback comes back as the same error'() {
    let inner;
    const outer = assert.throws(() => Faulty.Through(() => {
      try {
        new Faulty(0).Fail(7);
      } catch (e) {
        inner = e;
        throw e;
      }
    }), 'c# exception:method,stack:at Faulty.Fail');
    assert.ok(outer === inner, 'the same error object');
    assert.equal(outer.Code, 7);
    // Nested callbacks pass it on unchanged too.
    const nested = assert.throws(() => Faulty.Through(() => Faulty.Through(() => { new Faulty(1); })),
                                 'c# exception:made,stack:at Faulty constructor');
    assert.equal(nested.Code, 1);
  },
  'host code behind a callback catches the host error by its type'() {
    assert.equal(Faulty.Caught(() => new Faulty(0).Fail(5)), 'coded method 5');
    assert.equal(Faulty.Caught(() => {}), 'none');
  },
  'a script error through a callback keeps its host form'() {
    assert.throws(() => Faulty.Through(() => { throw new TypeError('x'); }),
                  'c# exception:TypeError: x,stack:at Faulty.Through');
    // A host error the script caught and replaced is not revived.
    assert.throws(() => Faulty.Through(() => {
      try { new Faulty(0).Fail(1); } catch (e) { throw new Error('replaced'); }
    }), 'c# exception:Error: replaced,stack:at Faulty.Through');
  },
  'the environment is injected without taking an argument'() {
    assert.equal(Faulty.IsClass(Calc), true);
    assert.equal(Faulty.IsClass(Object), false);
    assert.equal(Faulty.Plus(1), 11);
    assert.equal(Faulty.Plus(1, 2), 3);
    assert.throws(() => Faulty.Plus(), 'invalid arguments to Plus');
    assert.throws(() => Faulty.Plus(1, 2, 3), 'invalid arguments to Plus');
    assert.throws(() => Faulty.IsClass(), 'invalid arguments to IsClass');
  },
};
