#include "src/util/aes_encrypt.h"
#include "src/util/bind_args.h"

namespace {

using util::ByteArray;
using util::NullableText;

const script::Registration kAESEncrypt([] {
  script::Class<AESEncrypt>("AESEncrypt")
      .Constructor(script::New<AESEncrypt>())
      .Field("key", &AESEncrypt::key)
      .Field("iv", &AESEncrypt::iv)
      .Method("CreateKey", &AESEncrypt::CreateKey)
      // A host byte array (or null) selects the byte form; a text the text form.
      .Method(
          "Encrypt",
          [](const AESEncrypt& aes, const ByteArray& source) {
            return util::NewArray(aes.Encrypt(util::Require(source, "source")));
          },
          [](const AESEncrypt& aes, const std::string& source) { return aes.Encrypt(source); })
      .Method(
          "Decrypt",
          [](const AESEncrypt& aes, const ByteArray& source) {
            return util::NewArray(aes.Decrypt(util::Require(source, "source")));
          },
          [](const AESEncrypt& aes, const std::string& source) { return aes.Decrypt(source); });
});

}  // namespace
