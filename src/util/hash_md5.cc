#include "src/util/hash_md5.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "src/util/file_stream.h"
#include "src/util/openssl_handles.h"
#include "src/util/posix_file.h"
#include "src/util/text_bytes.h"

namespace {

constexpr std::size_t kFileChunk = 1 << 20;

// Small enough that a block is still in the first-level cache when it is
// checked after hashing.
constexpr std::size_t kTextBlock = 16 * 1024;

void Update(EVP_MD_CTX* ctx, std::span<const std::uint8_t> bytes) {
  if (EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) != 1) util::ThrowOpenSslError("The digest failed");
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Feeds the text's well-formed UTF-8 bytes to the digest. Texts almost always
// are well-formed as they stand, and checking a block before hashing it would
// read it from memory twice: so each block is hashed first and checked after,
// while it is still in cache. A block that needs mending is taken back (the
// digest returns to its copy from before the block) and the text from there
// on is fed in its mended form.
void FeedText(EVP_MD_CTX* ctx, std::string_view text) {
  util::MdCtx before(EVP_MD_CTX_new());
  if (!before) util::ThrowOpenSslError("The digest failed");
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.size(), at + kTextBlock);
    // Blocks end where a character starts, so no well-formed sequence is split.
    while (end > at && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    if (end == at) end = std::min(text.size(), at + kTextBlock);
    const std::string_view block = text.substr(at, end - at);
    if (EVP_MD_CTX_copy_ex(before.get(), ctx) != 1) util::ThrowOpenSslError("The digest failed");
    Update(ctx, BytesOf(block));
    if (util::WellFormedPrefix(block) != block.size()) {
      // Everything before `at` was well-formed, so `at` starts a character.
      if (EVP_MD_CTX_copy_ex(ctx, before.get()) != 1) util::ThrowOpenSslError("The digest failed");
      util::ForEachTextChunk(text.substr(at), [ctx](std::span<const std::uint8_t> piece) { Update(ctx, piece); });
      return;
    }
    at = end;
  }
}

// The digest of the text's UTF-8 bytes.
std::vector<std::uint8_t> DigestText(const EVP_MD* md, std::optional<std::string_view> word) {
  try {
    if (!word) throw util::ArgumentNullError("word");
    util::MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) util::ThrowOpenSslError("The digest failed");
    FeedText(ctx.get(), *word);
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned len = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &len) != 1) util::ThrowOpenSslError("The digest failed");
    digest.resize(len);
    return digest;
  } catch (const std::exception& e) {
    // Reported as a general failure that keeps only the cause's message.
    throw std::runtime_error(e.what());
  }
}

std::string Cased(std::string hex, bool toUpper) {
  if (!toUpper) {
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
  }
  return hex;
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

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(bytes.size() * 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::string HashMd5::ByteArrayToHexString(std::span<const std::uint8_t> bytes) { return Hex(bytes); }

std::string HashMd5::Hash_MD5_32(std::optional<std::string_view> word, bool toUpper) {
  return Cased(ByteArrayToHexString(DigestText(EVP_md5(), word)), toUpper);
}

std::string HashMd5::Hash_MD5_16(std::optional<std::string_view> word, bool toUpper) {
  return Cased(Middle(Hash_MD5_32(word, true)), toUpper);
}

std::string HashMd5::Hash_2_MD5_32(std::optional<std::string_view> word, bool toUpper) {
  return Cased(Hash_MD5_32(Hash_MD5_32(word, true), true), toUpper);
}

std::string HashMd5::Hash_2_MD5_16(std::optional<std::string_view> word, bool toUpper) {
  return Cased(Hash_MD5_16(Hash_MD5_16(word, true), true), toUpper);
}

std::string HashMd5::Hash_SHA_1(std::optional<std::string_view> word, bool toUpper) {
  return Cased(ByteArrayToHexString(DigestText(EVP_sha1(), word)), toUpper);
}

std::string HashMd5::Hash_SHA_256(std::optional<std::string_view> word, bool toUpper) {
  return Cased(ByteArrayToHexString(DigestText(EVP_sha256(), word)), toUpper);
}

std::string HashMd5::Hash_SHA_384(std::optional<std::string_view> word, bool toUpper) {
  return Cased(ByteArrayToHexString(DigestText(EVP_sha384(), word)), toUpper);
}

std::string HashMd5::Hash_SHA_512(std::optional<std::string_view> word, bool toUpper) {
  return Cased(ByteArrayToHexString(DigestText(EVP_sha512(), word)), toUpper);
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
  const EVP_MD* md = SameName(algName, "md5") ? EVP_md5() : SameName(algName, "sha1") ? EVP_sha1() : nullptr;
  if (!md) throw std::invalid_argument("Unknown digest: " + std::string(algName));
  util::MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) util::ThrowOpenSslError("The digest failed");
  ReadAll(*file, [&ctx](std::span<const std::uint8_t> piece) {
    if (EVP_DigestUpdate(ctx.get(), piece.data(), piece.size()) != 1) util::ThrowOpenSslError("The digest failed");
  });
  file->Close();
  std::uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1) util::ThrowOpenSslError("The digest failed");
  return ByteArrayToHexString({digest, len});
}

std::string HashMd5::Crc32File(std::optional<std::string_view> fileName, bool safeMode) {
  std::optional<util::PosixFile> file = OpenExisting(fileName, safeMode);
  if (!file) return "";
  Crc32 crc;
  ReadAll(*file, [&crc](std::span<const std::uint8_t> piece) { crc.AddBytes(piece, 0, piece.size()); });
  file->Close();
  return ByteArrayToHexString(crc.Finish());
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
  util::MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) util::ThrowOpenSslError("The digest failed");
  std::vector<std::uint8_t> buffer(kFileChunk);
  for (std::size_t got; (got = fileStream->Read(buffer)) > 0;) {
    if (EVP_DigestUpdate(ctx.get(), buffer.data(), got) != 1) util::ThrowOpenSslError("The digest failed");
  }
  std::uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1) util::ThrowOpenSslError("The digest failed");
  return ByteArrayToHexString({digest, len});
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
