#pragma once
// Texts are UTF-8 in the host. A text handed over by the script bridge may
// carry unpaired UTF-16 surrogates in their three-byte form; the byte form of
// a text replaces each of them (and any other ill-formed sequence) by U+FFFD.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace util {

// The well-formed UTF-8 bytes of a text. Views the text itself when it is
// already well-formed, so the common case copies nothing.
class TextBytes {
 public:
  explicit TextBytes(std::string_view text);
  TextBytes(const TextBytes&) = delete;
  TextBytes& operator=(const TextBytes&) = delete;

  [[nodiscard]] std::span<const std::uint8_t> Span() const {
    return {reinterpret_cast<const std::uint8_t*>(view_.data()), view_.size()};
  }
  [[nodiscard]] std::string_view View() const { return view_; }

 private:
  std::string fixed_;
  std::string_view view_;
};

// Hands the well-formed UTF-8 bytes of a text to `sink` in order, in pieces of
// at most about 64 KiB, without copying the parts that are well-formed already.
// Lets a digest check and consume each piece while it is still in cache.
void ForEachTextChunk(std::string_view text, const std::function<void(std::span<const std::uint8_t>)>& sink);

// The length of the text's leading part that is well-formed UTF-8 as it
// stands: the whole length when its byte form needs no mending.
[[nodiscard]] std::size_t WellFormedPrefix(std::string_view text);

// The text of UTF-8 bytes; each maximal ill-formed subsequence becomes U+FFFD.
std::string TextFromUtf8(std::span<const std::uint8_t> bytes);

// The length of a text in UTF-16 code units (an unpaired surrogate counts one).
std::size_t Utf16Length(std::string_view text);

}  // namespace util
