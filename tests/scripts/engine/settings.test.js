const assert = require('../lib/assert');

module.exports = {
  'lastSaveSucceeded tells whether the last change reached the settings file'() {
    assert.equal(typeof Engine.Settings.lastSaveSucceeded, 'boolean');
    Engine.Settings.SetString('script_key', 'from a script');
    assert.equal(Engine.Settings.lastSaveSucceeded, true);
    assert.equal(Engine.Settings.GetString('script_key'), 'from a script');
    Engine.Settings.DeleteKey('script_key');
    assert.equal(Engine.Settings.lastSaveSucceeded, true);
    assert.equal(Engine.Settings.HasKey('script_key'), false);
  },
};
