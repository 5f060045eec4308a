#include "src/util/rsa_encrypt.h"
#include "src/util/bind_args.h"

namespace {

using util::ByteArray;
using util::NullableText;

const script::Registration kRSAEncrypt([] {
  script::Class<RSAEncrypt>("RSAEncrypt")
      .Constructor(script::New<RSAEncrypt, std::int32_t>())
      .Field("publicKey", &RSAEncrypt::publicKey)
      .Field("privateKey", &RSAEncrypt::privateKey)
      .Property("keyLength", &RSAEncrypt::keyLength)
      .Method("CreateKey", &RSAEncrypt::CreateKey)
      // Encrypt and Decrypt try the byte form first, SignData and VerifySign the text form.
      .Method(
          "Encrypt",
          [](const RSAEncrypt& rsa, const ByteArray& source) {
            return util::NewArray(rsa.Encrypt(util::Require(source, "source")));
          },
          [](const RSAEncrypt& rsa, const std::string& source) { return rsa.Encrypt(source); })
      .Method(
          "Decrypt",
          [](const RSAEncrypt& rsa, const ByteArray& source) {
            return util::NewArray(rsa.Decrypt(util::Require(source, "source")));
          },
          [](const RSAEncrypt& rsa, const std::string& source) { return rsa.Decrypt(source); })
      .Method(
          "SignData",
          [](const RSAEncrypt& rsa, const NullableText& source) { return rsa.SignData(util::Require(source, "source")); },
          [](const RSAEncrypt& rsa, const ByteArray& source) {
            return util::NewArray(rsa.SignData(util::Require(source, "source")));
          })
      .Method(
          "VerifySign",
          [](const RSAEncrypt& rsa, const NullableText& source, const NullableText& signData) {
            return rsa.VerifySign(util::Require(source, "source"), util::Require(signData, "signData"));
          },
          [](const RSAEncrypt& rsa, const ByteArray& source, const ByteArray& signData) {
            return rsa.VerifySign(util::Require(source, "source"), util::Require(signData, "signData"));
          });
});

}  // namespace
