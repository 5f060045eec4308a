#pragma once
// AES-128-CBC with zero padding under a key and an IV held as 16-character texts.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/util/byte_array.h"

class AESEncrypt {
 public:
  // Absent until a script sets them or calls CreateKey; valid at 16 UTF-16 code units each.
  std::optional<std::string> key;
  std::optional<std::string> iv;

  // Draws a new iv, then a new key, from the 62-character alphabet.
  void CreateKey();

  // Ciphertext, the input zero-padded to whole blocks.
  [[nodiscard]] util::Bytes Encrypt(std::span<const std::uint8_t> source) const;
  // Base64 of the ciphertext of the text's UTF-8 bytes.
  [[nodiscard]] std::string Encrypt(std::string_view source) const;
  // Plaintext with its padding still on.
  [[nodiscard]] util::Bytes Decrypt(std::span<const std::uint8_t> source) const;
  // The UTF-8 text of the plaintext of Base64 ciphertext.
  [[nodiscard]] std::string Decrypt(std::string_view source) const;

  // Overload helpers so that byte vectors and texts pick the right form.
  [[nodiscard]] util::Bytes Encrypt(const util::Bytes& source) const { return Encrypt(std::span(source)); }
  [[nodiscard]] std::string Encrypt(const std::string& source) const { return Encrypt(std::string_view(source)); }
  [[nodiscard]] std::string Encrypt(const char* source) const { return Encrypt(std::string_view(source)); }
  [[nodiscard]] util::Bytes Decrypt(const util::Bytes& source) const { return Decrypt(std::span(source)); }
  [[nodiscard]] std::string Decrypt(const std::string& source) const { return Decrypt(std::string_view(source)); }
  [[nodiscard]] std::string Decrypt(const char* source) const { return Decrypt(std::string_view(source)); }

 private:
  static constexpr std::string_view sourceString = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

  void RequireKey() const;
  static util::Bytes Operation(std::span<const std::uint8_t> src, const std::string& key, const std::string& iv,
                               bool isEncrypt);
  static std::string GenRandomString(int length);
};
