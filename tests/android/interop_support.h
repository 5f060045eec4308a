#pragma once
// The JVM of the interop tests: the fixture jar on its class path.

#include "platform/android/jvm.h"

namespace android::test {

inline void UseFixtureJvm() {
  static const bool configured = [] {
    Jvm::Configure({INTEROP_FIXTURE_JAR, {"-Xmx128m"}});
    return true;
  }();
  (void)configured;
}

// A base of test fixtures whose members already use Java.
struct FixtureJvm {
  FixtureJvm() { UseFixtureJvm(); }
};

inline constexpr const char* kCalls = "interop.fixture.Calls";
inline constexpr const char* kListener = "interop.fixture.Calls$Listener";

}  // namespace android::test
