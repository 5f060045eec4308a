// Text digests from scripts: the flag takes its default when left out, and
// only the two shapes are accepted.
const assert = require('../lib/assert');

const MD5_ABC = '900150983cd24fb0d6963f7d28e17f72';

module.exports = {
  'the case flag defaults to uppercase'() {
    const shapes = [
      // [arguments, digest]
      [['abc'], MD5_ABC.toUpperCase()],
      [['abc', true], MD5_ABC.toUpperCase()],
      [['abc', false], MD5_ABC],
    ];
    for (const [args, digest] of shapes) {
      assert.equal(HashMd5.Hash_MD5_32(...args), digest, `Hash_MD5_32(${JSON.stringify(args)})`);
    }
    assert.equal(HashMd5.Hash_SHA_1('abc', false), 'a9993e364706816aba3e25717850c26c9cd0d89d');
  },
  'other shapes are refused by name'() {
    for (const bad of [[], ['abc', 'no'], ['abc', true, 1], [5]]) {
      assert.throws(() => HashMd5.Hash_MD5_32(...bad), 'invalid arguments to Hash_MD5_32');
    }
    assert.throws(() => HashMd5.MD5File(), 'invalid arguments to MD5File');
    // Null is a text the digest refuses, not a missing argument.
    assert.throws(() => HashMd5.Hash_MD5_32(null), /^c# exception:The argument 'word' is absent\./);
  },
};
