#pragma once

namespace script::detail {

// Queues the bridge's own classes once; every environment's creation calls it.
void RegisterBridgeClasses();

}  // namespace script::detail
