/*
 * Searches the base edges depth first, adjusting the pointer at each upcast, and returns the first
 * path that reaches the target.
 */
#include "platform/script/host_ref.h"

#include "platform/script/class_info.h"

namespace script::detail {

void* CastToBase(void* ptr, const ClassInfo* from, const ClassInfo* target) {
  if (from == target) return ptr;
  if (!ptr || !from) return nullptr;
  for (const BaseEdge& edge : from->bases) {
    if (void* up = CastTo(edge.upcast(ptr), edge.base, target)) return up;
  }
  return nullptr;
}

}  // namespace script::detail
