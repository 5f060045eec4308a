/*
 * Assembles a triangle mesh as two parallel lists, vertices and the indices that refer to them.
 * Entry points that take indices from a caller check them before touching either list, so a
 * rejected call leaves the mesh as it was. Readers can therefore look up vertices by stored index
 * without checking again.
 */
#include "platform/engine/vertex_helper.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
[[noreturn]] void ThrowOutOfRange(int i, std::size_t count) {
  throw std::out_of_range("vertex index " + std::to_string(i) + " out of range (" + std::to_string(count) +
                          " vertices)");
}
void CheckIndices(const std::vector<int>& indices, std::size_t count) {
  if (indices.size() % 3 != 0) throw std::invalid_argument("index count must be a multiple of 3");
  // A negative index is a large unsigned one, so the largest finds both
  // kinds. Eight independent lanes, so the scan is not one long chain of
  // dependent steps (and the compiler can use vector maxima).
  std::array<unsigned, 8> lanes{};
  const int* p = indices.data();
  const std::size_t n = indices.size();
  std::size_t k = 0;
  for (; k + lanes.size() <= n; k += lanes.size()) {
    for (std::size_t j = 0; j < lanes.size(); ++j) lanes[j] = std::max(lanes[j], static_cast<unsigned>(p[k + j]));
  }
  // Takes the tail that does not fill all eight lanes: with 12 indices the loop above handles 0 to
  // 7 and this one 8 to 11.
  for (; k < n; ++k) lanes[0] = std::max(lanes[0], static_cast<unsigned>(p[k]));
  const unsigned largest = *std::max_element(lanes.begin(), lanes.end());
  if (n > 0 && largest >= count) [[unlikely]] {
    // Reached only when some index is bad; this second pass finds the first offender for the
    // message. With 4 vertices and indices 0, 1, -1, the -1 scans as 4294967295, and the exception
    // names -1.
    for (int i : indices) {
      if (i < 0 || static_cast<std::size_t>(i) >= count) ThrowOutOfRange(i, count);
    }
  }
}
}  // namespace

void VertexHelper::ThrowOutOfRange(int i) const { ::engine::ThrowOutOfRange(i, vertices_.size()); }

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
  // All three are checked before the insert, so a bad corner never leaves part of a triangle
  // behind.
  for (int i : {i0, i1, i2}) CheckIndex(i);
  indices_.insert(indices_.end(), {i0, i1, i2});
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_) stream.push_back(vertices_[static_cast<std::size_t>(i)]);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
  CheckIndices(indices, verts.size());
  // Must be read before the insert below, while it still equals the index of the first new vertex.
  // With 4 vertices present, a relative index 2 is stored as 6.
  const int base = CurrentVertCount();
  vertices_.insert(vertices_.end(), verts.begin(), verts.end());
  indices_.reserve(indices_.size() + indices.size());
  for (int i : indices) indices_.push_back(base + i);
}

void VertexHelper::SwapMesh(std::vector<UIVertex>& verts, std::vector<int>& indices) {
  CheckIndices(indices, verts.size());
  vertices_.swap(verts);
  indices_.swap(indices);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& verts) {
  if (verts.size() % 3 != 0) throw std::invalid_argument("triangle stream length must be a multiple of 3");
  for (const auto& v : verts) {
    // The count before the push is the index the next vertex will get, so corners are never shared
    // here.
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
