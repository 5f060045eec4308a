const assert = require('../lib/assert');

module.exports = {
  'a host byte buffer shares its bytes with the script'() {
    const ab = Buffers.Make(4, 4);
    const view = new Uint8Array(ab);
    assert.deepEqual(Array.from(view), [1, 2, 3, 4]);
    const bytes = Buffers.Bytes(ab);  // the host array itself
    bytes[2] = 42;
    assert.equal(view[2], 42);
    view[3] = 9;
    assert.equal(bytes.get_Item(3), 9);
  },
  'lists and hashtables of any values'() {
    const list = new List();
    const obj = {};
    list.Add(1);
    list.Add(obj);
    assert.equal(list.Count, 2);
    assert.ok(list[1] === obj);
    const table = new Hashtable();
    table.set_Item('k', 'v');
    table.Add(1, list);
    assert.equal(table.get_Item('k'), 'v');
    assert.ok(table.get_Item(1) === list);
    assert.throws(() => table.Add('k', 0), /same key/);
  },
  'numbers beyond 2^53 come back as BigInt'() {
    const c = new Calc();
    assert.equal(c.Times(2 ** 31, 2 ** 31), 4611686018427387904n);
    assert.equal(c.Times(3, 5), 15);
    assert.equal(c.Times(2 ** 53, 1), 2 ** 53);  // the largest that stays a number
    assert.equal(c.Times(9007199254740993n, 1), 9007199254740993n);
    assert.equal(c.Times(-9007199254740993n, 1), -9007199254740993n);
    assert.equal(c.Unsigned(18446744073709551615n), 18446744073709551615n);
  },
};
