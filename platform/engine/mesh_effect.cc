#include "platform/engine/mesh_effect.h"

#include "platform/engine/game_object.h"
#include "platform/engine/graphic.h"

namespace engine {

std::shared_ptr<Graphic> BaseMeshEffect::GetGraphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::OnEnable() {
  if (auto g = GetGraphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
  if (auto g = GetGraphic()) g->SetVerticesDirty();
}

}  // namespace engine
