const assert = require('../lib/assert');
const {sleep} = require('../lib/time');

module.exports = {
  'messages reach the matching event with text, stack and type'() {
    const relay = new LogManager();
    relay.Init();
    const seen = [];
    const threaded = [];
    relay.add_logMessageReceived((c, s, t) => seen.push([c, t]));
    relay.add_logMessageReceivedThreaded((c, s, t) => threaded.push([c, t]));
    Engine.Debug.LogError('bad thing');
    Engine.Debug.LogWarning('odd thing');
    assert.deepEqual(seen, [['bad thing', 0], ['odd thing', 2]]);
    assert.deepEqual(threaded, seen);
    relay.Release();
    Engine.Debug.Log('after release');
    assert.equal(seen.length, 2);
  },
  'an exception is logged with its stack, or an empty one when it is left out'() {
    const relay = new LogManager();
    relay.Init();
    const seen = [];
    relay.add_logMessageReceived((c, s, t) => seen.push([c, s, t]));
    Engine.Debug.LogException('[expected] boom', 'at here');
    Engine.Debug.LogException('[expected] bare');
    const type = Engine.LogType.Exception;
    assert.deepEqual(seen, [['[expected] boom', 'at here', type], ['[expected] bare', '', type]]);
    for (const bad of [[], ['a', 'b', 'c'], [1]]) {
      assert.throws(() => Engine.Debug.LogException(...bad), 'invalid arguments to LogException');
    }
    relay.Release();
  },
  'Init twice delivers twice; one Release stops both'() {
    const relay = new LogManager();
    relay.Init();
    relay.Init();
    let calls = 0;
    const listener = () => calls++;
    relay.add_logMessageReceived(listener);
    Engine.Debug.Log('twice');
    assert.equal(calls, 2);
    relay.Release();  // one subscription left, lists emptied
    Engine.Debug.Log('nobody listens');
    assert.equal(calls, 2);
    relay.add_logMessageReceived(listener);
    Engine.Debug.Log('once');
    assert.equal(calls, 3);
    relay.Release();
    Engine.Debug.Log('none left');
    assert.equal(calls, 3);
  },
  'the same listener twice is called twice; one remove takes one out'() {
    const relay = new LogManager();
    relay.Init();
    let calls = 0;
    const listener = () => calls++;
    relay.add_logMessageReceived(listener);
    relay.add_logMessageReceived(listener);
    Engine.Debug.Log('one');
    relay.remove_logMessageReceived(listener);
    Engine.Debug.Log('two');
    assert.equal(calls, 3);
    relay.Release();
  },
  async 'a listener that logs does not relay itself without end'() {
    const relay = new LogManager();
    relay.Init();
    let calls = 0;
    relay.add_logMessageReceived((c) => {
      calls++;
      Engine.Debug.Log(`echo of ${c}`);
    });
    Engine.Debug.Log('start');
    await sleep(20);
    assert.equal(calls, 1);
    relay.Release();
  },
};
