/*
 * Converts between bytes and strict Base64 through OpenSSL's block calls. Decoding checks length,
 * padding and alphabet itself first, because EVP_DecodeBlock tolerates surrounding white space and
 * counts padding as data.
 */
#include "src/util/base64.h"

#include <openssl/evp.h>

#include <array>

namespace util {
namespace {

// OpenSSL's block calls take int lengths; large inputs go through in slices
// that keep whole 3-byte groups (encoding) and 4-character groups (decoding).
constexpr std::size_t kEncodeSlice = 3 * (1 << 20);
constexpr std::size_t kDecodeSlice = 4 * (1 << 20);

// "=" is left out, so padding anywhere but in the counted final places is refused like a foreign
// character.
constexpr std::array<bool, 256> AlphabetTable() {
  std::array<bool, 256> table{};
  for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = 'a'; c <= 'z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = true;
  table['+'] = table['/'] = true;
  return table;
}
constexpr std::array<bool, 256> kAlphabet = AlphabetTable();

[[noreturn]] void Refuse() {
  throw Base64FormatError(
      "The input is not a valid Base64 string: it has a character outside the Base64 alphabet, white space, "
      "or missing or misplaced padding.");
}

}  // namespace

std::string ToBase64(std::span<const std::uint8_t> bytes) {
  // Each started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8. The NUL
  // that EVP_EncodeBlock adds after a slice is overwritten by the next slice, and the last one
  // lands on the string's own terminator.
  std::string out((bytes.size() + 2) / 3 * 4, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  for (std::size_t at = 0; at < bytes.size(); at += kEncodeSlice) {
    const std::size_t len = std::min(kEncodeSlice, bytes.size() - at);
    dst += EVP_EncodeBlock(dst, bytes.data() + at, static_cast<int>(len));
  }
  return out;
}

Bytes FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) Refuse();
  std::size_t padding = 0;
  // At most 2 are counted, so "T===" fails the alphabet check at its second character.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    if (!kAlphabet[static_cast<unsigned char>(text[i])]) Refuse();
  }
  Bytes out(text.size() / 4 * 3);
  auto* dst = out.data();
  for (std::size_t at = 0; at < text.size(); at += kDecodeSlice) {
    const std::size_t len = std::min(kDecodeSlice, text.size() - at);
    const int written =
        EVP_DecodeBlock(dst, reinterpret_cast<const unsigned char*>(text.data() + at), static_cast<int>(len));
    if (written < 0) Refuse();
    dst += written;
  }
  // Padding was decoded as zero bytes: "TQ==" fills 3 bytes, of which 1 is kept.
  out.resize(out.size() - padding);
  return out;
}

}  // namespace util
