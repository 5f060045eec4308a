#include "src/util/aes_encrypt.h"
#include "src/util/bind_args.h"

namespace {

// A host byte array (or null) selects the byte form; a text the text form.
const script::Registration kAESEncrypt([] {
  script::Class<AESEncrypt> cls("AESEncrypt");
  cls.Constructor(script::New<AESEncrypt>())
      .Field("key", &AESEncrypt::key)
      .Field("iv", &AESEncrypt::iv)
      .Method("CreateKey", &AESEncrypt::CreateKey);
  util::BytesOrText(cls, "Encrypt", [](const AESEncrypt& aes, const auto& source) { return aes.Encrypt(source); });
  util::BytesOrText(cls, "Decrypt", [](const AESEncrypt& aes, const auto& source) { return aes.Decrypt(source); });
});

}  // namespace
