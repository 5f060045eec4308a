#pragma once
// A message digest fed piece by piece, over OpenSSL's EVP interface; the
// context is owned and freed with the object.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace base {

enum class DigestAlgorithm { Md5, Sha1, Sha256, Sha384, Sha512 };

// A digest that OpenSSL could not compute; the message is OpenSSL's reason
// where it gives one.
class DigestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Digest {
 public:
  explicit Digest(DigestAlgorithm algorithm);
  Digest(Digest&&) noexcept;
  Digest& operator=(Digest&&) noexcept;
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;
  ~Digest();

  void Update(std::span<const std::uint8_t> bytes);
  void Update(std::string_view bytes) {
    Update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  // The digest of everything fed; the object then starts again, empty.
  [[nodiscard]] std::vector<std::uint8_t> Finish();

  // The digest of `bytes` at once.
  [[nodiscard]] static std::vector<std::uint8_t> Of(DigestAlgorithm algorithm, std::span<const std::uint8_t> bytes);

 private:
  void Start();

  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace base
