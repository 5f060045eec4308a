#include "src/db/native_library.h"

#include <dlfcn.h>

namespace db_native {

NativeLibrary::NativeLibrary(std::string fileName, std::string name)
    : fileName_(std::move(fileName)), name_(std::move(name)) {}

NativeLibrary::~NativeLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* NativeLibrary::Resolve(const char* symbol) {
  void* handle = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handle_ == nullptr) {
      handle_ = dlopen(fileName_.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle_ == nullptr) {
        const char* why = dlerror();
        throw LibraryNotFoundError("Unable to load shared library '" + name_ + "' or one of its dependencies: " +
                                   (why != nullptr ? why : fileName_));
      }
    }
    handle = handle_;
  }
  void* address = dlsym(handle, symbol);
  if (address == nullptr) {
    throw EntryPointNotFoundError("Unable to find an entry point named '" + std::string(symbol) +
                                  "' in shared library '" + name_ + "'.");
  }
  return address;
}

}  // namespace db_native
