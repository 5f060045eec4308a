#pragma once
// BaseMeshEffect: a component that modifies the mesh of the Graphic on its
// object at every rebuild. Enabling or disabling it marks the graphic dirty;
// overrides of OnEnable/OnDisable call the base.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/vertex_helper.h"

namespace engine {

class Graphic;

class BaseMeshEffect : public Component {
 public:
  [[nodiscard]] std::shared_ptr<Graphic> GetGraphic() const;
  // Alive, enabled and on an active object.
  [[nodiscard]] bool IsActive() const { return IsAlive() && IsActiveAndEnabled(); }
  virtual void ModifyMesh(VertexHelper& vh) = 0;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
