#pragma once
// Texts compiled into the program from platform/script/bootstrap/.

#include <cstddef>
#include <string_view>

namespace script::detail {

struct BuiltinResource {
  std::string_view path;
  std::string_view text;
};

extern const BuiltinResource kBuiltinResources[];
extern const std::size_t kBuiltinResourceCount;

}  // namespace script::detail
