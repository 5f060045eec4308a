#include "platform/engine/vertex_helper.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {
void CheckIndex(int i, std::size_t count) {
  if (i < 0 || static_cast<std::size_t>(i) >= count) {
    throw std::out_of_range("vertex index " + std::to_string(i) + " out of range (" + std::to_string(count) +
                            " vertices)");
  }
}
}  // namespace

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
  CheckIndex(i, vertices_.size());
  vertex = vertices_[static_cast<std::size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
  CheckIndex(i, vertices_.size());
  vertices_[static_cast<std::size_t>(i)] = vertex;
}

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
  for (int i : {i0, i1, i2}) CheckIndex(i, vertices_.size());
  indices_.insert(indices_.end(), {i0, i1, i2});
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_) stream.push_back(vertices_[static_cast<std::size_t>(i)]);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
  if (indices.size() % 3 != 0) throw std::invalid_argument("index count must be a multiple of 3");
  for (int i : indices) CheckIndex(i, verts.size());
  const int base = CurrentVertCount();
  vertices_.insert(vertices_.end(), verts.begin(), verts.end());
  indices_.reserve(indices_.size() + indices.size());
  for (int i : indices) indices_.push_back(base + i);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& verts) {
  if (verts.size() % 3 != 0) throw std::invalid_argument("triangle stream length must be a multiple of 3");
  for (const auto& v : verts) {
    indices_.push_back(CurrentVertCount());
    vertices_.push_back(v);
  }
}

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::FillMesh(Mesh& mesh) const {
  mesh.vertices = vertices_;
  mesh.indices = indices_;
}

}  // namespace engine
