// MirsaAntiAddiction against the stand-in SDK: what reaches the SDK, in
// order, and how its results reach the scripts' callback. The driver's state
// is process-wide, so the cases run in this order on purpose.
const assert = require('../lib/assert');
const {nextTick} = require('../lib/time');

const SDK = TarvolmStandIn;
const calls = () => SDK.Calls().split('\n').filter(line => line !== '');
const activity = 'host.android.HostActivity';

// The SDK's answers off the main thread arrive at a later frame.
async function frames(n = 3) {
  for (let i = 0; i < n; i++) await nextTick();
}

function table(entries) {
  const t = new Hashtable();
  for (const [k, v] of entries) t.Add(k, v);
  return t;
}

function recorder() {
  const seen = [];
  const fn = (code, msg) => seen.push([code, msg]);
  fn.seen = seen;
  return fn;
}

// A callback recorder whose SDK has started and given its first answer,
// forgotten: what it holds afterwards came later.
async function started(gameId) {
  SDK.Reset();
  const seen = recorder();
  MirsaAntiAddiction.Init(gameId, null, seen);
  MirsaAntiAddiction.Startup();
  await frames();
  seen.seen.length = 0;
  return seen;
}

module.exports = {
  'Logout before any Init makes no Java call'() {
    SDK.Reset();
    MirsaAntiAddiction.Logout();
    assert.deepEqual(calls(), []);
    assert.throws(() => MirsaAntiAddiction.Startup(), /Startup needs Init first/);
    assert.deepEqual(calls(), [], 'a refused Startup reaches no SDK');
  },

  async 'a game id only: setGameId and build, and no script receives the results'() {
    SDK.Reset();
    MirsaAntiAddiction.Init('game-1');
    assert.deepEqual(calls(), ['Builder()', 'setGameId("game-1")', 'build']);
    MirsaAntiAddiction.Startup();
    await frames();
    assert.equal(SDK.ListenerCount(), 1);
    // A null game id passes as null.
    SDK.Reset();
    MirsaAntiAddiction.Init(null);
    assert.deepEqual(calls(), ['Builder()', 'setGameId(null)', 'build']);
  },

  'a table of two keys: one builder call each, between setGameId and build'() {
    SDK.Reset();
    MirsaAntiAddiction.Init('game-2', table([['setChannel', 'store'], ['setTimeout', 30]]));
    const made = calls();
    assert.equal(made.length, 5, made.join(' | '));
    assert.deepEqual(made.slice(0, 2), ['Builder()', 'setGameId("game-2")']);
    assert.deepEqual(made.slice(2, 4).sort(), ['setChannel("store")', 'setTimeout(Integer 30)']);
    assert.equal(made[4], 'build');
  },

  'settings values take the Java type their host value has'() {
    const cases = [
      // [key, value, what the SDK received]
      ['setTimeout', 7, 'setTimeout(Integer 7)'],
      ['setTimeout', 2 ** 40, 'setTimeout(Long 1099511627776)'],
      ['setTimeout', 9n, 'setTimeout(Long 9)'],
      ['setVolume', 0.25, 'setVolume(Double 0.25)'],
      ['setVolume', 3, 'setVolume(Double 3.0)'],
      ['setTrial', true, 'setTrial(Boolean true)'],
      ['setChannel', null, 'setChannel(null)'],
    ];
    for (const [key, value, received] of cases) {
      SDK.Reset();
      MirsaAntiAddiction.Init('g', table([[key, value]]));
      assert.equal(calls()[2], received, `${key} ${String(value)}`);
    }
  },

  'setDebug with true follows every initSDK'() {
    SDK.Reset();
    MirsaAntiAddiction.Init('game-3');
    SDK.Reset();
    MirsaAntiAddiction.Startup();
    const made = calls();
    assert.equal(made.length, 2, made.join(' | '));
    assert.ok(made[0].startsWith(`initSDK(${activity}, param[`), made[0]);
    assert.equal(made[1], 'setDebug(true)');
  },

  async 'Init twice, Startup after each: each listener calls its own callback'() {
    SDK.Reset();
    const first = recorder();
    const second = recorder();
    MirsaAntiAddiction.Init('a', null, first);
    MirsaAntiAddiction.Startup();
    MirsaAntiAddiction.Init('b', table([['setChannel', 'x']]), second);
    MirsaAntiAddiction.Startup();
    // initSDK answered from a Java thread of its own: nothing ran yet.
    assert.deepEqual([first.seen, second.seen], [[], []]);
    await frames();
    assert.deepEqual(first.seen, [[1000, 'init ok']]);
    assert.deepEqual(second.seen, [[1000, 'init ok']]);
    // On the main thread the callback runs at once.
    SDK.Report(0, 7, 'first again');
    SDK.Report(1, -8, 'second again');
    assert.deepEqual(first.seen, [[1000, 'init ok'], [7, 'first again']]);
    assert.deepEqual(second.seen, [[1000, 'init ok'], [-8, 'second again']]);
  },

  async 'the code and message reach the callback unchanged, a null message as null'() {
    const seen = await started('nulls');
    const cases = [[0, null], [-2147483648, ''], [2147483647, 'text \u00e9\ud83d\ude00'], [5, null]];
    for (const [code, msg] of cases) SDK.Report(0, code, msg);
    assert.deepEqual(seen.seen, cases, 'on the main thread');
    seen.seen.length = 0;
    for (const [code, msg] of cases) SDK.ReportOffThread(0, code, msg);
    await frames();
    assert.deepEqual(seen.seen, cases, 'from a Java thread, delivered at a frame');
  },

  async 'results from the SDK threads reach the script on the main thread, in order, none lost'() {
    const seen = await started('threads');
    const threads = 4;
    const times = 50;
    SDK.ReportFromThreads(0, threads, times);
    assert.equal(seen.seen.length, 0, 'nothing runs on the SDK threads');
    await frames();
    assert.equal(seen.seen.length, threads * times);
    for (let t = 1; t <= threads; t++) {
      const codes = seen.seen.filter(([code]) => Math.floor(code / 1000) === t).map(([code]) => code);
      assert.deepEqual(codes, Array.from({length: times}, (_, i) => t * 1000 + i), `thread ${t}`);
    }
    assert.ok(seen.seen.every(([, msg]) => msg.startsWith('from tarvolm-report-')));
  },

  async 'a callback that throws is logged and later results still arrive'() {
    SDK.Reset();
    let after = 0;
    MirsaAntiAddiction.Init('throws', null, (code, msg) => {
      if (msg === 'init ok') throw new Error('callback refused [expected]');
      after++;
    });
    MirsaAntiAddiction.Startup();
    await frames();
    SDK.ReportFromThreads(0, 1, 3);
    await frames();
    assert.equal(after, 3);
  },

  async 'refused settings reach no SDK, but the callback is replaced first'() {
    const kept = recorder();
    MirsaAntiAddiction.Init('ok', null, recorder());
    const cases = [
      [table([[1, 'x']]), /a settings key is not a text/],
      [table([['setChannel', new Hashtable()]]), /"setChannel" has no Java form/],
    ];
    for (const [settings, error] of cases) {
      SDK.Reset();
      assert.throws(() => MirsaAntiAddiction.Init('refused', settings, kept), error);
      assert.deepEqual(calls(), []);
    }
    // The earlier Init's context and SDK class are still held.
    MirsaAntiAddiction.Startup();
    await frames();
    assert.deepEqual(kept.seen, [[1000, 'init ok']]);
  },

  'a builder call that returns no object stops the chain'() {
    SDK.Reset();
    MirsaAntiAddiction.Init('before');
    SDK.Reset();
    assert.throws(() => MirsaAntiAddiction.Init('g', table([['setNothing', 'x']])),
                  /builder returned no object from setNothing/);
    assert.deepEqual(calls(), ['Builder()', 'setGameId("g")', 'setNothing("x")']);
    // The parameter object of the earlier Init stays.
    SDK.Reset();
    MirsaAntiAddiction.Startup();
    assert.ok(calls()[0].includes('setGameId("before")'), calls()[0]);
  },

  'what the SDK lacks or throws passes to the script'() {
    SDK.Reset();
    assert.throws(() => MirsaAntiAddiction.Init('g', table([['setMissing', 1]])),
                  /Java method not found: com\.k5027\.union\.tarvolm\.UnionTarvolmParam\$Builder\.setMissing\(int\)/);
  },

  'any other shape is invalid arguments to Init'() {
    // A game id must be passed, if only as null.
    const shapes = [[], [1], ['g', {setChannel: 'x'}], ['g', null, 5], ['g', null, null, 1]];
    for (const args of shapes) {
      SDK.Reset();
      try {
        MirsaAntiAddiction.Init(...args);
      } catch (e) {
        assert.ok(/invalid arguments to Init/.test(e.message), e.message);
        assert.deepEqual(calls(), [], 'nothing reached the SDK');
        continue;
      }
      assert.ok(false, `accepted Init(${args.map(String).join(', ')})`);
    }
  },

  'GetUser asks the SDK each time, before Init as after Logout'() {
    SDK.Reset();
    const user = MirsaAntiAddiction.GetUser();
    assert.deepEqual([user.getUserId(), user.getNick(), user.getType(), user.getAccessToken()],
                     ['u-1', 'Nick', 'guest', 'token-secret']);
    SDK.SetUser('u-2', null, 'real', 't2');
    const next = MirsaAntiAddiction.GetUser();
    assert.deepEqual([next.getUserId(), next.getNick(), next.getType(), next.getAccessToken()], ['u-2', null, 'real', 't2']);
    SDK.SetUser('u-3', '', null, null);
    const blank = MirsaAntiAddiction.GetUser();
    assert.deepEqual([blank.getNick(), blank.getType(), blank.getAccessToken()], ['', null, null],
                     'an empty text stays empty and a null one null');
    assert.equal(user.getUserId(), 'u-1', 'a record keeps what it read');
    SDK.SetNoUser();
    assert.throws(() => MirsaAntiAddiction.GetUser(), /the SDK has no signed-in user/);
    assert.deepEqual(calls(), ['getUser', 'getUser', 'getUser', 'getUser']);
  },

  'Logout after Init finishes the activity, exits and releases; Startup then fails until Init'() {
    SDK.Reset();
    MirsaAntiAddiction.Init('bye');
    MirsaAntiAddiction.Startup();
    SDK.Reset();
    assert.equal(SDK.ActivityFinished(), false);
    MirsaAntiAddiction.Logout();
    assert.deepEqual(calls(), ['exit', 'releaseSDK']);
    assert.equal(SDK.ActivityFinished(), true);
    SDK.Reset();
    assert.throws(() => MirsaAntiAddiction.Startup(), /Startup needs Init first/);
    MirsaAntiAddiction.Logout();
    assert.deepEqual(calls(), [], 'a second Logout has nothing to release');
    assert.equal(MirsaAntiAddiction.GetUser().getUserId(), 'u-1');
    MirsaAntiAddiction.Init('again');
    MirsaAntiAddiction.Startup();
    assert.ok(calls().includes('setDebug(true)'));
    MirsaAntiAddiction.Logout();
  },
};
