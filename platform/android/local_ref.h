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
  // Hands the reference to the caller, who deletes it.
  [[nodiscard]] T release() { return std::exchange(ref_, nullptr); }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  T ref_;
};

// A global reference with one owner, which deletes it on whatever thread
// that is (attaching it for the moment if it is not). Copying makes a new
// global reference to the same object.
class OwnedGlobalRef {
 public:
  OwnedGlobalRef() = default;
  // A new global reference to `ref` (null stays null).
  OwnedGlobalRef(JNIEnv* env, jobject ref);
  ~OwnedGlobalRef() { Release(); }
  OwnedGlobalRef(const OwnedGlobalRef& other);
  OwnedGlobalRef& operator=(const OwnedGlobalRef& other);
  OwnedGlobalRef(OwnedGlobalRef&& other) noexcept
      : vm_(other.vm_), ref_(std::exchange(other.ref_, nullptr)) {}
  OwnedGlobalRef& operator=(OwnedGlobalRef&& other) noexcept {
    if (this != &other) {
      Release();
      vm_ = other.vm_;
      ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
  }
  [[nodiscard]] jobject get() const { return ref_; }

 private:
  void Release() noexcept;

  JavaVM* vm_ = nullptr;
  jobject ref_ = nullptr;
};

// A global reference shared by its holders; the last one deletes it, on
// whatever thread that is (attaching it for the moment if it is not).
using GlobalRef = std::shared_ptr<std::remove_pointer_t<jobject>>;
[[nodiscard]] GlobalRef MakeGlobal(JNIEnv* env, jobject ref);

}  // namespace android
