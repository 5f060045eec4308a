const assert = require('../lib/assert');

module.exports = {
  'endpoints and flags'() {
    const ips = URLConfig.ips;
    assert.equal(ips.length, 2);
    assert.ok(/^\d+\.\d+\.\d+\.\d+:12345$/.test(ips[0]), ips[0]);
    assert.ok(ips[1].endsWith(':12345') && !/^\d+\.\d+\.\d+\.\d+:/.test(ips[1]), ips[1]);
    ips[0] = 'changed';
    assert.ok(URLConfig.ips[0] !== 'changed', 'the compiled-in endpoints cannot be changed');
    assert.equal(URLConfig.socketUsed, true);
    assert.equal(URLConfig.CCDUsed, true);
    URLConfig.socketUsed = false;
    assert.equal(URLConfig.socketUsed, true, 'read-only');
  },
  'settable texts'() {
    assert.equal(URLConfig.remoteVersion, 'publish_ccd_220208');
    assert.equal(URLConfig.remoteLoadPath, 'http://error_path');
    URLConfig.remoteLoadPath = 'https://cdn.test/x';
    assert.equal(URLConfig.remoteLoadPath, 'https://cdn.test/x');
    URLConfig.remoteLoadPath = 'http://error_path';
    assert.throws(() => { URLConfig.remoteVersion = 5; }, 'invalid arguments to remoteVersion');
  },
  'the public key encrypts through the RSA helper'() {
    assert.equal(KeyConfig.RSAKeyLength, 1024);
    assert.equal(KeyConfig.RSAPublicKey.length, 243);
    assert.ok(/^<RSAKeyValue><Modulus>[A-Za-z0-9+/]{171}=<\/Modulus><Exponent>[A-Za-z0-9+/]{4}<\/Exponent><\/RSAKeyValue>$/
        .test(KeyConfig.RSAPublicKey));
    const rsa = new RSAEncrypt(KeyConfig.RSAKeyLength);
    rsa.publicKey = KeyConfig.RSAPublicKey;
    assert.equal(rsa.Encrypt('ticket').length, 172, 'one Base64 block of 128 bytes');
  },
  'channels'() {
    assert.deepEqual([ChannelConfig.Channel.NONE, ChannelConfig.Channel.Veloro, ChannelConfig.Channel.Mirsa], [0, 1, 2]);
    assert.equal(ChannelConfig.Env, 2);
    assert.equal(ChannelConfig.AntiAddiction, 2);
    const table = [[2, 0, true], [1, 0, true], [2, 2, true], [2, 1, false], [3, 2, true], [0, 2, false], [1, 2, false]];
    for (const [current, target, result] of table) {
      assert.equal(ChannelConfig.Verify(current, target), result, `Verify(${current}, ${target})`);
    }
    assert.ok(new ChannelConfig() instanceof ChannelConfig);
    assert.throws(() => ChannelConfig.Verify('Mirsa', 2), 'invalid arguments to Verify');
  },
  'the content-delivery URL stays inside the client'() {
    assert.equal(typeof globalThis.CCD, 'undefined');
  },
};
