'use strict';

// Moves the ball one unit a frame towards the goal at x = 5; when it gets
// there, the contact begins. Resolves a few frames after the contact.
exports.roll = (hub, ballCollider, goalCollider, report) =>
  new Promise(resolve => {
    let x = 0;
    let after = -1;
    hub.Proxy('Update', () => {
      if (after >= 0) {
        if (++after === 3) {
          hub.RemoveProxy('Update');
          resolve();
        }
        return;
      }
      x += 1;
      report(x);
      if (x === 5) {
        Engine.Simulation.BeginContact(ballCollider, goalCollider);
        after = 0;
      }
    });
  });
