const assert = require('../lib/assert');
const {sleep} = require('../lib/time');

// A Language over texts and images made here; it wakes once its lists are set.
function localized(texts, images = []) {
  const holder = new Engine.GameObject('Localization');
  holder.SetActive(false);
  const lang = holder.AddComponent(Language);
  lang.targetTxts = texts;
  lang.targetImgs = images;
  holder.SetActive(true);
  return lang;
}
function text(name, value) {
  const t = new Engine.GameObject(name).AddComponent(Engine.Text);
  t.text = value;
  return t;
}
function image(name, width, height) {
  const i = new Engine.GameObject(name).AddComponent(Engine.Image);
  i.rectTransform.sizeDelta = new Engine.Vector2(width, height);
  return i;
}
function entry(target, type) {
  const d = new Language.ImageData();
  assert.equal(d.type, Language.ImageType.NONE);
  assert.equal(d.target, null);
  d.target = target;
  d.type = type;
  return d;
}

module.exports = {
  'before any Add the tables are absent'() {
    assert.equal(Language.GetString('#K#'), '#K#');
    assert.equal(Language.GetString(null), null);
    assert.equal(Language.GetSprite('#K#'), null);
  },
  'a listed text binds, renames and follows Add'() {
    const title = text('Title', '#HELLO#');
    const plain = text('Plain', 'plain words');
    const lang = localized([title, plain]);
    assert.equal(title.text, '#HELLO#');
    assert.equal(title.gameObject.name, 'Title-#HELLO#');
    assert.equal(plain.text, '');
    Language.Add('#HELLO#', 'Hello');
    assert.equal(title.text, 'Hello');
    assert.equal(Language.GetString('#HELLO#'), 'Hello');
    assert.equal(lang.targetTxts.length, 2);
    assert.equal(lang.targetTxts[0], title);
    Engine.Object.Destroy(lang.gameObject);
  },
  async 'drift is restored and a new identifier rebinds within one period'() {
    const title = text('Title', '#HELLO#');
    const lang = localized([title]);
    Language.Add({'#HELLO#': 'Hello', '#BYE#': 'Bye'});
    title.text = 'scribbled';
    await sleep(600);
    assert.equal(title.text, 'Hello');
    title.text = '#BYE#';
    await sleep(600);
    assert.equal(title.text, 'Bye');
    assert.equal(title.gameObject.name, 'Title-#BYE#');
    title.text = 'scribbled';
    lang.CheckUpdater();
    assert.equal(title.text, 'Bye', 'CheckUpdater from a script');
    Engine.Object.Destroy(lang.gameObject);
  },
  'maps of every kind; an empty map rewrites everything'() {
    const a = text('A', '#A#');
    const b = text('B', '#B#');
    const lang = localized([a, b]);
    Language.Add(new Map([['#A#', 'from a Map'], ['#B#', 'b']]));
    assert.equal(a.text, 'from a Map');
    const table = new Hashtable();
    table.Add('#A#', 'from a Hashtable');
    Language.Add(table);
    assert.equal(a.text, 'from a Hashtable');
    a.text = 'scribbled';
    b.text = 'scribbled';
    Language.Add({});
    assert.equal(a.text + ' ' + b.text, 'from a Hashtable b');
    a.text = 'scribbled';
    Language.ForceUpdate();
    assert.equal(a.text, 'from a Hashtable');
    a.text = 'scribbled';
    b.text = 'scribbled';
    Language.ForceUpdate('#B#', '#NONE#');
    assert.equal(a.text + ' ' + b.text, 'scribbled b', 'only the given keys');
    Engine.Object.Destroy(lang.gameObject);
  },
  'sprites size their images by the first listed rule'() {
    const wide = image('#FLAG#', 200, 80);
    const tall = image('#FLAG#', 200, 80);
    const lang = localized([], [entry(wide, Language.ImageType.FIXED_WIDTH), entry(tall, Language.ImageType.FIXED_HEIGHT),
      entry(wide, Language.ImageType.NATIVE_SIZE)]);
    const flag = Engine.Sprite.Create('flag', 100, 50);
    Language.Add('#FLAG#', flag);
    assert.equal(wide.sprite, flag);
    assert.deepEqual([wide.rectTransform.sizeDelta.x, wide.rectTransform.sizeDelta.y], [200, 100]);
    assert.deepEqual([tall.rectTransform.sizeDelta.x, tall.rectTransform.sizeDelta.y], [160, 80]);
    const other = Engine.Sprite.Create('other', 10, 10);
    Language.Add({'#FLAG#': other});
    assert.equal(tall.sprite, other);
    assert.equal(Language.GetSprite('#FLAG#'), other);
    Engine.Object.Destroy(lang.gameObject);
  },
  'Clear and the argument errors'() {
    Language.Add('#K#', 'V');
    Language.Clear();
    assert.equal(Language.GetString('#K#'), '#K#');
    assert.equal(Language.GetSprite('#FLAG#'), null);
    for (const args of [[], [1], [1, 2], ['#K#', 2], ['#K#', 'V', 'W'], [[]], [{'#K#': 1}], [{'#K#': 'V', '#J#': {}}]]) {
      assert.throws(() => Language.Add(...args), 'invalid arguments to Add', JSON.stringify(args));
    }
    assert.throws(() => Language.ForceUpdate('#K#', 3), 'invalid arguments to ForceUpdate');
    assert.throws(() => Language.Add(null, 'V'), /^c# exception:Value cannot be null/);
    assert.throws(() => Language.GetString(null), /^c# exception:Value cannot be null/);
  },
  async 'a scene file: its refreshTime, its texts and its images listed twice'() {
    Engine.SceneManager.LoadScene('localized_menu');
    await sleep(0);
    const lang = Engine.GameObject.Find('MenuLocalization').GetComponent(Language);
    const title = lang.targetTxts[0];
    assert.equal(title.text, '#MENU#');
    assert.equal(title.gameObject.name, 'MenuTitle-#MENU#');
    assert.equal(lang.targetImgs.length, 2);
    assert.equal(lang.targetImgs[0].type, Language.ImageType.FIXED_WIDTH);
    assert.equal(lang.targetImgs[1].target, lang.targetImgs[0].target);
    Language.Add('#MENU#', 'Menu');
    assert.equal(title.text, 'Menu');
    // The scene's period is 2 s: a drift written right after a check lasts it.
    title.text = 'scribbled';
    let start = Engine.Time.time;
    while (title.text === 'scribbled' && Engine.Time.time - start < 3) await sleep(0);
    assert.ok(Engine.Time.time - start <= 2.05, `restored after ${Engine.Time.time - start} s`);
    title.text = 'scribbled';
    start = Engine.Time.time;
    await sleep(1500);
    assert.equal(title.text, 'scribbled', 'no check within the period');
    while (title.text === 'scribbled' && Engine.Time.time - start < 3) await sleep(0);
    assert.equal(title.text, 'Menu');
    assert.ok(Engine.Time.time - start >= 1.95, `restored after ${Engine.Time.time - start} s`);
    const flag = lang.targetImgs[0].target;
    Language.Add('#MENU_FLAG#', Engine.Sprite.Create('menu flag', 100, 50));
    assert.deepEqual([flag.rectTransform.sizeDelta.x, flag.rectTransform.sizeDelta.y], [200, 100],
        'sized by the first rule listed for it');
  },
};

