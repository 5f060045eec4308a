// Helpers of the scene-bridge suites: frames of the stepped engine clock,
// the engine log as scripts see it, and fresh scene objects.
'use strict';

const {sleep} = require('../lib/time');

// Resolves once `n` more frames have begun (the environment ticks once a frame).
exports.frames = async n => {
  const end = Engine.Time.frameCount + n;
  while (Engine.Time.frameCount < end) await sleep(0);
};

// The log messages written while `fn` runs (awaited), as {text, type}.
exports.logged = async fn => {
  const relay = new LogManager();
  relay.Init();
  const seen = [];
  relay.add_logMessageReceived((text, stack, type) => seen.push({text, type}));
  try {
    await fn();
  } finally {
    relay.Release();
  }
  return seen;
};

exports.warnings = seen => seen.filter(m => m.type === Engine.LogType.Warning).map(m => m.text);
exports.exceptions = seen => seen.filter(m => m.type === Engine.LogType.Exception).map(m => m.text);

// A scene object with two colliders' worth of helpers for contact tests.
exports.collider = (name, kind, trigger = false) => {
  const go = new Engine.GameObject(name);
  const c = go.AddComponent(kind);
  c.isTrigger = trigger;
  return {go, c};
};

// Throws an error the host's log relay treats as caused on purpose.
exports.boom = text => {
  throw new Error(`[expected] ${text}`);
};
