#include "src/util/hash_md5.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/base/digest.h"
#include "platform/base/hex.h"
#include "src/util/file_stream.h"
#include "src/util/posix_file.h"
#include "src/util/text_bytes.h"
#include "src/util/util_errors.h"

namespace {

constexpr std::size_t kFileChunk = 1 << 20;

// Small enough that a block is still in the first-level cache when it is
// checked after hashing.
constexpr std::size_t kTextBlock = 16 * 1024;

void FeedMended(base::Digest& digest, std::string_view text) {
  util::ForEachTextChunk(text, [&digest](std::span<const std::uint8_t> piece) { digest.Update(piece); });
}

// The digest of the text's well-formed UTF-8 bytes. Texts almost always are
// well-formed as they stand, and checking a block before hashing it would read
// it from memory twice: so each block is hashed first and checked after, while
// it is still in cache. When a block needs mending the digest starts over,
// taking the well-formed part before the block as it stands and the text from
// there on in its mended form: a rare text is read twice so that the usual
// one is read once.
std::vector<std::uint8_t> DigestOfText(base::DigestAlgorithm algorithm, std::string_view text) {
  base::Digest digest(algorithm);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.size(), at + kTextBlock);
    // Blocks end where a character starts, so no well-formed sequence is split.
    while (end > at && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    if (end == at) end = std::min(text.size(), at + kTextBlock);
    const std::string_view block = text.substr(at, end - at);
    digest.Update(block);
    if (util::WellFormedPrefix(block) != block.size()) {
      // Everything before `at` was well-formed, so `at` starts a character.
      digest = base::Digest(algorithm);
      digest.Update(text.substr(0, at));
      FeedMended(digest, text.substr(at));
      break;
    }
    at = end;
  }
  return digest.Finish();
}

// A text digest in hexadecimal. Any failure is reported as a general one that
// keeps only the cause's message.
std::string TextDigest(base::DigestAlgorithm algorithm, std::optional<std::string_view> word, bool toUpper) {
  try {
    if (!word) throw util::ArgumentNullError("word");
    return base::ToHex(DigestOfText(algorithm, *word), toUpper ? base::HexCase::Upper : base::HexCase::Lower);
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  }
}

// Digits 8 through 23 of a 32-digit MD5 text.
std::string Middle(const std::string& hex32) { return hex32.substr(8, 16); }

// The file to digest, or nothing when there is none at the path.
std::optional<util::PosixFile> OpenExisting(std::optional<std::string_view> fileName, bool safeMode) {
  // A U+0000 ends a name for the system: no file has such a name.
  if (!fileName || fileName->empty() || util::HasNul(*fileName)) return std::nullopt;
  const std::string path(*fileName);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return std::nullopt;
  return util::PosixFile::OpenRead(path, safeMode ? util::PosixFile::Share::ReadOnly : util::PosixFile::Share::Any);
}

