// Fuzzes gzip decompression: the whole-buffer and the streaming readers must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "src/util/gzip_stream.h"

namespace {

// Runs each input through both readers under the same output limit and aborts when they differ.
// Rejected data becomes an empty optional, so the comparison covers failure as well as content.
// Accepted output must also survive being compressed and unpacked again.
constexpr std::uint64_t kLimit = 64 << 20;

std::optional<util::Bytes> Whole(std::span<const std::uint8_t> input) {
  try {
    return util::GzipDecompress(input, kLimit);
  } catch (const util::InvalidDataError&) {
    return std::nullopt;
  }
}

std::optional<util::Bytes> Streamed(std::span<const std::uint8_t> input) {
  util::Bytes out;
  try {
    util::GzipReader reader([&out](std::span<const std::uint8_t> p) { out.insert(out.end(), p.begin(), p.end()); },
                            13, kLimit);
    // Pieces of seven bytes split the header and trailer across Write calls, and the last piece
    // takes what is left: 16 bytes arrive as 7, 7 and 2.
    for (std::size_t at = 0; at < input.size(); at += 7) reader.Write(input.subspan(at, std::min<std::size_t>(7, input.size() - at)));
    reader.Finish();
    return out;
  } catch (const util::InvalidDataError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const std::optional<util::Bytes> whole = Whole(input);
  if (whole != Streamed(input)) std::abort();
  if (whole && util::GzipDecompress(util::GzipCompress(*whole)) != *whole) std::abort();
  return 0;
}
