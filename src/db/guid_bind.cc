// Script binding of Guid: made from its text form, or all zero.
#include "platform/script/bind.h"
#include "src/db/guid.h"

namespace {

const script::Registration kGuid([] {
  script::Class<Guid>("Guid")
      .Constructor([] { return Guid(); }, [](const std::string& text) { return Guid::Parse(text); })
      .Method("ToString", &Guid::ToString);
});

}  // namespace
