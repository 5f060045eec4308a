// ExecuteEventsUtil over the UI event system, with the proxies as handlers.
const assert = require('../lib/assert');

// Per kind: the class, the event function, the proxy that handles the kind.
const table = [
  ['IPointerClickHandler', 'pointerClickHandler', OnPointerClickProxy],
  ['IPointerDownHandler', 'pointerDownHandler', OnPointerDownProxy],
  ['IPointerUpHandler', 'pointerUpHandler', OnPointerUpProxy],
  ['IBeginDragHandler', 'beginDragHandler', OnDragProxy],
  ['IEndDragHandler', 'endDragHandler', OnDragProxy],
];

function record(proxy, into) {
  const f = d => into.push(d);
  if (proxy instanceof OnDragProxy) proxy.enter = proxy.exit = f;
  else proxy.callback = f;
}

module.exports = {
  'CanHandleEvent, Execute, ExecuteHierarchy and GetEventHandler up a parent chain'() {
    for (const [name, fn, Handler] of table) {
      const util = ExecuteEventsUtil[name];
      assert.ok(new util() instanceof util, name);
      const parent = new Engine.GameObject('parent');
      const child = new Engine.GameObject('child');
      child.transform.SetParent(parent.transform);
      const got = [];
      record(parent.AddComponent(Handler), got);
      const data = new Engine.PointerEventData();
      const functor = Engine.ExecuteEvents[fn];
      assert.equal(util.CanHandleEvent(parent), true, name);
      assert.equal(util.CanHandleEvent(child), false, name);
      assert.equal(util.Execute(child, data, functor), false, name);
      assert.equal(util.Execute(parent, data, functor), true, name);
      assert.deepEqual([got.length, got[0] === data], [1, true], name);
      assert.equal(util.GetEventHandler(child), parent, name);
      assert.equal(util.ExecuteHierarchy(child, data, functor), parent, name);
      assert.equal(got.length, 2, name);
      const lone = new Engine.GameObject('lone');
      assert.equal(util.GetEventHandler(lone), null, name);
      assert.equal(util.ExecuteHierarchy(lone, data, functor), null, name);
      for (const o of [parent, child, lone]) Engine.Object.DestroyImmediate(o);
    }
  },

  'kinds nothing handles, and arguments of the wrong kind'() {
    const go = new Engine.GameObject('plain');
    go.AddComponent(OnPointerClickProxy);
    for (const name of ['ICancelHandler', 'IDropHandler', 'IScrollHandler', 'ISubmitHandler', 'IMoveHandler']) {
      assert.equal(ExecuteEventsUtil[name].CanHandleEvent(go), false, name);
      assert.equal(ExecuteEventsUtil[name].GetEventHandler(go), null, name);
    }
    const click = ExecuteEventsUtil.IPointerClickHandler;
    // Another kind's event function is refused by the bindings.
    assert.throws(() => click.Execute(go, new Engine.PointerEventData(), Engine.ExecuteEvents.dropHandler),
                  'invalid arguments to Execute');
    assert.equal(click.CanHandleEvent(null), false);
    Engine.Object.DestroyImmediate(go);
  },
};
