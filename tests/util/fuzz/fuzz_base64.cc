// Fuzzes strict Base64 decoding, and the byte forms of texts beside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "src/util/base64.h"
#include "src/util/text_bytes.h"
#include "tests/fuzz_check.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const util::Bytes decoded = util::FromBase64(text);
    const std::size_t padding = size == 0 ? 0 : text[size - 1] != '=' ? 0 : text[size - 2] == '=' ? 2 : 1;
    Check(decoded.size() == size / 4 * 3 - padding);
    Check(util::FromBase64(util::ToBase64(decoded)) == decoded);
  } catch (const util::Base64FormatError&) {
  }

  // Both ways of forming the bytes of a text agree, and the result is well-formed.
  const util::TextBytes whole(text);
  std::string pieces;
  util::ForEachTextChunk(text, [&pieces](std::span<const std::uint8_t> p) { pieces.append(p.begin(), p.end()); });
  Check(pieces == whole.View());
  Check(util::TextFromUtf8(whole.Span()) == whole.View());
  return 0;
}
