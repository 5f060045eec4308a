'use strict';

// Calls `tick` with n, n-1, ... 1, one every 200 ms; resolves after the last.
exports.countdown = (n, tick) =>
  new Promise((resolve) => {
    const timer = setInterval(() => {
      tick(n--);
      if (n === 0) {
        clearInterval(timer);
        resolve();
      }
    }, 200);
  });
