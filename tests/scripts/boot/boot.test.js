const assert = require('../lib/assert');
const {sleep} = require('../lib/time');

// Waits frame by frame (at most `seconds` of engine time) until `done()`
// holds; returns the engine time then.
async function until(done, seconds) {
  const end = Engine.Time.time + seconds;
  while (!done() && Engine.Time.time < end) await sleep(0);
  assert.ok(done(), `not reached within ${seconds} s`);
  return Engine.Time.time;
}
const FRAME = 0.05;  // tolerance: a frame or two of the stepped clock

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
  async 'the boot scene file: a 300-frame clip at 30 fps, the panel at 10 s, "Update" 3 s later'() {
    Engine.SceneManager.LoadScene('boot_intro');
    await sleep(0);
    const onload = Engine.GameObject.Find('Onload').GetComponent(Onload);
    const created = Engine.Time.time;
    assert.equal(onload.m_Video.frameCount, 300);
    assert.equal(onload.m_Video.frameRate, 30);
    assert.equal(onload.m_Video.isPlaying, true);
    assert.equal(onload.m_VideoObj.activeSelf, true);
    await sleep(9800);
    assert.equal(onload.m_WarningObj.activeSelf, false, 'still the video at 9.8 s');
    const panelAt = await until(() => onload.m_WarningObj.activeSelf, 1);
    assert.ok(Math.abs(panelAt - created - 10) <= FRAME, `the panel at ${panelAt - created} s`);
    assert.equal(onload.m_VideoObj.activeSelf, false);
    assert.equal(onload.m_Video.isPlaying, false);
    await sleep(2800);
    assert.equal(Engine.SceneManager.GetActiveScene().name, 'boot_intro', 'the panel keeps its 3 s');
    assert.ok(onload.m_WarningGroup.alpha < 0.5, `fading: ${onload.m_WarningGroup.alpha}`);
    const loadedAt = await until(() => Engine.SceneManager.GetActiveScene().name === 'Update', 1);
    assert.ok(Math.abs(loadedAt - panelAt - 3) <= FRAME, `"Update" ${loadedAt - panelAt} s after the panel`);
    assert.equal(Engine.Object.IsAlive(onload), false);
  },
  async 'a scene replaced while a timeline is pending: its callback does nothing'() {
    Engine.SceneManager.LoadScene('boot_intro');
    await sleep(0);
    const onload = Engine.GameObject.Find('Onload').GetComponent(Onload);
    onload.Skip();  // the panel's timeline is pending
    Engine.SceneManager.LoadScene('boot_elsewhere');
    await sleep(0);
    assert.equal(Engine.Object.IsAlive(onload), false);
    await sleep(4000);
    assert.equal(Engine.SceneManager.GetActiveScene().name, 'boot_elsewhere');
  },
  async 'two guards in a scene file, then the same file again: build scene 0 loads once'() {
    Engine.SceneManager.LoadScene('boot_guarded');
    await sleep(0);
    await sleep(0);
    assert.equal(Engine.SceneManager.GetActiveScene().buildIndex, 0);
    assert.equal(Engine.SceneManager.GetActiveScene().name, 'Update');
    Engine.SceneManager.LoadScene('boot_guarded');
    await sleep(100);
    assert.equal(Engine.SceneManager.GetActiveScene().name, 'boot_guarded', 'the later guards do nothing');
    assert.ok(Engine.GameObject.Find('SecondGuard'));
  },
};
