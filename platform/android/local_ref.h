#pragma once
// RAII for JNI references.

#include <jni.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace android {

// A local reference deleted when it goes out of scope.
template <class T = jobject>
class LocalRef {
 public:
  LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  ~LocalRef() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
  LocalRef& operator=(LocalRef&&) = delete;
  [[nodiscard]] T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  T ref_;
};

// A global reference shared by its holders; the last one deletes it, on
// whatever thread that is (attaching it for the moment if it is not).
using GlobalRef = std::shared_ptr<std::remove_pointer_t<jobject>>;
[[nodiscard]] GlobalRef MakeGlobal(JNIEnv* env, jobject ref);

}  // namespace android
