// The SDK glue's user record as scripts see it: read-only accessors; only
// the store driver makes one.

#include "platform/android/sdk_glue.h"
#include "platform/script/bind.h"

namespace {

const script::Registration kUnionTarvolmUser([] {
  using android::UnionTarvolmUser;
  script::Class<UnionTarvolmUser>("UnionTarvolmUser")
      .Method("getUserId", [](const UnionTarvolmUser& u) { return u.getUserId(); })
      .Method("getNick", [](const UnionTarvolmUser& u) { return u.getNick(); })
      .Method("getType", [](const UnionTarvolmUser& u) { return u.getType(); })
      .Method("getAccessToken", [](const UnionTarvolmUser& u) { return u.getAccessToken(); });
});

}  // namespace
