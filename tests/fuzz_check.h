#pragma once
// What a fuzz target's property checks call: a broken property aborts, so
// that libFuzzer keeps the input that broke it.

#include <cstdlib>

namespace fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace fuzz
