#include "src/script_host/package_loader.h"

#include <algorithm>
#include <stdexcept>

#include "src/script_host/lower_case.h"

namespace js_manager_nested {

void PackageLoader::Package::Dispose() const {
  if (auto disposable = std::dynamic_pointer_cast<script::IDisposable>(loader)) disposable->Dispose();
}

void PackageLoader::AddLoader(std::shared_ptr<script::ILoader> loader, int32_t index) {
  if (!loader) throw std::invalid_argument("AddLoader: loader must not be null");
  packages_.push_back(Package{std::move(loader), index});
  std::stable_sort(packages_.begin(), packages_.end(),
                   [](const Package& a, const Package& b) { return a.index < b.index; });
}

bool PackageLoader::RemoveLoader(const std::shared_ptr<script::ILoader>& loader) {
  for (auto it = packages_.rbegin(); it != packages_.rend(); ++it) {
    if (it->loader == loader) {
      packages_.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

bool PackageLoader::FileExists(const std::string& filepath) {
  const std::string lowered = ToLowerLocale(filepath);
  // Iterate over a copy: a loader may change the chain while it is asked.
  const std::vector<Package> snapshot = packages_;
  for (const Package& p : snapshot) {
    if (p.loader->FileExists(lowered)) return true;
  }
  return false;
}

std::optional<std::string> PackageLoader::ReadFile(const std::string& filepath, std::string& debugpath) {
  script::ModuleSource ignored;
  return ReadModule(filepath, debugpath, ignored);
}

std::optional<std::string> PackageLoader::ReadModule(const std::string& filepath, std::string& debugpath,
                                                     script::ModuleSource& source) {
  const std::string lowered = ToLowerLocale(filepath);
  const std::vector<Package> snapshot = packages_;
  for (const Package& p : snapshot) {
    std::optional<std::string> text = p.loader->ReadModule(lowered, debugpath, source);
    if (text && !text->empty()) return text;
  }
  debugpath = lowered;
  source = {};
  return std::nullopt;
}

void PackageLoader::Dispose() {
  for (const Package& p : std::vector<Package>(packages_)) p.Dispose();
  packages_.clear();
}

}  // namespace js_manager_nested
