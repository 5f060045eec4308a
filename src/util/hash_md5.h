#pragma once
// Hexadecimal digests of texts (MD5 in four forms, SHA-1/256/384/512) and of
// files (MD5, SHA-1, CRC-32, SHA-256 of an open stream).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace util {
class FileStream;
}  // namespace util

class HashMd5 {
 public:
  HashMd5() = delete;

  // Text digests of the UTF-8 bytes of `word`; uppercase unless toUpper is false.
  // An absent word fails with a general exception carrying the cause's message.
  static std::string Hash_MD5_32(std::optional<std::string_view> word, bool toUpper = true);
  static std::string Hash_MD5_16(std::optional<std::string_view> word, bool toUpper = true);
  static std::string Hash_2_MD5_32(std::optional<std::string_view> word, bool toUpper = true);
  static std::string Hash_2_MD5_16(std::optional<std::string_view> word, bool toUpper = true);
  static std::string Hash_SHA_1(std::optional<std::string_view> word, bool toUpper = true);
  static std::string Hash_SHA_256(std::optional<std::string_view> word, bool toUpper = true);
  static std::string Hash_SHA_384(std::optional<std::string_view> word, bool toUpper = true);
  static std::string Hash_SHA_512(std::optional<std::string_view> word, bool toUpper = true);

  // Uppercase digests of a file's content, or "" when no file exists there.
  // safeMode refuses the file while another holder has it locked exclusively.
  static std::string MD5File(std::optional<std::string_view> fileName, bool safeMode = false);
  static std::string SHA1File(std::optional<std::string_view> fileName, bool safeMode = false);
  static std::string Crc32File(std::optional<std::string_view> fileName, bool safeMode = false);

  // SHA-256 of the whole stream from position 0, in uppercase hex; closes
  // the stream, whether the digest succeeds or fails. An absent or closed
  // stream fails, and so does one that cannot seek.
  static std::string SHA256File(const std::shared_ptr<util::FileStream>& fileStream);

  // Incremental CRC-32 with a 256-entry table, a byte at a time (zlib's
  // faster routine for the default polynomial, same register). Used by
  // Crc32File; not bound for scripts.
  class Crc32 {
   public:
    static constexpr std::uint32_t DefaultPolynomial = 0xEDB88320u;
    static constexpr std::uint32_t DefaultSeed = 0xFFFFFFFFu;

    Crc32();
    Crc32(std::uint32_t polynomial, std::uint32_t seed);

    void Initialize();
    // Adds `length` bytes of `buffer` from index `start`; a range outside the buffer fails.
    void AddBytes(std::span<const std::uint8_t> buffer, std::size_t start, std::size_t length);
    // The CRC, most significant byte first; the register starts afresh.
    std::array<std::uint8_t, 4> Finish();
    [[nodiscard]] const std::array<std::uint8_t, 4>& Result() const { return result_; }

    static std::uint32_t Compute(std::span<const std::uint8_t> buffer);
    static std::uint32_t Compute(std::uint32_t seed, std::span<const std::uint8_t> buffer);
    static std::uint32_t Compute(std::uint32_t polynomial, std::uint32_t seed, std::span<const std::uint8_t> buffer);

   private:
    using Table = std::array<std::uint32_t, 256>;
    static std::shared_ptr<const Table> TableFor(std::uint32_t polynomial);
    static std::uint32_t Update(const Table& table, std::uint32_t hash, std::span<const std::uint8_t> bytes);

    std::uint32_t hash_;
    std::uint32_t seed_;
    std::shared_ptr<const Table> table_;
    std::array<std::uint8_t, 4> result_{};
  };

 private:
  static std::string HashFile(std::optional<std::string_view> fileName, std::string_view algName, bool safeMode);
};
