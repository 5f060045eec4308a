// A small scene driven through JsProxy: a button that is clicked, a ball
// that rolls into a goal's trigger, and a guide anchor that points at the
// goal until the ball arrives. Everything it sees is logged; then it quits.
// (The headless engine has no input device or geometry: the click and the
// contact are raised through Engine.Simulation, as a device would.)
'use strict';

const {roll} = require('./ball');

const log = text => Engine.Debug.Log(`[scene] ${text}`);

// The guide learns about every anchor.
GuideEvent.awakeFire = (anchor, targets) => log(`guide: ${anchor.gameObject.name} points at ${labels(targets)}`);
GuideEvent.destroyFire = (anchor, targets) => log(`guide: ${anchor.gameObject.name} gone, targets left: ${labels(targets)}`);
const labels = targets => (targets.length ? targets.map(t => t.label).join(', ') : 'none');

// A clickable button.
const button = new Engine.GameObject('Button');
const buttonHub = button.AddComponent(JsProxy);
buttonHub.ProxyPointerEventData('OnPointerClick', data => log(`button clicked (${data.clickCount} click)`));

// The goal: a trigger volume with a guide anchor on it.
const goal = new Engine.GameObject('Goal');
goal.AddComponent(Engine.Collider).isTrigger = true;
const anchor = goal.AddComponent(GuideEvent);
const goalHub = goal.AddComponent(JsProxy);

// The ball and the frame-by-frame roll.
const ball = new Engine.GameObject('Ball');
const ballCollider = ball.AddComponent(Engine.Collider);
const ballHub = ball.AddComponent(JsProxy);
ballHub.Proxy('Start', () => log('ball starts rolling'));
const rolling = roll(ballHub, ballCollider, goal.GetComponent(Engine.Collider), x => log(`ball at x=${x}`));

goalHub.ProxyTrigger(
    other => {
      log(`${other.gameObject.name} entered the goal`);
      anchor.Completed('Goal', true);  // the hint's job is done: the goal object goes with it
    },
    null, null);
goalHub.Proxy('OnDestroy', () => log('goal object destroyed'));

// Click the button once its hub has started, then wait for the ball.
buttonHub.Proxy('Start', () => Engine.Simulation.PointerClick(button, new Engine.PointerEventData()));
rolling.then(() => {
  log('done');
  JsProxy.DisposeAll();
  GuideEvent.Release();
  Engine.Application.Quit();
});
