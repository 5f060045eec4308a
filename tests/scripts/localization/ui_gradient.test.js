const assert = require('../lib/assert');

// A quad from (-50,-20) to (50,20), in the order a UI graphic makes it.
function quad() {
  const vh = new Engine.VertexHelper();
  for (const [x, y] of [[-50, -20], [-50, 20], [50, 20], [50, -20]]) {
    const v = new Engine.UIVertex();
    v.position = new Engine.Vector3(x, y, 0);
    vh.AddVert(v);
  }
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
  return vh;
}
function colours(vh) {
  const out = [];
  for (let i = 0; i < vh.currentVertCount; i++) {
    const v = new Engine.UIVertex();
    vh.PopulateUIVertex(v, i);
    out.push([v.color.r, v.color.g, v.color.b, v.color.a]);
  }
  return out;
}
const RED = [255, 0, 0, 255];
const BLUE = [0, 0, 255, 255];
const WHITE = [255, 255, 255, 255];

function effect() {
  const g = new Engine.GameObject('Banner').AddComponent(UIGradient);
  assert.equal(g.gradientType, UIGradient.Type.Horizontal);
  assert.equal(g.middle, false);
  assert.equal(g.offset, 0);
  const gradient = new Engine.Gradient();
  gradient.SetKeys([new Engine.GradientColorKey(new Engine.Color(1, 0, 0, 1), 0),
    new Engine.GradientColorKey(new Engine.Color(0, 0, 1, 1), 1)], [new Engine.GradientAlphaKey(1, 0)]);
  g.gradient = gradient;
  assert.equal(g.gradient, gradient);
  return g;
}

module.exports = {
  'horizontal, vertical and the middle split'() {
    const g = effect();
    let vh = quad();
    g.ModifyMesh(vh);
    assert.deepEqual(colours(vh), [RED, RED, BLUE, BLUE], 'left red, right blue');
    g.gradientType = UIGradient.Type.Vertical;
    vh = quad();
    g.ModifyMesh(vh);
    assert.deepEqual(colours(vh), [BLUE, RED, RED, BLUE], 'top red, bottom blue');
    g.middle = true;
    vh = quad();
    g.ModifyMesh(vh);
    assert.equal(vh.currentVertCount, 6);
    assert.equal(vh.currentIndexCount, 12);
    const mid = new Engine.UIVertex();
    vh.PopulateUIVertex(mid, 2);
    assert.deepEqual([mid.position.x, mid.position.y, mid.color.r, mid.color.b], [0, 20, 128, 128]);
    Engine.Object.Destroy(g.gameObject);
  },
  'what leaves the mesh alone'() {
    const g = effect();
    g.gradientType = 5;
    let vh = quad();
    g.ModifyMesh(vh);
    assert.deepEqual(colours(vh), [WHITE, WHITE, WHITE, WHITE], 'an unknown type');
    g.gradientType = UIGradient.Type.Horizontal;
    g.enabled = false;
    vh = quad();
    g.ModifyMesh(vh);
    assert.deepEqual(colours(vh), [WHITE, WHITE, WHITE, WHITE], 'a disabled effect');
    g.enabled = true;
    g.offset = 1;
    vh = quad();
    g.ModifyMesh(vh);
    assert.deepEqual(colours(vh), [RED, RED, RED, RED], 'offset 1 wraps the left and keeps the right at 0');
    assert.throws(() => { g.gradient = null; }, /^c# exception:UIGradient.gradient must not be null/);
    assert.throws(() => g.ModifyMesh({}), 'invalid arguments to ModifyMesh');
    Engine.Object.Destroy(g.gameObject);
  },
};
