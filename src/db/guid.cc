#include "src/db/guid.h"

#include "platform/base/hex.h"
#include "src/db/db_errors.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Guid Guid::Parse(std::string_view text) {
  std::string_view s = text;
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  std::array<uint8_t, 16> bytes{};
  bool ok = s.size() == 36;
  size_t b = 0;
  for (size_t i = 0; ok && i < s.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      ok = s[i] == '-';
      ++i;
      continue;
    }
    const int hi = HexValue(s[i]);
    const int lo = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
    ok = hi >= 0 && lo >= 0;
    if (ok) bytes[b++] = static_cast<uint8_t>(hi << 4 | lo);
    i += 2;
  }
  if (!ok || b != 16) {
    throw FormatError("Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx): '" +
                      std::string(text) + "'");
  }
  return Guid(bytes);
}

std::string Guid::ToString() const {
  std::string out = base::ToHex(bytes_, base::HexCase::Lower);
  for (const std::size_t dash : {8, 13, 18, 23}) out.insert(dash, 1, '-');
  return out;
}
