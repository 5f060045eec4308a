#pragma once
// One shared instance of a plain class, created on first request.
//
//   class LogManager : public Singleton<LogManager> { ... };
//   Singleton<LogManager>::GetInstance()->...;

#include <memory>

template <typename T>
class Singleton {
 public:
  virtual ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // The stored instance, or null; never creates one.
  static std::shared_ptr<T> Instance() { return instance_; }

  // Stores the new instance before Init, so an Init that throws leaves it
  // stored and later calls return it without calling Init again.
  static std::shared_ptr<T> GetInstance() {
    if (!instance_) {
      instance_ = std::make_shared<T>();
      instance_->Init();
    }
    return instance_;
  }

  // A Release that throws leaves the instance stored.
  static void ReleaseInstance() {
    if (!instance_) return;
    instance_->Release();
    instance_.reset();
  }

  virtual void Release() {}
  virtual void Init() {}

 protected:
  Singleton() = default;

  static inline std::shared_ptr<T> instance_;
};
