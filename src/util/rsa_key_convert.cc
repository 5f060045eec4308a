/*
 * Each conversion decodes its input into an OpenSSL key object and encodes that object in the
 * other form, so the key is where the XML and DER codecs meet. Nothing is caught here: errors
 * thrown by the helpers reach the caller unchanged.
 */
#include "src/util/rsa_key_convert.h"

#include "src/util/base64.h"
#include "src/util/rsa_key.h"

std::string RSAKeyConvert::RSAPrivateKeyJava2DotNet(std::string_view privateKey) {
  const util::SecretBytes der(util::FromBase64(privateKey));
  const util::PKey key = util::DecodePrivateKeyInfo(der.Get());
  // The width is left at 0, so the XML carries every integer at its minimal length, without left
  // padding.
  return util::WriteRsaKeyXml(util::ReadRsaKey(key.get(), true));
}

std::string RSAKeyConvert::RSAPrivateKeyDotNet2Java(std::string_view privateKey) {
  const util::PKey key = util::MakeRsaKey(util::ReadRsaKeyXml(privateKey, util::RsaKeyPart::Private));
  const util::SecretBytes der = util::EncodePrivateKeyInfo(key.get());
  return util::ToBase64(der.Get());
}

std::string RSAKeyConvert::RSAPublicKeyJava2DotNet(std::string_view publicKey) {
  const util::PKey key = util::DecodeSubjectPublicKeyInfo(util::FromBase64(publicKey));
  return util::WriteRsaKeyXml(util::ReadRsaKey(key.get(), false));
}

std::string RSAKeyConvert::RSAPublicKeyDotNet2Java(std::string_view publicKey) {
  const util::PKey key = util::MakeRsaKey(util::ReadRsaKeyXml(publicKey, util::RsaKeyPart::Public));
  return util::ToBase64(util::EncodeSubjectPublicKeyInfo(key.get()));
}
