#pragma once
// The interop's failures, as host errors.

#include <stdexcept>
#include <string>

namespace android {

// A Java exception that reached the host: "<Java class>: <message>".
class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClass, std::string message)
      : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
  [[nodiscard]] const std::string& javaClass() const { return javaClass_; }

 private:
  std::string javaClass_;
};

// A class, method or constructor that Java does not have.
class JavaLookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A call on something that is absent (no object, no user, no context).
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace android
