/*
 * Turns an event reference into a handle that scripts can keep after the notification ends.
 */
#include "src/scene_bridge/proxy.h"

PointerEventRecord ShareRecord(engine::PointerEventData& data) {
  if (auto held = data.weak_from_this().lock()) return std::static_pointer_cast<engine::PointerEventData>(held);
  // Changes made to this copy do not reach the engine's record.
  return std::make_shared<engine::PointerEventData>(data);
}
