#pragma once
// A shared library loaded by name on first use, and entry points resolved
// lazily from it. A failed load or lookup stores nothing, so the next call
// tries again.

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

namespace db_native {

// The library itself could not be loaded.
class LibraryNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The library is there but does not export the entry point.
class EntryPointNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NativeLibrary {
 public:
  // `fileName` is what the loader looks for; `name` is used in messages.
  NativeLibrary(std::string fileName, std::string name);
  ~NativeLibrary();
  NativeLibrary(const NativeLibrary&) = delete;
  NativeLibrary& operator=(const NativeLibrary&) = delete;

  // The address of `symbol`; raises LibraryNotFoundError or EntryPointNotFoundError.
  [[nodiscard]] void* Resolve(const char* symbol);

 private:
  std::string fileName_;
  std::string name_;
  std::mutex mutex_;
  void* handle_ = nullptr;
};

// One entry point of a library, resolved at its first successful call.
template <typename Fn>
class EntryPoint {
 public:
  constexpr EntryPoint(NativeLibrary& (*library)(), const char* symbol) : library_(library), symbol_(symbol) {}

  [[nodiscard]] Fn* Get() {
    Fn* fn = slot_.load(std::memory_order_acquire);
    if (fn == nullptr) {
      fn = reinterpret_cast<Fn*>(library_().Resolve(symbol_));
      slot_.store(fn, std::memory_order_release);
    }
    return fn;
  }

 private:
  NativeLibrary& (*library_)();
  const char* symbol_;
  std::atomic<Fn*> slot_{nullptr};
};

}  // namespace db_native
