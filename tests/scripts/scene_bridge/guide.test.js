// Tutorial-guide anchors on objects scripts build.
const assert = require('../lib/assert');
const {frames} = require('./support');

function hooked() {
  const seen = [];
  const hook = kind => (anchor, targets) => seen.push([kind, anchor.gameObject.name, targets && targets.map(t => t.label)]);
  GuideEvent.awakeFire = hook('awake');
  GuideEvent.enableFire = hook('enable');
  GuideEvent.disableFire = hook('disable');
  GuideEvent.destroyFire = hook('destroy');
  return seen;
}

function target(label) {
  const p = new GuideEvent.Package();
  p.label = label;
  return p;
}

module.exports = {
  async 'an anchor without targets hands the hooks one named after its object'() {
    const seen = hooked();
    try {
      const go = new Engine.GameObject('Step1');
      const anchor = go.AddComponent(GuideEvent);
      assert.deepEqual(seen, [['awake', 'Step1', ['Step1']], ['enable', 'Step1', ['Step1']]]);
      assert.equal(anchor.targets[0].focus, null);
      Engine.Object.Destroy(go);
      await frames(2);  // the suite may start between frames
      assert.deepEqual(seen.slice(2), [['disable', 'Step1', ['Step1']], ['destroy', 'Step1', ['Step1']]]);
    } finally {
      GuideEvent.Release();
    }
  },

  'with no hook set, wake and enable do not initialise; Show does'() {
    GuideEvent.Release();
    const go = new Engine.GameObject('Quiet');
    const anchor = go.AddComponent(GuideEvent);
    assert.equal(anchor.targets, null);
    anchor.Show(true);  // no image on the object: nothing to show
    assert.deepEqual(anchor.targets.map(t => t.label), ['Quiet']);
    const image = go.AddComponent(Engine.Image);
    anchor.Show(false);
    assert.equal(image.enabled, true);  // the image is found once, at initialisation
    Engine.Object.Destroy(go);
  },

  async 'Completed: labels removed exactly, auto-destroy only when none remain, hooks see the empty array'() {
    const seen = hooked();
    try {
      const go = new Engine.GameObject('Guide');
      const anchor = go.AddComponent(GuideEvent);
      assert.deepEqual(anchor.targets.map(t => t.label), ['Guide']);  // initialised at wake: default target
      anchor.targets = [target('a'), target('b'), target('a'), target('A')];
      const before = anchor.targets;
      anchor.Completed('missing');
      assert.deepEqual(anchor.targets.map(t => t.label), ['a', 'b', 'a', 'A']);
      assert.ok(anchor.targets.every((p, i) => p === before[i]));  // the same packages
      anchor.Completed('a', true);
      assert.deepEqual(anchor.targets.map(t => t.label), ['b', 'A']);
      await frames(1);
      assert.ok(Engine.Object.IsAlive(go));
      anchor.Completed('b');
      anchor.Completed('A', true);
      seen.length = 0;
      await frames(1);
      assert.equal(Engine.Object.IsAlive(go), false);
      assert.deepEqual(seen, [['disable', 'Guide', []], ['destroy', 'Guide', []]]);
      for (const bad of [[], [1], ['a', 1], ['a', true, 1]]) {
        assert.throws(() => anchor.Completed(...bad), 'invalid arguments to Completed');
      }
    } finally {
      GuideEvent.Release();
    }
  },

  'Completed on targets a script set to none fails with a host error'() {
    GuideEvent.Release();
    const go = new Engine.GameObject('Cleared');
    const anchor = go.AddComponent(GuideEvent);
    anchor.Show(true);
    anchor.targets = null;
    assert.throws(() => anchor.Completed('x'), /^c# exception:.*targets are none/);
    Engine.Object.Destroy(go);
  },

  'after Release, notifications do nothing'() {
    const seen = hooked();
    GuideEvent.Release();
    assert.deepEqual([GuideEvent.awakeFire, GuideEvent.destroyFire], [null, null]);
    const go = new Engine.GameObject('Released');
    go.AddComponent(GuideEvent);
    go.SetActive(false);
    assert.deepEqual(seen, []);
    Engine.Object.Destroy(go);
  },
};
