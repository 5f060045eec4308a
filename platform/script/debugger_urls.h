#pragma once
// What the debugger calls each script of an environment. Stack traces show a
// module's debug path ("main.js"); a DevTools client sees a module read from
// disk under its file's URL (file:///game/main.js), which is where editors set
// their breakpoints, and a module held in memory or built into the host under
// a name that no file shares ("memory:app/update.js", "builtin:bridge/require.js").
// Scripts whose loader says nothing of their source keep their debug path.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/script/loader.h"

namespace script {

class ScriptUrls {
 public:
  // The script compiled under `debugpath` came from `source`; the last note
  // for a debug path wins.
  void Note(const std::string& debugpath, const ModuleSource& source);
  // The URL a debugger sees for the script named `name`, or nullopt when the
  // name is its URL.
  [[nodiscard]] std::optional<std::string> UrlOf(const std::string& name) const;

  // file:// and the absolute path, percent-encoded as URL paths are.
  [[nodiscard]] static std::string FileUrl(std::string_view absolutePath);

 private:
  std::unordered_map<std::string, std::string> urls_;
};

}  // namespace script
