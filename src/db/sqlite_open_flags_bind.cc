// Script binding of SQLiteOpenFlags: the flags as numbers, combined with `|`.
#include "platform/script/bind.h"
#include "src/db/sqlite_open_flags.h"

namespace {

// Built during static initialisation, so no code here has to call the lambda by name.
const script::Registration kSQLiteOpenFlags([] {
  using F = SQLiteOpenFlags;
  // Scripts see these strings, so changing one breaks them, while an enumerator can be renamed
  // freely. A flag added to the enum needs its own line here to get a name in scripts.
  script::Enum<F>("SQLiteOpenFlags",
                  {{"ReadOnly", F::ReadOnly},
                   {"ReadWrite", F::ReadWrite},
                   {"Create", F::Create},
                   {"NoMutex", F::NoMutex},
                   {"FullMutex", F::FullMutex},
                   {"SharedCache", F::SharedCache},
                   {"PrivateCache", F::PrivateCache},
                   {"ProtectionComplete", F::ProtectionComplete},
                   {"ProtectionCompleteUnlessOpen", F::ProtectionCompleteUnlessOpen},
                   {"ProtectionCompleteUntilFirstUserAuthentication",
                    F::ProtectionCompleteUntilFirstUserAuthentication},
                   {"ProtectionNone", F::ProtectionNone}});
});

}  // namespace
