/*
 * Maps the debug path of a script to the URL that debugger clients see, filled by Note and read by
 * UrlOf.
 */
#include "platform/script/debugger_urls.h"

#include "platform/base/hex.h"

namespace script {

void ScriptUrls::Note(const std::string& debugpath, const ModuleSource& source) {
  switch (source.kind) {
    case ModuleSource::Kind::kUnnamed:
      // Removes an earlier note, so that UrlOf returns nullopt again and the debug path stands.
      urls_.erase(debugpath);
      return;
    case ModuleSource::Kind::kFile:
      urls_[debugpath] = FileUrl(source.file);
      return;
    case ModuleSource::Kind::kMemory:
      urls_[debugpath] = "memory:" + debugpath;
      return;
    case ModuleSource::Kind::kBuiltin:
      urls_[debugpath] = "builtin:" + debugpath;
      return;
  }
}

std::optional<std::string> ScriptUrls::UrlOf(const std::string& name) const {
  const auto it = urls_.find(name);
  if (it == urls_.end()) return std::nullopt;
  return it->second;
}

std::string ScriptUrls::FileUrl(std::string_view absolutePath) {
  std::string url = "file://";
  for (const char c : absolutePath) {
    // Plain char may be signed, which would make bytes from 0x80 up negative in the range tests.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       std::string_view("/-._~!$&'()*+,;=:@").find(c) != std::string_view::npos;
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += base::ToHex(std::span(&byte, 1));
    }
  }
  return url;
}

}  // namespace script
