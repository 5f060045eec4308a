const assert = require('../lib/assert');

module.exports = {
  'overloads by argument count and type'() {
    const c = new Calc(1);
    assert.equal(c.Sum(2, 3), 6);
    assert.equal(c.Sum('x', 'y'), 'xy');
    assert.equal(c.Sum(4.25), 8.5);
    assert.equal(c.Scale(2), 4);
    assert.equal(c.Join('a', 'b'), 'a-b');
  },
  'unmatched arguments and host exceptions'() {
    const c = new Calc();
    assert.throws(() => c.Sum(true, 1), 'invalid arguments to Sum');
    assert.throws(() => new Sealed(), 'invalid arguments to Sealed constructor');
    assert.throws(() => new Calc.Part('x'), 'invalid arguments to Calc.Part constructor');
    assert.throws(() => c.Fail(), 'c# exception:boom,stack:at Calc.Fail');
  },
  'members, statics, enums and nested classes'() {
    const c = Calc.Create(3);
    c.label = 'named';
    c.mode = Calc.Mode.On;
    assert.equal(`${c.Value} ${c.label} ${c.mode} ${Calc.MAX}`, '3 named 1 99');
    assert.equal(DerivedCalc.Create(2).Value, 2);
    assert.equal(new Calc.Part().name, 'part');
    const out = {};
    assert.equal(c.Find('k', out), true);
    assert.equal(out.value, 'found:');
  },
  'the same host object is the same wrapper'() {
    assert.ok(Tracked.Shared() === Tracked.Shared());
    const c = new Calc();
    assert.ok(c.Self() === c);
  },
  'events: added twice runs twice, remove takes the last equal one'() {
    const c = new Calc();
    const seen = [];
    const f = v => seen.push(v);
    c.add_changed(f);
    c.add_changed(f);
    c.Raise(1);
    c.remove_changed(f);
    c.Raise(2);
    c.remove_changed(f);
    c.Raise(3);
    assert.deepEqual(seen, [1, 1, 2]);
  },
  'texts as long as V8 allows cross both ways, measured in UTF-16 units'() {
    // 2^28 units of U+00E9 are 2^29 bytes of UTF-8: more bytes than V8's limit in characters.
    const long = '\u00e9'.repeat(2 ** 28);
    const back = new Calc().Echo(long);
    assert.equal(back.length, long.length);
    assert.ok(back === long);
  },
  'an error text too long for a script string is cut, and says so'() {
    const n = new Notifier();
    const huge = 'x'.repeat(2 ** 29 - 64);  // "c# exception:" + this + its stack does not fit
    n.onText = () => {
      throw new Error(huge);
    };
    let message;
    try {
      n.Say('go');
    } catch (e) {
      message = e.message;
    }
    assert.ok(message !== undefined && message.length < 2 ** 20, `${message && message.length}`);
    assert.ok(/^c# exception:Error: x+\.\.\. \(error text cut: \d+ bytes in all\),stack:at Notifier.Say$/.test(message),
              message.slice(-200));
  },
};
