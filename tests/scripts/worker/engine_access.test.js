const assert = require('../lib/assert');
const {until} = require('./wait');
const JsWorker = require('../common/jsWorker');

const refused = (member) => `${member} can only be called from the main thread`;

// Each row: a call made on the worker thread and the error it gets ('' when
// it runs). `host` is the worker's own host object, a scene component.
const rows = [
  ["Engine.GameObject.Find('enemy0')", refused('GameObject.Find')],
  ["new Engine.GameObject('made by a worker')", refused('GameObject constructor')],
  ['Engine.Object.Destroy(host)', refused('Object.Destroy')],
  ['Engine.Object.DestroyImmediate(host)', refused('Object.DestroyImmediate')],
  ['Engine.Object.DontDestroyOnLoad(host)', refused('Object.DontDestroyOnLoad')],
  ['host.name', refused('Object.name')],
  ["host.name = 'renamed by a worker'", refused('Object.name')],
  ['host.GetInstanceID()', refused('Object.GetInstanceID')],
  ['host.ToString()', refused('Object.ToString')],
  ['host.gameObject', refused('Component.gameObject')],
  ['host.transform', refused('Component.transform')],
  ['host.enabled = false', refused('Component.enabled')],
  ['host.isActiveAndEnabled', refused('Component.isActiveAndEnabled')],
  ["host.GetComponent('Transform')", refused('Component.GetComponent')],
  ['host.StopAllRoutines()', refused('Component.StopAllRoutines')],
  ['IEnumeratorUtil.Generator(() => new IEnumeratorUtil.Tick()).MoveNext()', refused('Routine.MoveNext')],
  ["Engine.Sprite.Create('s', 1, 1)", refused('Sprite.Create')],
  ['new Engine.PointerEventData()', refused('PointerEventData constructor')],
  ['new Engine.AxisEventData()', refused('AxisEventData constructor')],
  ['Engine.ExecuteEvents.pointerClickHandler', refused('ExecuteEvents.pointerClickHandler')],
  ['Engine.Simulation.ApplicationQuit()', refused('Simulation.ApplicationQuit')],
  ['Engine.Simulation.guiPassesPerFrame = 3', refused('Simulation.guiPassesPerFrame')],
  ['Engine.Time.frameCount', refused('Time.frameCount')],
  ['Engine.Time.deltaTime', refused('Time.deltaTime')],
  ["Engine.SceneManager.LoadScene('Nowhere')", refused('SceneManager.LoadScene')],
  ['Engine.SceneManager.GetActiveScene()', refused('SceneManager.GetActiveScene')],
  ['JsManager.Instance', refused('JsManager.Instance')],
  ['JsManager.DefaultLoader', refused('JsManager.DefaultLoader')],
  // The host's own scene components and scene services.
  ['JsProxy.DisposeAll()', refused('JsProxy.DisposeAll')],
  ['new UpdateProxy()', refused('UpdateProxy constructor')],
  ["Language.GetString('title')", refused('Language.GetString')],
  ["AddressablesUtil.TextAsset.Load('intro')", refused('TextAsset.Load')],
  ['ExecuteEventsUtil.IPointerClickHandler.CanHandleEvent(null)', refused('IPointerClickHandler.CanHandleEvent')],
  ['new ToDefaultScene()', refused('ToDefaultScene constructor')],
  ['new WebSocket()', refused('WebSocket constructor')],
  // Safe from any thread.
  ['Engine.Object.IsAlive(host)', ''],
  ["Engine.Debug.Log('logged by a worker')", ''],
  ["Engine.Settings.SetString('worker.key', 'from the worker')", ''],
  ["if (Engine.Settings.GetString('worker.key') !== 'from the worker') throw new Error('not stored')", ''],
  ['Engine.Application.version', ''],
  ['Engine.Application.dataPath', ''],
  ['new Engine.Vector2(1, 2).y', ''],
  ['new Engine.Color(1, 0, 0, 1).r', ''],
  ['new Engine.WaitForSeconds(1).seconds', ''],
  ['new Engine.VertexHelper().currentVertCount', ''],
];

module.exports = {
  async 'engine members called from a worker: refused by name and nothing touched; the safe services work'() {
    const worker = new JsWorker(JsWorker.New(JsManager.Instance.Loader, 'worker/probe'));
    let ready = false;
    worker.on('ready', () => (ready = true));
    await until(() => ready, 'the probe worker');
    worker.eval(`
      globalThis.host = globalWorker.worker;
      globalWorker.on('rows', (codes) => codes.map((code) => {
        try {
          (0, eval)(code);
          return '';
        } catch (e) {
          return String(e.message);
        }
      }));
    `);
    const name = worker.worker.name;
    const enabled = worker.worker.enabled;
    const frames = Engine.Time.frameCount;
    const errors = await until(() => worker.call('rows', rows.map(([code]) => code)), 'the rows');
    rows.forEach(([code, expected], i) => assert.equal(errors[i], expected, code));
    assert.equal(worker.worker.name, name);
    assert.equal(worker.worker.enabled, enabled);
    assert.ok(Engine.Object.IsAlive(worker.worker));
    assert.equal(Engine.GameObject.Find('made by a worker'), null);
    assert.equal(Engine.Simulation.guiPassesPerFrame, 1);
    assert.ok(Engine.Time.frameCount >= frames);
    assert.equal(Engine.Settings.GetString('worker.key'), 'from the worker');
    Engine.Settings.DeleteKey('worker.key');
    worker.dispose();
  },
};
