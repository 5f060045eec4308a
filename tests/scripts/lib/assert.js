// The tiny assertion module of the script-level tests.
'use strict';

function fail(message) {
  throw new Error(message);
}

function show(v) {
  try {
    return typeof v === 'bigint' ? `${v}n` : JSON.stringify(v) ?? String(v);
  } catch (e) {
    return String(v);
  }
}

const assert = {
  ok(value, message) {
    if (!value) fail(message || `expected a truthy value, got ${show(value)}`);
  },
  equal(actual, expected, message) {
    if (actual !== expected) fail(`${message ? message + ': ' : ''}expected ${show(expected)}, got ${show(actual)}`);
  },
  deepEqual(actual, expected, message) {
    if (show(actual) !== show(expected)) fail(`${message ? message + ': ' : ''}expected ${show(expected)}, got ${show(actual)}`);
  },
  // fn must throw an error whose message equals `message` (a string) or matches it (a RegExp).
  throws(fn, message) {
    let thrown;
    try {
      fn();
    } catch (e) {
      thrown = e;
    }
    if (thrown === undefined) fail(`expected an error${message ? ' "' + message + '"' : ''}`);
    const text = thrown instanceof Error ? thrown.message : String(thrown);
    if (message instanceof RegExp ? !message.test(text) : message !== undefined && text !== message) {
      fail(`expected the error ${show(String(message))}, got ${show(text)}`);
    }
    return thrown;
  },
};

module.exports = assert;
