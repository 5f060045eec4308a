// MD5, SHA-256, CRC-32, gzip and gunzip through the data-utility helpers and
// through OpenSSL and zlib directly, on one 64 MiB buffer and on many 1 KiB
// buffers. After the runs it prints each helper's throughput as a share of the
// direct call's (the goal on the large buffer is at least 97%).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/base/hex.h"
#include "src/util/compress_util.h"
#include "src/util/hash_md5.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// 67,108,864 bytes, which still fits the 32-bit lengths zlib takes, so the casts to uInt further
// down lose nothing.
constexpr std::size_t kLarge = 64 << 20;
constexpr std::size_t kSmall = 1024;
// 4096 buffers of 1 KiB make 4 MiB per iteration, so per-call setup, paid 4096 times, weighs far
// more here than on the large buffer.
constexpr std::size_t kSmallCount = 4096;

// Text-like ASCII: a realistic input for text digests and for gzip.
std::string MakeText(std::size_t n, unsigned seed) {
  static const char* const kWords[] = {"lorem ", "ipsum ", "dolor ", "sit ", "amet, ", "consectetur ", "adipiscing ",
                                       "elit. ", "sed ", "do\n", "eiusmod ", "tempor "};
  // A fixed seed and plain modulo picks, rather than a library distribution, give the same text on
  // every run.
  std::mt19937 gen(seed);
  std::string out;
  // The loop can start a last round at n - 1 characters and add a 12-character word and a 5-digit
  // number, ending at n + 16, so the string never reallocates.
  out.reserve(n + 16);
  while (out.size() < n) {
    out += kWords[gen() % 12];
    if (gen() % 5 == 0) out += std::to_string(gen() % 100000);
  }
  // Cuts the overshoot to exactly n, possibly in the middle of a word or number.
  out.resize(n);
  return out;
}

// Built on the first call and shared by reference afterwards, so helper and direct runs read the
// same memory.
const std::string& LargeText() {
  static const std::string text = MakeText(kLarge, 1);
  return text;
}
const Bytes& LargeBytes() {
  static const Bytes bytes(LargeText().begin(), LargeText().end());
  return bytes;
}
const std::vector<std::string>& SmallTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    // Seeds run from 2 to 4097, apart from the large text's 1, so the buffers don't repeat one
    // text.
    for (std::size_t i = 0; i < kSmallCount; ++i) v.push_back(MakeText(kSmall, static_cast<unsigned>(i + 2)));
    return v;
  }();
  return texts;
}
const std::vector<Bytes>& SmallBytes() {
  static const std::vector<Bytes> bytes = [] {
    std::vector<Bytes> v;
    for (const auto& t : SmallTexts()) v.emplace_back(t.begin(), t.end());
    return v;
  }();
  return bytes;
}

// Direct calls, written as a caller of the libraries would write them, over
// the same memory the helpers read.

const std::uint8_t* TextData(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// EVP_Digest sets len to the digest's real size, 16 bytes for MD5 and 32 for SHA-256, and only
// that part of the array is turned into hex.
std::string DirectHex(const EVP_MD* md, const std::uint8_t* data, std::size_t n) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  EVP_Digest(data, n, digest, &len, md, nullptr);
  return base::ToHex({digest, len});
}

Bytes DirectGzip(const Bytes& in) {
  z_stream zs{};
  // Adding 16 to the window bits 15 selects a gzip header and trailer instead of the zlib ones.
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound depends on the stream's settings, so it comes after the init. With this much room
  // a single Z_FINISH call can write the whole stream.
  Bytes out(deflateBound(&zs, in.size()));
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

Bytes DirectGunzip(const Bytes& in) {
  z_stream zs{};
  inflateInit2(&zs, 15 + 16);
  // Starts at four times the packed size but no less than 64 KiB, so a packed 1 KiB text unpacks
  // in one pass.
  Bytes out(std::max<std::size_t>(in.size() * 4, 1 << 16));
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  for (;;) {
    // resize may move the buffer, so the output pointer is worked out again each round from
    // total_out. A full 64 KiB buffer grows to 128 KiB and writing resumes at offset 65536; zlib
    // advances the input side itself.
    zs.next_out = out.data() + zs.total_out;
    zs.avail_out = static_cast<uInt>(out.size() - zs.total_out);
    if (inflate(&zs, Z_NO_FLUSH) == Z_STREAM_END) break;
    out.resize(out.size() * 2);
  }
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return out;
}

const Bytes& LargeGzip() {
  // Packed by the direct call, so both gunzip sides read the same stream whatever the helper's
  // compressor produces.
  static const Bytes packed = DirectGzip(LargeBytes());
  return packed;
}
const std::vector<Bytes>& SmallGzips() {
  static const std::vector<Bytes> packed = [] {
    std::vector<Bytes> v;
    for (const auto& b : SmallBytes()) v.push_back(DirectGzip(b));
    return v;
  }();
  return packed;
}

using Body = std::function<void()>;

void Register(const std::string& name, std::size_t bytesPerIteration, Body body, bool large) {
  // The lambda keeps its own copy of body, because the benchmark runs after Register has returned.
  auto* b = benchmark::RegisterBenchmark(name.c_str(), [body, bytesPerIteration](benchmark::State& state) {
    for (auto _ : state) body();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerIteration));
  });
  b->UseRealTime()->Unit(benchmark::kMillisecond);
  // Large runs repeat five times and report aggregates, from which Keep takes the median; small
  // ones keep the default repetition count.
  if (large) b->Repetitions(5)->ReportAggregatesOnly(true);
}

