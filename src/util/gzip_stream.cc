/*
 * Drives zlib's deflate and inflate in loops that feed input in pieces and make new output room
 * whenever the old is full. The streaming classes reuse one output chunk and pass it to the sink,
 * while the whole-buffer functions grow the result itself. Both decompressors share InflateAll and
 * differ in the callback that makes room. Whether the data stopped inside a member is carried
 * between its calls and judged only after the last piece.
 */
#include "src/util/gzip_stream.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>

#include "src/util/util_errors.h"

namespace util {
namespace {

constexpr int kGzipWindow = 15 + 16;  // 32 KiB window, gzip wrapper
// zlib counts available bytes in a uInt, so longer spans are handed over in pieces of at most this
// size.
constexpr std::size_t kMaxAvail = UINT_MAX;

[[noreturn]] void TooLarge(std::uint64_t limit = kMaxGzipOutput) {
  throw InvalidDataError("The gzip output would exceed " + std::to_string(limit) + " bytes.");
}

[[noreturn]] void Corrupt(const z_stream& zs) {
  throw InvalidDataError(std::string("The gzip data is corrupt: ") + (zs.msg ? zs.msg : "invalid data") + ".");
}

[[noreturn]] void Truncated() { throw InvalidDataError("The gzip data is truncated."); }

void InitDeflate(z_stream& zs) {
  const int rc = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY);
  if (rc == Z_MEM_ERROR) throw std::bad_alloc();
  if (rc != Z_OK) throw InvalidDataError("The gzip compressor could not be set up.");
}

void InitInflate(z_stream& zs) {
  const int rc = inflateInit2(&zs, kGzipWindow);
  if (rc == Z_MEM_ERROR) throw std::bad_alloc();
  if (rc != Z_OK) throw InvalidDataError("The gzip decompressor could not be set up.");
}

// Declared only after the init call has succeeded, so the stream's memory is released on every way
// out, a throw included.
struct DeflateEnd {
  z_stream* zs;
  ~DeflateEnd() { deflateEnd(zs); }
};
struct InflateEnd {
  z_stream* zs;
  ~InflateEnd() { inflateEnd(zs); }
};

// Inflates all of `zs`'s pending input, calling `room` whenever the output is
// full. Returns whether the data ends at the end of a member.
template <typename Room>
bool InflateAll(z_stream& zs, bool& inMember, Room&& room) {
  for (;;) {
    // Room comes first, since inflate may still hold decoded bytes after taking the last input.
    if (zs.avail_out == 0) room();
    if (zs.avail_in == 0 && !inMember) return true;
    const uInt inBefore = zs.avail_in;
    const uInt outBefore = zs.avail_out;
    // Set before the call, so even one byte of a header counts as an unfinished member.
    inMember = true;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      inMember = false;
      // A member that ends exactly with the input is not reset here. If another piece follows,
      // inflate reports Z_STREAM_END again at once, now with input left, and the reset below
      // starts the next member.
      if (zs.avail_in == 0) return true;
      if (inflateReset(&zs) != Z_OK) Corrupt(zs);
      continue;
    }
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR) Corrupt(zs);
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    // Z_OK or Z_BUF_ERROR: stop once neither more input nor more room helps.
    if (zs.avail_out != 0 && (zs.avail_in == 0 || (zs.avail_in == inBefore && zs.avail_out == outBefore))) {
      return false;
    }
  }
}

}  // namespace

GzipWriter::GzipWriter(ByteSink sink, std::size_t outputChunk) : sink_(std::move(sink)), out_(outputChunk) {
  InitDeflate(zs_);
}

GzipWriter::~GzipWriter() { deflateEnd(&zs_); }

void GzipWriter::Run(int flush) {
  for (;;) {
    zs_.next_out = out_.data();
    zs_.avail_out = static_cast<uInt>(out_.size());
    const int rc = deflate(&zs_, flush);
    if (rc == Z_STREAM_ERROR) throw InvalidDataError("The gzip compressor failed.");
    const std::size_t produced = out_.size() - zs_.avail_out;
    // The sink must use or copy the bytes during the call, because the next pass overwrites the
    // chunk.
    if (produced > 0) sink_({out_.data(), produced});
    // Finishing takes as many passes as zlib needs to report the end. Otherwise a completely
    // filled chunk means more output may be waiting, so only unused room with no input left ends
    // the loop.
    if (flush == Z_FINISH ? rc == Z_STREAM_END : (zs_.avail_out != 0 && zs_.avail_in == 0)) return;
  }
}

void GzipWriter::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::size_t len = std::min(bytes.size(), kMaxAvail);
    zs_.next_in = const_cast<Bytef*>(bytes.data());
    zs_.avail_in = static_cast<uInt>(len);
    Run(Z_NO_FLUSH);
    bytes = bytes.subspan(len);
  }
}

// Needed even when nothing was written, which gives a valid empty member. The destructor only
// frees memory, so without this call the output has no trailer.
void GzipWriter::Finish() {
  zs_.next_in = nullptr;
  zs_.avail_in = 0;
  Run(Z_FINISH);
}

