const assert = require('../lib/assert');

// Two relays whose listeners each log an echo of what they receive.
function echoing(name) {
  const relay = new LogManager();
  relay.Init();
  const seen = [];
  const threaded = [];
  relay.add_logMessageReceived((c) => {
    seen.push(c);
    if (!c.startsWith('echo')) Engine.Debug.Log(`echo ${name} of ${c}`);
  });
  relay.add_logMessageReceivedThreaded((c) => threaded.push(c));
  return {relay, seen, threaded};
}

module.exports = {
  'a message logged inside one relay\'s listener reaches every other relay, not its own'() {
    const a = echoing('a');
    const b = echoing('b');
    Engine.Debug.Log('first');
    assert.deepEqual(a.seen.slice().sort(), ['echo b of first', 'first']);
    assert.deepEqual(b.seen.slice().sort(), ['echo a of first', 'first']);
    // While a relay delivers, both of its events pass over what its listeners log.
    assert.deepEqual(a.threaded.slice().sort(), ['echo b of first', 'first']);
    assert.deepEqual(b.threaded.slice().sort(), ['echo a of first', 'first']);
    a.relay.Release();
    Engine.Debug.Log('second');
    assert.deepEqual(b.seen.slice(2), ['second']);
    b.relay.Release();
  },
};
