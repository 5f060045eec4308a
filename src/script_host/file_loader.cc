/*
 * Turns a path into module text: a read checks that a regular file is there, takes its bytes and
 * passes them to a decoder that strips any byte-order mark and returns UTF-8. ReadModule builds on
 * ReadFile and adds the file's resolved path as the module's source. An absent file comes back as
 * nullopt, while a base::FileError is turned into a runtime_error naming the path.
 */
#include "src/script_host/file_loader.h"

#include <unicode/unistr.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/base/file_io.h"

namespace js_manager_nested {
namespace {

// The length is passed in because two of the marks contain zero bytes, where a C string comparison
// would stop; the size test keeps memcmp inside s.
bool StartsWith(const std::string& s, const char* prefix, size_t n) {
  return s.size() >= n && std::memcmp(s.data(), prefix, n) == 0;
}

std::string Decode(const std::string& bytes) {
  struct Bom {
    const char* mark;
    size_t size;
    const char* codepage;
  };
  // Longest marks first: the UTF-32LE mark begins with the UTF-16LE one.
  static constexpr Bom kBoms[] = {
      {"\xFF\xFE\x00\x00", 4, "UTF-32LE"}, {"\x00\x00\xFE\xFF", 4, "UTF-32BE"},
      {"\xEF\xBB\xBF", 3, nullptr},        {"\xFF\xFE", 2, "UTF-16LE"},
      {"\xFE\xFF", 2, "UTF-16BE"},
  };
  // For FF FE 41 00 the UTF-32LE mark fails on its third byte, the two-byte UTF-16LE mark matches,
  // and the remaining 41 00 becomes "A".
  for (const Bom& bom : kBoms) {
    if (!StartsWith(bytes, bom.mark, bom.size)) continue;
    if (!bom.codepage) return bytes.substr(bom.size);
    icu::UnicodeString text(bytes.data() + bom.size, static_cast<int32_t>(bytes.size() - bom.size), bom.codepage);
    std::string out;
    text.toUTF8String(out);
    return out;
  }
  return bytes;
}

}  // namespace

bool FileLoader::FileExists(const std::string& filepath) {
  std::error_code ec;
  // The error_code overload makes a failed status query read as false instead of throwing.
  return !filepath.empty() && std::filesystem::is_regular_file(filepath, ec);
}

std::optional<std::string> FileLoader::ReadFile(const std::string& filepath, std::string& debugpath) {
  debugpath = filepath;
  if (!FileExists(filepath)) return std::nullopt;
  try {
    // Gone since it was seen: as if it had never been there.
    const std::optional<std::string> bytes = base::ReadWholeIfExists(filepath);
    if (!bytes) return std::nullopt;
    return Decode(*bytes);
  } catch (const base::FileError& e) {
    throw std::runtime_error("Could not read file " + filepath + ": " + std::strerror(e.Code()));
  }
}

std::optional<std::string> FileLoader::ReadModule(const std::string& filepath, std::string& debugpath,
                                                  script::ModuleSource& source) {
  std::optional<std::string> text = ReadFile(filepath, debugpath);
  // Cleared before the absent case returns, so the caller does not keep the source of an earlier
  // module.
  source = {};
  if (!text) return text;
  std::error_code ec;
  std::filesystem::path file = std::filesystem::canonical(filepath, ec);
  // canonical needs an existing file; if it fails, the path is still made absolute and its dots
  // removed, but links stay unresolved.
  if (ec) file = std::filesystem::absolute(filepath, ec).lexically_normal();
  source = {script::ModuleSource::Kind::kFile, file.string()};
  return text;
}

}  // namespace js_manager_nested
