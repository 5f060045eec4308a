#pragma once
// How the layer's results reach scripts: as host values.

#include "platform/content/operation.h"
#include "platform/script/any.h"

namespace content {

// An asset as its wrapper, a list of texts as a host List, a list of
// catalogs as a host List of locators, an integer as a number (a BigInt
// beyond 2^53), a truth value as itself.
[[nodiscard]] script::Any ToAny(const Item& item);

}  // namespace content
