/*
 * Looks up modules by exact path in a table of built-in resources and hands out copies of their
 * text.
 */
#include "platform/script/default_loader.h"

#include "platform/script/builtin_resources.h"

namespace script {

namespace {

const detail::BuiltinResource* Find(const std::string& path) {
  for (std::size_t i = 0; i < detail::kBuiltinResourceCount; ++i) {
    if (detail::kBuiltinResources[i].path == path) return &detail::kBuiltinResources[i];
  }
  return nullptr;
}

}  // namespace

bool DefaultLoader::FileExists(const std::string& filepath) { return Find(filepath) != nullptr; }

std::optional<std::string> DefaultLoader::ReadFile(const std::string& filepath, std::string& debugpath) {
  // Set before the lookup, so the caller has the path even when nothing is found.
  debugpath = filepath;
  const detail::BuiltinResource* resource = Find(filepath);
  if (!resource) return std::nullopt;
  return std::string(resource->text);
}

}  // namespace script
