#pragma once
// The process's one Java virtual machine, created on first use (a program
// that never touches Java starts none). Threads attach on first use and
// detach when they end.
//
// Signals: the JVM runs with -Xrs, so it leaves the termination and dump
// signals to the host; it keeps its own SIGSEGV/SIGBUS handling (implicit
// null checks, safepoints), which it chains to a handler installed before it.

#include <jni.h>

#include <string>
#include <vector>

namespace android {

struct JvmOptions {
  // Class path of the JVM; empty: $HOST_JAVA_CLASS_PATH, else $CLASSPATH, else ".".
  std::string classPath;
  // Further JVM options ("-Xmx256m").
  std::vector<std::string> options;
};

class Jvm {
 public:
  // Takes effect only before the JVM starts; returns whether it did.
  static bool Configure(JvmOptions options);
  // This thread's JNI environment, starting the JVM and attaching the thread
  // as needed. Throws std::runtime_error when the JVM cannot start (and
  // again on every later call: a process gets one attempt).
  static JNIEnv* Env();
  [[nodiscard]] static bool Started();
  // The class path the JVM started with (or would start with).
  [[nodiscard]] static std::string ClassPath();
};

}  // namespace android
