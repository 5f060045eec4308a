'use strict';

exports.greet = (name) => `hello from the worker, ${name ?? 'stranger'}`;
