#include "src/util/text_bytes.h"

#include <unicode/utf8.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace util {
namespace {

constexpr UChar32 kReplacement = 0xFFFD;
constexpr std::size_t kChunk = 64 * 1024;

// A UTF-16 surrogate written as three bytes (ED A0..BF 80..BF), or -1.
int SurrogateAt(const std::uint8_t* s, std::size_t i, std::size_t n) {
  if (i + 2 < n && s[i] == 0xED && (s[i + 1] & 0xE0) == 0xA0 && (s[i + 2] & 0xC0) == 0x80) {
    return 0xD000 | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
  }
  return -1;
}

// The next code point of a text from offset i: a surrogate pair in its
// three-byte forms joins into one code point, an unpaired one reads as U+FFFD.
UChar32 NextTextCodePoint(const std::uint8_t* s, std::size_t& i, std::size_t n) {
  const int unit = SurrogateAt(s, i, n);
  if (unit < 0) {
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, n, c);
    return c;
  }
  i += 3;
  if (unit < 0xDC00) {
    const int low = SurrogateAt(s, i, n);
    if (low >= 0xDC00) {
      i += 3;
      return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return kReplacement;
}

#if defined(__x86_64__)
// 128 bytes a step where the processor has 256-bit vectors.
__attribute__((target("avx2"))) std::size_t AsciiRunWide(const std::uint8_t* s, std::size_t n) {
  std::size_t i = 0;
  for (; i + 128 <= n; i += 128) {
    const auto* p = reinterpret_cast<const __m256i*>(s + i);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(p), _mm256_loadu_si256(p + 1)),
                                        _mm256_or_si256(_mm256_loadu_si256(p + 2), _mm256_loadu_si256(p + 3)));
    if (_mm256_movemask_epi8(any) != 0) break;
  }
  return i;
}
#endif

// Length of the leading run of ASCII bytes. Digests check every text this
// way, so the common all-ASCII case takes wide steps.
std::size_t AsciiPrefix(const std::uint8_t* s, std::size_t n) {
  std::size_t i = 0;
#if defined(__x86_64__)
  static const bool haveAvx2 = __builtin_cpu_supports("avx2");
  if (haveAvx2) i = AsciiRunWide(s, n);
  for (; i + 64 <= n; i += 64) {
    const auto* p = reinterpret_cast<const __m128i*>(s + i);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                     _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
#endif
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & kHigh) break;
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}

// Offset of the first byte that a well-formed copy would change, or n.
std::size_t FirstIllFormed(const std::uint8_t* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    i += AsciiPrefix(s + i, n - i);
    if (i == n) break;
    const std::size_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return start;
  }
  return n;
}

void Append(std::string& out, UChar32 c) {
  char buf[U8_MAX_LENGTH];
  std::size_t len = 0;
  U8_APPEND_UNSAFE(buf, len, c);
  out.append(buf, len);
}

}  // namespace

void ForEachTextChunk(std::string_view text, const std::function<void(std::span<const std::uint8_t>)>& sink) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  std::size_t run = 0;  // start of the well-formed bytes not handed over yet
  std::size_t i = 0;
  while (i < n) {
    const std::size_t limit = std::min(n, run + kChunk);
    if (i < limit) i += AsciiPrefix(s + i, limit - i);
    if (i >= limit) {
      sink({s + run, i - run});
      run = i;
      continue;
    }
    const std::size_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c >= 0) continue;
    if (start > run) sink({s + run, start - run});
    i = start;
    std::uint8_t fixed[U8_MAX_LENGTH];
    std::size_t len = 0;
    U8_APPEND_UNSAFE(fixed, len, NextTextCodePoint(s, i, n));
    sink({fixed, len});
    run = i;
  }
  if (run < n) sink({s + run, n - run});
}

TextBytes::TextBytes(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  if (FirstIllFormed(s, text.size()) == text.size()) {
    view_ = text;
    return;
  }
  fixed_.reserve(text.size() + 8);
  ForEachTextChunk(text, [this](std::span<const std::uint8_t> piece) {
    fixed_.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  });
  view_ = fixed_;
}

std::size_t WellFormedPrefix(std::string_view text) {
  return FirstIllFormed(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string TextFromUtf8(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* s = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = FirstIllFormed(s, n);
  std::string out(reinterpret_cast<const char*>(s), i);
  if (i == n) return out;
  out.reserve(n + 8);
  while (i < n) {
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, n, c);
    Append(out, c);
  }
  return out;
}

std::size_t Utf16Length(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  std::size_t units = 0;
  for (std::size_t i = 0; i < n;) {
    units += NextTextCodePoint(s, i, n) >= 0x10000 ? 2 : 1;
  }
  return units;
}

}  // namespace util
