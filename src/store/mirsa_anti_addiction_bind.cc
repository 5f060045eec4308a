// MirsaAntiAddiction as scripts see it: four static operations.
// UnionTarvolmListenerProxy stays hidden.

#include <optional>
#include <string>

#include "platform/script/bind.h"
#include "src/store/mirsa_anti_addiction.h"

namespace {

using Text = std::optional<std::string>;
using Settings = std::shared_ptr<script::Hashtable>;

// A function pointer carries no default arguments, so each length of Init gets its own lambda. The
// shorter forms pass null settings or an empty callback, and Init stores what it is given: a later
// Init without a callback drops the one an earlier Init set.
const script::Registration kMirsaAntiAddiction([] {
  script::Class<MirsaAntiAddiction>("MirsaAntiAddiction")
      .StaticMethod(
          "Init", [](const Text& gameId) { MirsaAntiAddiction::Init(gameId); },
          [](const Text& gameId, const Settings& settings) { MirsaAntiAddiction::Init(gameId, settings); },
          [](const Text& gameId, const Settings& settings, MirsaAntiAddiction::Callback callback) {
            MirsaAntiAddiction::Init(gameId, settings, std::move(callback));
          })
      .StaticMethod("Startup", &MirsaAntiAddiction::Startup)
      .StaticMethod("Logout", &MirsaAntiAddiction::Logout)
      .StaticMethod("GetUser", &MirsaAntiAddiction::GetUser);
});

}  // namespace
