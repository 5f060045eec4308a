#pragma once
// The host's own Java classes, compiled into the program and defined in the
// JVM when it starts, so no jar has to be found at run time.

#include <cstddef>

namespace android::detail {

struct HostClass {
  const char* name;  // binary name with slashes: "host/android/HostActivity"
  const unsigned char* bytes;
  std::size_t size;
};

extern const HostClass kHostClasses[];
extern const std::size_t kHostClassCount;

}  // namespace android::detail
