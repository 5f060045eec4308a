// Fuzzes module paths through the loader chain: a script held in memory
// under any path is found again through the chain under that path and under
// its ASCII upper-case form (the chain lower-cases paths), the chain's
// FileExists and ReadFile agree, and nothing outside the chain is found.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "src/script_host/buffer_loader.h"
#include "src/script_host/file_loader.h"
#include "src/script_host/package_loader.h"
#include "tests/fuzz_check.h"

using fuzz::Check;

namespace {

using js_manager_nested::BufferLoader;
using js_manager_nested::FileLoader;
using js_manager_nested::PackageLoader;

std::string AsciiUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  auto rooted = std::make_shared<BufferLoader>();
  rooted->rootPath = "Bundle/Scripts";
  auto plain = std::make_shared<BufferLoader>();
  PackageLoader chain;
  chain.AddLoader(std::make_shared<FileLoader>(), 0);
  chain.AddLoader(plain, 1);
  chain.AddLoader(rooted, 2);

  // Nothing is held yet: only a real file could answer.
  std::string debug;
  bool exists = false;
  try {
    exists = chain.FileExists(path);
    Check(exists == chain.ReadFile(path, debug).has_value());
  } catch (const std::runtime_error&) {
    return 0;  // a real file that cannot be read is refused, as it should be
  }

  const std::string held = "module.exports = 1;";
  rooted->AddScript(path, held);
  for (const std::string& asked : {path, AsciiUpper(path)}) {
    Check(chain.FileExists(asked));
    const auto found = chain.ReadFile(asked, debug);
    Check(found.has_value());
    if (!exists) Check(*found == held && !debug.empty());
  }
  Check(rooted->RemoveScript(path));
  Check(chain.FileExists(path) == exists);
  chain.Dispose();
  return 0;
}