template <typename Sink>
void ReadAll(util::PosixFile& file, Sink&& sink) {
  std::vector<std::uint8_t> buffer(kFileChunk);
  for (std::size_t got; (got = file.Read(buffer)) > 0;) sink(std::span<const std::uint8_t>(buffer.data(), got));
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::string HashMd5::Hash_MD5_32(std::optional<std::string_view> word, bool toUpper) {
  return TextDigest(base::DigestAlgorithm::Md5, word, toUpper);
}

std::string HashMd5::Hash_MD5_16(std::optional<std::string_view> word, bool toUpper) {
  return Middle(Hash_MD5_32(word, toUpper));
}

std::string HashMd5::Hash_2_MD5_32(std::optional<std::string_view> word, bool toUpper) {
  return Hash_MD5_32(Hash_MD5_32(word, true), toUpper);
}

std::string HashMd5::Hash_2_MD5_16(std::optional<std::string_view> word, bool toUpper) {
  return Hash_MD5_16(Hash_MD5_16(word, true), toUpper);
}

std::string HashMd5::Hash_SHA_1(std::optional<std::string_view> word, bool toUpper) {
  return TextDigest(base::DigestAlgorithm::Sha1, word, toUpper);
}

std::string HashMd5::Hash_SHA_256(std::optional<std::string_view> word, bool toUpper) {
  return TextDigest(base::DigestAlgorithm::Sha256, word, toUpper);
}

std::string HashMd5::Hash_SHA_384(std::optional<std::string_view> word, bool toUpper) {
  return TextDigest(base::DigestAlgorithm::Sha384, word, toUpper);
}

std::string HashMd5::Hash_SHA_512(std::optional<std::string_view> word, bool toUpper) {
  return TextDigest(base::DigestAlgorithm::Sha512, word, toUpper);
}

std::string HashMd5::MD5File(std::optional<std::string_view> fileName, bool safeMode) {
  return HashFile(fileName, "md5", safeMode);
}

std::string HashMd5::SHA1File(std::optional<std::string_view> fileName, bool safeMode) {
  return HashFile(fileName, "sha1", safeMode);
}

std::string HashMd5::HashFile(std::optional<std::string_view> fileName, std::string_view algName, bool safeMode) {
  std::optional<util::PosixFile> file = OpenExisting(fileName, safeMode);
  if (!file) return "";
  std::optional<base::DigestAlgorithm> algorithm;
  if (SameName(algName, "md5")) algorithm = base::DigestAlgorithm::Md5;
  if (SameName(algName, "sha1")) algorithm = base::DigestAlgorithm::Sha1;
  if (!algorithm) throw std::invalid_argument("Unknown digest: " + std::string(algName));
  base::Digest digest(*algorithm);
  ReadAll(*file, [&digest](std::span<const std::uint8_t> piece) { digest.Update(piece); });
  file->Close();
  return base::ToHex(digest.Finish());
}

std::string HashMd5::Crc32File(std::optional<std::string_view> fileName, bool safeMode) {
  std::optional<util::PosixFile> file = OpenExisting(fileName, safeMode);
  if (!file) return "";
  Crc32 crc;
  ReadAll(*file, [&crc](std::span<const std::uint8_t> piece) { crc.AddBytes(piece, 0, piece.size()); });
  file->Close();
  return base::ToHex(crc.Finish());
}

std::string HashMd5::SHA256File(const std::shared_ptr<util::FileStream>& fileStream) {
  if (!fileStream) throw util::ArgumentNullError("fileStream");
  // The caller hands the stream over: it is closed on every way out.
  struct Closer {
    util::FileStream& stream;
    ~Closer() {
      try {
        stream.Close();
      } catch (const std::exception&) {
        // Nothing was written through it: a failed close loses nothing.
      }
    }
  } closer{*fileStream};
  fileStream->SetPosition(0);
  base::Digest digest(base::DigestAlgorithm::Sha256);
  std::vector<std::uint8_t> buffer(kFileChunk);
  for (std::size_t got; (got = fileStream->Read(buffer)) > 0;) digest.Update({buffer.data(), got});
  return base::ToHex(digest.Finish());
}

// CRC-32

std::shared_ptr<const HashMd5::Crc32::Table> HashMd5::Crc32::TableFor(std::uint32_t polynomial) {
  const auto build = [](std::uint32_t poly) {
    auto t = std::make_shared<Table>();
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ poly : c >> 1;
      (*t)[i] = c;
    }
    return std::shared_ptr<const Table>(std::move(t));
  };
  if (polynomial != DefaultPolynomial) return build(polynomial);
  // Built once, on first use, and kept for the life of the process.
  static const std::shared_ptr<const Table> defaultTable = build(DefaultPolynomial);
  return defaultTable;
}

std::uint32_t HashMd5::Crc32::Update(const Table& table, std::uint32_t hash, std::span<const std::uint8_t> bytes) {
  if (&table == TableFor(DefaultPolynomial).get()) {
    // zlib computes the same register for the default polynomial, many bytes
    // at a time; it conditions the register itself, hence the inversions.
    while (!bytes.empty()) {
      const auto piece = std::min<std::size_t>(bytes.size(), 1u << 30);
      hash = static_cast<std::uint32_t>(::crc32(hash ^ 0xFFFFFFFFu, bytes.data(), static_cast<uInt>(piece))) ^
             0xFFFFFFFFu;
      bytes = bytes.subspan(piece);
    }
    return hash;
  }
  for (const std::uint8_t b : bytes) hash = table[(hash ^ b) & 0xFF] ^ (hash >> 8);
  return hash;
}

HashMd5::Crc32::Crc32() : Crc32(DefaultPolynomial, DefaultSeed) {}

HashMd5::Crc32::Crc32(std::uint32_t polynomial, std::uint32_t seed)
    : hash_(seed), seed_(seed), table_(TableFor(polynomial)) {}

void HashMd5::Crc32::Initialize() { hash_ = seed_; }

void HashMd5::Crc32::AddBytes(std::span<const std::uint8_t> buffer, std::size_t start, std::size_t length) {
  if (start > buffer.size() || length > buffer.size() - start) {
    throw util::ArgumentOutOfRangeError("length", "The range is outside the buffer.");
  }
  hash_ = Update(*table_, hash_, buffer.subspan(start, length));
}

std::array<std::uint8_t, 4> HashMd5::Crc32::Finish() {
  const std::uint32_t value = hash_ ^ 0xFFFFFFFFu;
  result_ = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
             static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  hash_ = seed_;
  return result_;
}

std::uint32_t HashMd5::Crc32::Compute(std::span<const std::uint8_t> buffer) {
  return Compute(DefaultPolynomial, DefaultSeed, buffer);
}

std::uint32_t HashMd5::Crc32::Compute(std::uint32_t seed, std::span<const std::uint8_t> buffer) {
  return Compute(DefaultPolynomial, seed, buffer);
}

std::uint32_t HashMd5::Crc32::Compute(std::uint32_t polynomial, std::uint32_t seed,
                                      std::span<const std::uint8_t> buffer) {
  return Update(*TableFor(polynomial), seed, buffer) ^ 0xFFFFFFFFu;
}
