// Waiting on the environment's (stepped) clock.
'use strict';

exports.sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
exports.nextTick = () => exports.sleep(0);