GzipReader::GzipReader(ByteSink sink, std::size_t outputChunk, std::uint64_t maxOutput)
    : sink_(std::move(sink)), out_(outputChunk), maxOutput_(maxOutput) {
  InitInflate(zs_);
  // The room is set up now because the flush in Write counts everything but avail_out as produced:
  // starting from 0, it would pass on a whole chunk that inflate never filled.
  zs_.next_out = out_.data();
  zs_.avail_out = static_cast<uInt>(out_.size());
}

GzipReader::~GzipReader() { inflateEnd(&zs_); }

void GzipReader::Write(std::span<const std::uint8_t> bytes) {
  const auto flush = [this] {
    const std::size_t produced = out_.size() - zs_.avail_out;
    total_ += produced;
    // Checked before the sink is called: with a limit of 10 and 8 bytes delivered, a piece of 5
    // makes 13 and fails, and the sink keeps just the 8.
    if (total_ > maxOutput_) TooLarge(maxOutput_);
    if (produced > 0) sink_({out_.data(), produced});
    zs_.next_out = out_.data();
    zs_.avail_out = static_cast<uInt>(out_.size());
  };
  sawInput_ = sawInput_ || !bytes.empty();
  while (!bytes.empty()) {
    const std::size_t len = std::min(bytes.size(), kMaxAvail);
    zs_.next_in = const_cast<Bytef*>(bytes.data());
    zs_.avail_in = static_cast<uInt>(len);
    InflateAll(zs_, inMember_, flush);
    bytes = bytes.subspan(len);
  }
  // Hands over the partly filled chunk too, so Finish has no output left to deliver.
  flush();
}

void GzipReader::Finish() {
  if (inMember_ || !sawInput_) Truncated();
}

Bytes GzipCompress(std::span<const std::uint8_t> data) {
  z_stream zs{};
  InitDeflate(zs);
  const DeflateEnd end{&zs};
  Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())));
  std::size_t written = 0;
  std::size_t consumed = 0;
  for (;;) {
    const std::size_t inLen = std::min(data.size() - consumed, kMaxAvail);
    zs.next_in = const_cast<Bytef*>(data.data() + consumed);
    zs.avail_in = static_cast<uInt>(inLen);
    // The deflateBound size normally suffices; otherwise the buffer grows by half plus 64, from
    // 100 to 214 bytes. next_out is set anew on each pass because growing can move the buffer.
    if (written == out.size()) out.resize(out.size() + (out.size() >> 1) + 64);
    const std::size_t outLen = std::min(out.size() - written, kMaxAvail);
    zs.next_out = out.data() + written;
    zs.avail_out = static_cast<uInt>(outLen);
    // True at once for empty data, which still makes a member. Once true it stays true, since the
    // remaining input only shrinks, so Z_FINISH is never followed by Z_NO_FLUSH.
    const bool last = consumed + inLen == data.size();
    const int rc = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) throw InvalidDataError("The gzip compressor failed.");
    consumed += inLen - zs.avail_in;
    written += outLen - zs.avail_out;
    if (written > kMaxGzipOutput) TooLarge();
    if (rc == Z_STREAM_END) break;
  }
  out.resize(written);
  out.shrink_to_fit();  // see GzipDecompress
  return out;
}

Bytes GzipDecompress(std::span<const std::uint8_t> data, std::uint64_t maxOutput) {
  if (data.empty()) Truncated();
  const std::size_t limit = static_cast<std::size_t>(std::min(maxOutput, kMaxGzipOutput));
  z_stream zs{};
  InitInflate(zs);
  const InflateEnd end{&zs};
  // Grows by doubling from a guess, up to one byte past the limit so that
  // output of exactly the limit is told apart from more.
  const std::size_t roomLimit = limit + 1;
  // For 1,000 input bytes the guess of 4,000 is raised to 65,536; with a limit of 100 it is cut to
  // 101.
  Bytes out(std::min<std::size_t>(std::max<std::size_t>(data.size() * 4, 1 << 16), roomLimit));
  std::size_t written = 0;
  const auto room = [&] {
    // Called only when the buffer is full, so its old size is where writing goes on.
    written = out.size();
    if (written >= roomLimit) TooLarge(limit);
    out.resize(std::min<std::size_t>(out.size() * 2, roomLimit));
    zs.next_out = out.data() + written;
    zs.avail_out = static_cast<uInt>(out.size() - written);
  };
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  bool inMember = false;
  std::size_t consumed = 0;
  while (consumed < data.size()) {
    const std::size_t inLen = std::min(data.size() - consumed, kMaxAvail);
    zs.next_in = const_cast<Bytef*>(data.data() + consumed);
    zs.avail_in = static_cast<uInt>(inLen);
    InflateAll(zs, inMember, room);
    consumed += inLen;
  }
  if (inMember) Truncated();
  // Taken from next_out, as the variable holds only the size at the last growth.
  written = static_cast<std::size_t>(zs.next_out - out.data());
  // Catches output that fills the extra byte just as the data ends, when InflateAll returns
  // without asking for room again.
  if (written > limit) TooLarge(limit);
  out.resize(written);
  // The result may stay long in a script's hands, where V8 sees only its
  // small wrapper: it keeps its bytes, not the 64 KiB or more inflated into.
  out.shrink_to_fit();
  return out;
}

}  // namespace util