void RegisterAll() {
  // PrintRatios finds partners by the endings /helper and /direct and spots large runs by /64MiB/,
  // so these names must change together with it.
  const auto pair = [](const std::string& op, Body helperLarge, Body directLarge, Body helperSmall, Body directSmall,
                       std::size_t largeBytes, std::size_t smallBytes) {
    Register(op + "/64MiB/helper", largeBytes, std::move(helperLarge), true);
    Register(op + "/64MiB/direct", largeBytes, std::move(directLarge), true);
    Register(op + "/4096x1KiB/helper", smallBytes, std::move(helperSmall), false);
    Register(op + "/4096x1KiB/direct", smallBytes, std::move(directSmall), false);
  };
  const std::size_t small = kSmall * kSmallCount;

  pair("MD5",
       [] { benchmark::DoNotOptimize(HashMd5::Hash_MD5_32(LargeText())); },
       [] { benchmark::DoNotOptimize(DirectHex(EVP_md5(), TextData(LargeText()), kLarge)); },
       [] { for (const auto& t : SmallTexts()) benchmark::DoNotOptimize(HashMd5::Hash_MD5_32(t)); },
       [] { for (const auto& t : SmallTexts()) benchmark::DoNotOptimize(DirectHex(EVP_md5(), TextData(t), t.size())); },
       kLarge, small);
  pair("SHA256",
       [] { benchmark::DoNotOptimize(HashMd5::Hash_SHA_256(LargeText())); },
       [] { benchmark::DoNotOptimize(DirectHex(EVP_sha256(), TextData(LargeText()), kLarge)); },
       [] { for (const auto& t : SmallTexts()) benchmark::DoNotOptimize(HashMd5::Hash_SHA_256(t)); },
       [] {
         for (const auto& t : SmallTexts()) benchmark::DoNotOptimize(DirectHex(EVP_sha256(), TextData(t), t.size()));
       },
       kLarge, small);
  pair("CRC32",
       [] { benchmark::DoNotOptimize(HashMd5::Crc32::Compute(LargeBytes())); },
       [] { benchmark::DoNotOptimize(crc32(0, LargeBytes().data(), static_cast<uInt>(kLarge))); },
       [] { for (const auto& b : SmallBytes()) benchmark::DoNotOptimize(HashMd5::Crc32::Compute(b)); },
       [] { for (const auto& b : SmallBytes()) benchmark::DoNotOptimize(crc32(0, b.data(), static_cast<uInt>(b.size()))); },
       kLarge, small);
  pair("gzip",
       [] { benchmark::DoNotOptimize(CompressUtil::Compress(LargeBytes())); },
       [] { benchmark::DoNotOptimize(DirectGzip(LargeBytes())); },
       [] { for (const auto& b : SmallBytes()) benchmark::DoNotOptimize(CompressUtil::Compress(b)); },
       [] { for (const auto& b : SmallBytes()) benchmark::DoNotOptimize(DirectGzip(b)); },
       kLarge, small);
  // The byte counts are those of the unpacked data, so gunzip rates measure output, not packed
  // input.
  pair("gunzip",
       [] { benchmark::DoNotOptimize(CompressUtil::Decompress(LargeGzip())); },
       [] { benchmark::DoNotOptimize(DirectGunzip(LargeGzip())); },
       [] { for (const auto& g : SmallGzips()) benchmark::DoNotOptimize(CompressUtil::Decompress(g)); },
       [] { for (const auto& g : SmallGzips()) benchmark::DoNotOptimize(DirectGunzip(g)); },
       kLarge, small);
}

// The median time of each benchmark (or its only run), helper against direct.
class HelperRatios : public bench::RatioReporter {
 public:
  void PrintRatios() const override {
    std::printf("\nhelper throughput as a share of the direct call (medians of 5 runs on 64 MiB):\n");
    for (const auto& [name, helper] : kept()) {
      const auto cut = name.rfind("/helper");
      // Accepts only names that end in /helper: in MD5/64MiB/helper cut is 9, and 9 + 7 is the
      // full length, 16.
      if (cut == std::string::npos || cut + 7 != name.size()) continue;
      const double* direct = Find(name.substr(0, cut) + "/direct");
      if (direct == nullptr || helper <= 0) continue;
      // Kept values are times for equal work, so throughput share is direct over helper: 50 ms
      // against 52 ms gives 96.2%, which on a large run earns the note.
      const double share = *direct / helper * 100.0;
      const bool large = name.find("/64MiB/") != std::string::npos;
      std::printf("  %-24s %6.1f%%%s\n", name.substr(0, cut).c_str(), share,
                  large && share < 97.0 ? "  (below the 97% goal)" : "");
    }
  }

 protected:
  std::optional<double> Keep(const Run& run) const override {
    if (run.error_occurred) return std::nullopt;
    // Of the aggregates only the median counts, not the mean or deviation. A plain run counts only
    // when it isn't one of several repetitions, so a single repetition can't stand in for the
    // median.
    const bool use = run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1;
    if (!use) return std::nullopt;
    return run.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  HelperRatios reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOff, [] {
    // Registering touches no input, since the bodies fetch theirs when run. The two calls after it
    // build the texts and byte copies too, as each gzip set is made from them.
    RegisterAll();
    // Build the inputs before timing anything.
    (void)LargeGzip();
    (void)SmallGzips();
  });
}
