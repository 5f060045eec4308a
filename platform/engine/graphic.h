#pragma once
// Graphic: the common base of UI elements drawn from a mesh (Text, Image).
// Its object always has a RectTransform. The mesh is rebuilt after
// LateUpdate when the graphic was marked dirty (enabling it, changing what it
// shows, or a mesh effect being enabled or disabled), or at once with
// Rebuild(): the graphic fills a quad over its rectangle, then every mesh
// effect on the object modifies it, in component order. Subclasses that
// override OnEnable call the base.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/vertex_helper.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
 public:
  [[nodiscard]] Color GetColor() const { return color_; }
  void SetColor(Color c);
  [[nodiscard]] std::shared_ptr<RectTransform> GetRectTransform() const;

  void SetVerticesDirty();
  void Rebuild();
  // The mesh of the last rebuild.
  [[nodiscard]] const Mesh& GetMesh() const { return mesh_; }

  void OnEnable() override { SetVerticesDirty(); }

 protected:
  void OnAttached() override;
  virtual void OnPopulateMesh(VertexHelper& vh);

 private:
  friend class Engine;
  Color color_;
  Mesh mesh_;
  bool dirty_ = false;
};

}  // namespace engine
