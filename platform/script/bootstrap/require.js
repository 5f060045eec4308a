// The CommonJS loader of every script environment. Module ids are paths as
// the environment's loader knows them ("app/update.js"); a name that does not
// start with "./" or "../" is taken from the root.
'use strict';

// Modules by the debug path the loader reported: the loader may map several
// ids to one file (a chain that lower-cases "./Mod" and "./mod"), and that
// file must run once. `byId` only spares the loader a second question.
const cache = Object.create(null);
const byId = Object.create(null);

function normalize(path) {
  const out = [];
  for (const part of path.split('/')) {
    if (part === '' || part === '.') continue;
    if (part === '..') out.pop();
    else out.push(part);
  }
  return out.join('/');
}

function dirname(id) {
  const slash = id.lastIndexOf('/');
  return slash < 0 ? '' : id.slice(0, slash);
}

function candidates(name, fromDir) {
  const relative = name === '.' || name === '..' || name.startsWith('./') || name.startsWith('../');
  const path = normalize(relative && fromDir ? fromDir + '/' + name : name);
  if (/\.(js|json)$/.test(path)) return [path];
  return [path + '.js', path + '/index.js'];
}

function load(id, text, debugpath) {
  const module = {id, filename: id, exports: {}, loaded: false};
  cache[debugpath] = module;
  byId[id] = module;
  // try/finally, not catch and throw again: the error keeps its own origin.
  let done = false;
  try {
    if (id.endsWith('.json')) {
      module.exports = JSON.parse(text);
    } else {
      const dir = dirname(id);
      const body = native.compile(text, debugpath);
      body.call(module.exports, module.exports, makeRequire(dir), module, id, dir);
    }
    done = true;
  } finally {
    if (!done) {
      delete cache[debugpath];
      for (const key of Object.keys(byId)) if (byId[key] === module) delete byId[key];
    }
  }
  module.loaded = true;
  return module;
}

function makeRequire(fromDir) {
  return function require(name) {
    if (typeof name !== 'string' || name === '') throw new TypeError('require needs a module name');
    for (const id of candidates(name, fromDir)) {
      const known = byId[id];
      if (known) return known.exports;  // a module still loading gives its partial exports
      if (!native.fileExists(id)) continue;
      const read = native.readFile(id);
      if (read === undefined) continue;
      const cached = cache[read[1]];
      if (cached) {
        byId[id] = cached;
        return cached.exports;
      }
      return load(id, read[0], read[1]).exports;
    }
    throw new Error(`Cannot find module '${name}'`);
  };
}

global.require = makeRequire('');
