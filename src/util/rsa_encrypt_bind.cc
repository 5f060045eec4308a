#include "src/util/rsa_encrypt.h"
#include "src/util/bind_args.h"

namespace {

using util::ByteArray;
using util::NullableText;

const script::Registration kRSAEncrypt([] {
  script::Class<RSAEncrypt> cls("RSAEncrypt");
  cls.Constructor(script::New<RSAEncrypt, std::int32_t>())
      .Field("publicKey", &RSAEncrypt::publicKey)
      .Field("privateKey", &RSAEncrypt::privateKey)
      .Property("keyLength", &RSAEncrypt::keyLength)
      .Method("CreateKey", &RSAEncrypt::CreateKey);
  // Encrypt and Decrypt try the byte form first, SignData and VerifySign the text form.
  util::BytesOrText(cls, "Encrypt", [](const RSAEncrypt& rsa, const auto& source) { return rsa.Encrypt(source); });
  util::BytesOrText(cls, "Decrypt", [](const RSAEncrypt& rsa, const auto& source) { return rsa.Decrypt(source); });
  cls.Method(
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
