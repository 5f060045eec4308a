const assert = require('../lib/assert');
const {sleep} = require('../lib/time');

// A boot component over objects made here; its player has no clip, so the
// video phase has no length and the panel follows on the next frame.
function boot() {
  const holder = new Engine.GameObject('boot');
  holder.SetActive(false);  // Awake waits for the fields
  const onload = holder.AddComponent(Onload);
  const video = new Engine.GameObject('video');
  const player = video.AddComponent(Engine.VideoPlayer);
  const panel = new Engine.GameObject('panel');
  const group = panel.AddComponent(Engine.CanvasGroup);
  onload.m_VideoObj = video;
  onload.m_Video = player;
  onload.m_WarningObj = panel;
  onload.m_WarningGroup = group;
  holder.SetActive(true);
  return {onload, video, player, panel, group};
}

module.exports = {
  'the editor fields read back what was set'() {
    const b = boot();
    assert.equal(b.onload.m_Video, b.player);
    assert.equal(b.onload.m_WarningGroup, b.group);
    assert.equal(b.onload.m_VideoObj, b.video);
    assert.equal(b.onload.m_WarningObj, b.panel);
    assert.throws(() => { b.onload.m_Video = b.group; }, 'invalid arguments to m_Video');
    assert.equal(typeof Onload.NEXT_SCENE, 'undefined');
    Engine.Object.Destroy(b.onload.gameObject);
  },
  async 'Skip moves from the video to the panel, then to the scene "Update"'() {
    const b = boot();
    assert.equal(b.video.activeSelf, true);
    assert.equal(b.player.isPlaying, false, 'a player without a clip does not play');
    b.onload.Skip();
    assert.equal(b.video.activeSelf, false);
    assert.equal(b.panel.activeSelf, true);
    b.group.alpha = 0.5;
    b.onload.Skip();
    assert.equal(b.panel.activeSelf, false);
    assert.equal(b.group.alpha, 1);
    b.onload.Skip();  // both inactive: nothing
    assert.equal(b.panel.activeSelf, false);
    await sleep(100);
    assert.equal(Engine.SceneManager.GetActiveScene().name, 'Update');
    assert.equal(Engine.Object.IsAlive(b.onload), false, 'the load replaced the boot objects');
  },
  async 'without a clip the boot still reaches the panel'() {
    const b = boot();
    await sleep(100);
    assert.equal(b.video.activeSelf, false);
    assert.equal(b.panel.activeSelf, true);
    b.onload.Skip();
    await sleep(100);
  },
  'the guard shows only its constructor'() {
    const guard = new ToDefaultScene();
    assert.ok(guard instanceof Engine.Component);
    assert.equal(typeof ToDefaultScene.init, 'undefined');
  },
  async 'a script-made awaiter stays incomplete'() {
    const awaiter = new ToDefaultScene.PromiseAwaiter();
    assert.equal(awaiter.IsCompleted, false);
    assert.equal(awaiter.GetResult(), undefined);
    let ran = 0;
    awaiter.OnCompleted(() => ran++);
    awaiter.OnCompleted(() => ran++);
    await sleep(100);
    assert.equal(ran, 0);
    assert.equal(awaiter.IsCompleted, false);
    assert.throws(() => awaiter.UnsafeOnCompleted(() => ran++), /^c# exception:UnsafeOnCompleted is not implemented/);
    assert.throws(() => awaiter.OnCompleted(42), 'invalid arguments to OnCompleted');
    assert.equal(typeof awaiter._completed, 'undefined');
    assert.equal(typeof awaiter.Completed, 'undefined');
  },
};
