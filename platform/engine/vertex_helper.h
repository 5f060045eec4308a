#pragma once
// The UI mesh under construction: vertex records and triangles (three
// indices each). Mesh effects read, rewrite or replace it during a rebuild.

#include <vector>

#include "platform/engine/math_types.h"

namespace engine {

struct UIVertex {
  Vector3 position;
  Vector3 normal{0, 0, -1};
  Vector4 tangent{1, 0, 0, -1};
  Color32 color;
  Vector2 uv0, uv1, uv2, uv3;
  friend bool operator==(const UIVertex&, const UIVertex&) = default;
};

struct Mesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
};

class VertexHelper {
 public:
  VertexHelper() = default;
  explicit VertexHelper(const Mesh& mesh) : vertices_(mesh.vertices), indices_(mesh.indices) {}

  [[nodiscard]] int CurrentVertCount() const { return static_cast<int>(vertices_.size()); }
  [[nodiscard]] int CurrentIndexCount() const { return static_cast<int>(indices_.size()); }
  // Both throw std::out_of_range for an index outside the vertices. Inline:
  // mesh effects call them once per vertex.
  void PopulateUIVertex(UIVertex& vertex, int i) const {
    CheckIndex(i);
    vertex = vertices_[static_cast<std::size_t>(i)];
  }
  void SetUIVertex(const UIVertex& vertex, int i) {
    CheckIndex(i);
    vertices_[static_cast<std::size_t>(i)] = vertex;
  }
  void AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }
  // Indices must name existing vertices (std::out_of_range).
  void AddTriangle(int i0, int i1, int i2);
  // Replaces `stream` with one vertex per triangle corner, in index order.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  // Appends vertices and triangles whose indices are relative to `verts`.
  void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices);
  // Replaces the whole mesh by `verts` and `indices` (three per triangle)
  // by exchanging storage instead of copying: the two lists come back
  // holding the builder's former mesh. Bad indices throw as
  // AddUIVertexStream does, and then nothing changes.
  void SwapMesh(std::vector<UIVertex>& verts, std::vector<int>& indices);
  // Appends triangles given as three vertices each.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& verts);
  void Clear();
  void FillMesh(Mesh& mesh) const;

 private:
  void CheckIndex(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= vertices_.size()) [[unlikely]] ThrowOutOfRange(i);
  }
  [[noreturn]] void ThrowOutOfRange(int i) const;

  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
