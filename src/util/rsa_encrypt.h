#pragma once
// RSA with PKCS#1 v1.5: block-wise encryption of any length, SHA-1
// signatures, and key pairs in the XML key-value form.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/util/byte_array.h"

class RSAEncrypt {
 public:
  // Throws "RSAKey.Length must is 512/1024/2048/4096" for any other size.
  explicit RSAEncrypt(int keyLength);

  // XML key-value texts; a private-key text also serves as the public key.
  std::optional<std::string> publicKey;
  std::optional<std::string> privateKey;

  [[nodiscard]] int keyLength() const { return keyLength_; }

  // Generates a pair of keyLength bits (exponent 65537) on the calling thread.
  void CreateKey();

  [[nodiscard]] util::Bytes Encrypt(std::span<const std::uint8_t> source) const;
  [[nodiscard]] std::string Encrypt(std::string_view source) const;
  [[nodiscard]] util::Bytes Decrypt(std::span<const std::uint8_t> source) const;
  [[nodiscard]] std::string Decrypt(std::string_view source) const;
  [[nodiscard]] util::Bytes SignData(std::span<const std::uint8_t> source) const;
  [[nodiscard]] std::string SignData(std::string_view source) const;
  // False for any signature that does not verify, however malformed.
  [[nodiscard]] bool VerifySign(std::span<const std::uint8_t> source, std::span<const std::uint8_t> signData) const;
  [[nodiscard]] bool VerifySign(std::string_view source, std::string_view signData) const;

  // Overload helpers so that byte vectors and texts pick the right form.
  [[nodiscard]] util::Bytes Encrypt(const util::Bytes& s) const { return Encrypt(std::span(s)); }
  [[nodiscard]] std::string Encrypt(const std::string& s) const { return Encrypt(std::string_view(s)); }
  [[nodiscard]] std::string Encrypt(const char* s) const { return Encrypt(std::string_view(s)); }
  [[nodiscard]] util::Bytes Decrypt(const util::Bytes& s) const { return Decrypt(std::span(s)); }
  [[nodiscard]] std::string Decrypt(const std::string& s) const { return Decrypt(std::string_view(s)); }
  [[nodiscard]] std::string Decrypt(const char* s) const { return Decrypt(std::string_view(s)); }
  [[nodiscard]] util::Bytes SignData(const util::Bytes& s) const { return SignData(std::span(s)); }
  [[nodiscard]] std::string SignData(const std::string& s) const { return SignData(std::string_view(s)); }
  [[nodiscard]] std::string SignData(const char* s) const { return SignData(std::string_view(s)); }
  [[nodiscard]] bool VerifySign(const util::Bytes& s, const util::Bytes& sig) const {
    return VerifySign(std::span(s), std::span(sig));
  }
  [[nodiscard]] bool VerifySign(const std::string& s, const std::string& sig) const {
    return VerifySign(std::string_view(s), std::string_view(sig));
  }

 private:
  static util::Bytes EncryptOperation(std::span<const std::uint8_t> src, const std::string& key, int blockSize);
  static util::Bytes DecryptOperation(std::span<const std::uint8_t> src, const std::string& key, int blockSize);
  static util::Bytes SignDataOperation(std::span<const std::uint8_t> source, const std::string& key);
  static bool VerifyDataOperation(std::span<const std::uint8_t> source, const std::string& key,
                                  std::span<const std::uint8_t> signData);

  int keyLength_;
  int maxEncryptSize_;
  int maxDecryptSize_;
};
