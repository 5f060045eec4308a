// The data utilities' file forms as scripts use them.
const assert = require('../lib/assert');

// A file of the engine's own in its data folder: the settings it saves.
function settingsFile() {
  Engine.Settings.SetString('util.tests', 'on');
  return `${Engine.Application.dataPath}/settings.json`;
}

function raises(fn, text) {
  const e = assert.throws(fn);
  assert.ok(e.message.startsWith(`c# exception:${text},stack:at `), `expected the host error "${text}", got "${e.message}"`);
}

module.exports = {
  'a path with a U+0000 names no file'() {
    const source = settingsFile();
    const folder = Engine.Application.dataPath;
    const digest = HashMd5.MD5File(source);
    assert.equal(digest.length, 32);
    for (const hash of [HashMd5.MD5File, HashMd5.SHA1File, HashMd5.Crc32File]) {
      assert.equal(hash(source + '\u0000.png'), '', hash.name);
    }
    for (const form of [CompressUtil.Compress, CompressUtil.Decompress]) {
      raises(() => form(source + '\u0000.png', `${folder}/out`), `No file at '${source}\\0.png'.`);
      raises(() => form(source, `${folder}/out\u0000.gz`), `No file at '${folder}/out\\0.gz'.`);
      assert.equal(HashMd5.MD5File(`${folder}/out`), '', 'nothing is written');
    }
    CompressUtil.Compress(source, `${folder}/packed.gz`);
    CompressUtil.Decompress(`${folder}/packed.gz`, `${folder}/back.json`);
    assert.equal(HashMd5.MD5File(`${folder}/back.json`), digest);
  },
};
