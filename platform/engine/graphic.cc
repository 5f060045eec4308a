#include "platform/engine/graphic.h"

#include "platform/engine/engine.h"
#include "platform/engine/mesh_effect.h"
#include "platform/engine/transform.h"

namespace engine {

void Graphic::OnAttached() {
  auto go = GetGameObject();
  if (go && !std::dynamic_pointer_cast<RectTransform>(go->GetTransform())) go->AddComponent<RectTransform>();
}

std::shared_ptr<RectTransform> Graphic::GetRectTransform() const {
  return std::dynamic_pointer_cast<RectTransform>(GetTransform());
}

void Graphic::SetColor(Color c) {
  color_ = c;
  SetVerticesDirty();
}

void Graphic::SetVerticesDirty() {
  if (dirty_) return;
  if (Engine* e = GetEngine()) {
    dirty_ = true;
    e->MarkGraphicDirty(SharedAs<Graphic>());
  }
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const auto rt = GetRectTransform();
  const Vector2 size = rt ? rt->GetSizeDelta() : Vector2{};
  const float x0 = -size.x / 2, x1 = size.x / 2, y0 = -size.y / 2, y1 = size.y / 2;
  UIVertex v;
  v.color = ToColor32(color_);
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const Vector3 corners[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
  for (int i = 0; i < 4; ++i) {
    v.position = corners[i];
    v.uv0 = uvs[i];
    vh.AddVert(v);
  }
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

void Graphic::Rebuild() {
  dirty_ = false;
  VertexHelper vh;
  OnPopulateMesh(vh);
  if (auto go = GetGameObject()) {
    Engine* e = GetEngine();
    for (const auto& effect : go->GetComponents<BaseMeshEffect>()) {
      if (e) {
        e->InvokeGuarded(*effect, "ModifyMesh", [&] { effect->ModifyMesh(vh); });
      } else {
        effect->ModifyMesh(vh);
      }
    }
  }
  vh.FillMesh(mesh_);
}

}  // namespace engine
