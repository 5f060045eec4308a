#pragma once
// Converts RSA keys between the XML key-value form and Base64 DER:
// PKCS#8 PrivateKeyInfo for private keys, SubjectPublicKeyInfo for public keys.

#include <string>
#include <string_view>

class RSAKeyConvert {
 public:
  RSAKeyConvert() = delete;

  static std::string RSAPrivateKeyJava2DotNet(std::string_view privateKey);
  static std::string RSAPrivateKeyDotNet2Java(std::string_view privateKey);
  static std::string RSAPublicKeyJava2DotNet(std::string_view publicKey);
  static std::string RSAPublicKeyDotNet2Java(std::string_view publicKey);
};
