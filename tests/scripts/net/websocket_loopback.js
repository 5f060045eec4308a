// WebSocket from a script in the main environment, against the loopback test
// server whose URL the runner puts in globalThis.__loopback. Events arrive at
// fixed steps; each `until` waits frame by frame.
'use strict';

const assert = require('../lib/assert');
const {nextTick} = require('../lib/time');

const url = globalThis.__loopback.url;

async function until(done, what) {
  for (let frame = 0; frame < 5000 && !done(); frame++) await nextTick();
  assert.ok(done(), `timed out waiting for ${what}`);
}

function record(ws) {
  const log = [];
  ws.add_onOpen(() => log.push('open'));
  ws.add_onMessage(text => log.push(`msg:${text}`));
  ws.add_onBinary(bytes => log.push(`bin:${bytes.Length}:${bytes[0]},${bytes[1]},${bytes[2]}`));
  ws.add_onClosed((code, message) => log.push(`closed:${code}:${message}`));
  ws.add_onError(reason => log.push(`error:${reason}`));
  return log;
}

module.exports = {
  'a new socket has no connection and refuses to send'() {
    const ws = new WebSocket();
    assert.equal(ws.State, 3);
    assert.equal(ws.IsOpen, false);
    assert.equal(ws.url, null);
    assert.throws(() => ws.Send('x'), /^c# exception:socket is closed!,stack:/);
    ws.Close();
    ws.Dispose();
  },

  'shapes it refuses, and a refused URL changes nothing'() {
    const ws = new WebSocket();
    assert.throws(() => ws.Connect(5), 'invalid arguments to Connect');
    assert.throws(() => ws.Connect(url, 'yes'), 'invalid arguments to Connect');
    assert.throws(() => ws.Send(new ArrayBuffer(3)), 'invalid arguments to Send');
    assert.throws(() => ws.Close('now'), 'invalid arguments to Close');
    assert.throws(() => ws.Connect('http://127.0.0.1/'), /^c# exception:invalid WebSocket URL/);
    assert.equal(ws.url, null);
    assert.equal(ws.State, 3);
  },

  async 'open, a text and a binary echo, then the server closes with 4000 "bye"'() {
    const ws = new WebSocket();
    const log = record(ws);
    ws.Connect(url);
    assert.equal(ws.State, 0);
    assert.throws(() => ws.Send('early'), /^c# exception:socket is closed!/);
    await until(() => log.length >= 1, 'the open');
    assert.equal(ws.IsOpen, true);
    ws.Send('hello');
    const bytes = new ByteArray(3);
    bytes[0] = 1;
    bytes[1] = 2;
    bytes[2] = 3;
    ws.Send(bytes);
    ws.Send('close 4000 bye');
    await until(() => log.length >= 4, 'the echoes and the close');
    assert.deepEqual(log, ['open', 'msg:hello', 'bin:3:1,2,3', 'closed:4000:bye']);
    assert.equal(ws.IsOpen, false);
    assert.equal(ws.url, url);
  },

  async 'Close from a message callback notifies at once, and nothing follows'() {
    const ws = new WebSocket();
    const log = record(ws);
    ws.add_onMessage(() => {
      ws.Close(1000, 'done');
      log.push(`after Close: ${ws.State}`);
    });
    ws.Connect(url);
    await until(() => log.length >= 1, 'the open');
    ws.Send('ping');
    await until(() => log.length >= 4, 'the echo');
    assert.deepEqual(log, ['open', 'msg:ping', 'closed:1000:done', 'after Close: 3']);
    for (let frame = 0; frame < 20; frame++) await nextTick();
    assert.equal(log.length, 4);
  },

  async 'a Connect from the local close notification leaves no current socket'() {
    const ws = new WebSocket();
    const log = record(ws);
    ws.Connect(url);
    await until(() => log.length >= 1, 'the open');
    // The socket made there fails its TLS handshake on its own; its error
    // and close are not the wrapper's to deliver.
    ws.add_onClosed(() => ws.Connect(globalThis.__loopback.selfSigned));
    ws.Close();
    assert.equal(ws.State, 3);
    assert.equal(ws.IsOpen, false);
    for (let frame = 0; frame < 50; frame++) await nextTick();
    assert.deepEqual(log, ['open', 'closed:0:close']);
    ws.Dispose();
  },

  async 'a refused certificate reaches onError with the reason, then an abnormal close'() {
    const ws = new WebSocket();
    const log = record(ws);
    ws.Connect(globalThis.__loopback.selfSigned);
    await until(() => log.length >= 2, 'the refusal');
    assert.equal(log.length, 2);
    assert.ok(/^error:TLS handshake: .*certificate verify failed \(self-signed certificate\)$/.test(log[0]), log[0]);
    assert.equal(log[1], 'closed:1006:');
  },
};
