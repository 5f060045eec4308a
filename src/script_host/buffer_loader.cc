/*
 * Keeps script texts in memory and serves them by path. Every lookup joins the path to the root
 * and lowers its case, so adding, finding and removing agree only while rootPath stays the same.
 */
#include "src/script_host/buffer_loader.h"

#include "src/script_host/lower_case.h"

namespace js_manager_nested {

// With root "lib" or "lib/", "a.js" becomes "lib/a.js", while "/a.js" stays as it is.
std::string BufferLoader::Combine(const std::string& filepath) const {
  if (!rootPath || rootPath->empty()) return filepath;
  if (!filepath.empty() && filepath.front() == '/') return filepath;
  if (rootPath->back() == '/') return *rootPath + filepath;
  return *rootPath + "/" + filepath;
}

std::string BufferLoader::Key(const std::string& filepath) const { return ToLowerLocale(Combine(filepath)); }

void BufferLoader::AddScript(const std::string& filepath, std::optional<std::string> script) {
  scripts_.insert_or_assign(Key(filepath), std::move(script));
}

bool BufferLoader::RemoveScript(const std::string& filepath) { return scripts_.erase(Key(filepath)) > 0; }

bool BufferLoader::FileExists(const std::string& filepath) {
  auto it = scripts_.find(Key(filepath));
  // A none or empty text counts as no file, though its entry exists and RemoveScript returns true
  // for it.
  return it != scripts_.end() && it->second && !it->second->empty();
}

std::optional<std::string> BufferLoader::ReadFile(const std::string& filepath, std::string& debugpath) {
  // Set even on a miss, and in the original case; only the lookup key is lowered.
  debugpath = Combine(filepath);
  auto it = scripts_.find(ToLowerLocale(debugpath));
  if (it == scripts_.end() || !it->second || it->second->empty()) return std::nullopt;
  return it->second;
}

void BufferLoader::Dispose() { scripts_.clear(); }

}  // namespace js_manager_nested
