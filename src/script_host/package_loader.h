#pragma once
// An ordered chain of module loaders that is itself a loader: paths are
// lower-cased, loaders are asked by ascending index and the first hit wins.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/script/loader.h"

namespace js_manager_nested {

class PackageLoader : public script::ILoader, public script::IDisposable {
 public:
  struct Package {
    std::shared_ptr<script::ILoader> loader;
    int32_t index = 0;
    // Disposes the loader when it holds something to release.
    void Dispose() const;
  };

  // Refuses an absent loader with std::invalid_argument.
  void AddLoader(std::shared_ptr<script::ILoader> loader, int32_t index = 0);
  // Removes the last entry holding this very loader; it is not disposed.
  bool RemoveLoader(const std::shared_ptr<script::ILoader>& loader);

  // Loaders in chain order whose run-time type is or derives from T.
  template <typename T>
  std::vector<std::shared_ptr<T>> GetLoaders() const {
    std::vector<std::shared_ptr<T>> out;
    for (const Package& p : packages_) {
      if (auto typed = std::dynamic_pointer_cast<T>(p.loader)) out.push_back(std::move(typed));
    }
    return out;
  }
  // The same selection by a run-time predicate (used by script bindings).
  template <typename Pred>
  std::vector<std::shared_ptr<script::ILoader>> GetLoadersIf(Pred pred) const {
    std::vector<std::shared_ptr<script::ILoader>> out;
    for (const Package& p : packages_) {
      if (pred(p.loader)) out.push_back(p.loader);
    }
    return out;
  }

  bool FileExists(const std::string& filepath) override;
  std::optional<std::string> ReadFile(const std::string& filepath, std::string& debugpath) override;
  // The source as the loader that answered tells it.
  std::optional<std::string> ReadModule(const std::string& filepath, std::string& debugpath,
                                        script::ModuleSource& source) override;
  // Disposes every entry in chain order, then empties the chain (which stays usable).
  void Dispose() override;

  [[nodiscard]] const std::vector<Package>& packages() const { return packages_; }

 private:
  std::vector<Package> packages_;
};

}  // namespace js_manager_nested
