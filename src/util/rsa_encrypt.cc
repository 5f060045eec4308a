#include "src/util/rsa_encrypt.h"

#include <openssl/err.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <climits>

#include "src/util/base64.h"
#include "src/util/rsa_key.h"
#include "src/util/text_bytes.h"

namespace {

const std::string& RequireKey(const std::optional<std::string>& text) {
  if (!text || text->empty()) throw util::CryptographicError("Invalid key");
  return *text;
}

util::PKey ParsePublic(const std::string& text) {
  return util::MakeRsaKey(util::ReadRsaKeyXml(text, util::RsaKeyPart::Public));
}

util::PKey ParsePrivate(const std::string& text) {
  const util::RsaKeyValues values = util::ReadRsaKeyXml(text, util::RsaKeyPart::PublicOrPrivate);
  if (!values.HasPrivate) throw util::CryptographicError("Missing private key to decrypt value.");
  return util::MakeRsaKey(values);
}

util::PKeyCtx CryptCtx(EVP_PKEY* key, bool encrypt) {
  util::PKeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  if (!ctx || (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    util::ThrowOpenSslError("The RSA engine could not be set up");
  }
  return ctx;
}

util::MdCtx SignCtx(EVP_PKEY* key, bool sign) {
  util::MdCtx ctx(EVP_MD_CTX_new());
  EVP_PKEY_CTX* pctx = nullptr;  // owned by ctx
  const int ok = !ctx                     ? 0
                 : sign ? EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha1(), nullptr, key)
                        : EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha1(), nullptr, key);
  if (ok != 1 || EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1) {
    util::ThrowOpenSslError("The RSA engine could not be set up");
  }
  return ctx;
}

}  // namespace

RSAEncrypt::RSAEncrypt(int keyLength) {
  if (keyLength != 512 && keyLength != 1024 && keyLength != 2048 && keyLength != 4096) {
    throw util::CryptographicError("RSAKey.Length must is 512/1024/2048/4096");
  }
  maxDecryptSize_ = keyLength / 8;
  keyLength_ = keyLength;
  maxEncryptSize_ = keyLength / 8 - 11;
}

void RSAEncrypt::CreateKey() {
  const util::PKey key = util::GenerateRsaKey(keyLength_);
  std::string newPublic = util::WriteRsaKeyXml(util::ReadRsaKey(key.get(), false, keyLength_ / 8));
  std::string newPrivate = util::WriteRsaKeyXml(util::ReadRsaKey(key.get(), true, keyLength_ / 8));
  if (privateKey) OPENSSL_cleanse(privateKey->data(), privateKey->size());
  publicKey = std::move(newPublic);
  privateKey = std::move(newPrivate);
}

util::Bytes RSAEncrypt::Encrypt(std::span<const std::uint8_t> source) const {
  return EncryptOperation(source, RequireKey(publicKey), maxEncryptSize_);
}

util::Bytes RSAEncrypt::Decrypt(std::span<const std::uint8_t> source) const {
  return DecryptOperation(source, RequireKey(privateKey), maxDecryptSize_);
}

util::Bytes RSAEncrypt::SignData(std::span<const std::uint8_t> source) const {
  return SignDataOperation(source, RequireKey(privateKey));
}

bool RSAEncrypt::VerifySign(std::span<const std::uint8_t> source, std::span<const std::uint8_t> signData) const {
  return VerifyDataOperation(source, RequireKey(publicKey), signData);
}

std::string RSAEncrypt::Encrypt(std::string_view source) const {
  const util::TextBytes bytes(source);
  return util::ToBase64(Encrypt(bytes.Span()));
}

std::string RSAEncrypt::Decrypt(std::string_view source) const {
  const util::Bytes cipher = util::FromBase64(source);
  return util::TextFromUtf8(Decrypt(std::span<const std::uint8_t>(cipher)));
}

std::string RSAEncrypt::SignData(std::string_view source) const {
  const util::TextBytes bytes(source);
  return util::ToBase64(SignData(bytes.Span()));
}

bool RSAEncrypt::VerifySign(std::string_view source, std::string_view signData) const {
  const util::TextBytes bytes(source);
  const util::Bytes signature = util::FromBase64(signData);
  return VerifySign(bytes.Span(), std::span<const std::uint8_t>(signature));
}

util::Bytes RSAEncrypt::EncryptOperation(std::span<const std::uint8_t> src, const std::string& key, int blockSize) {
  const util::PKey pkey = ParsePublic(key);
  const util::PKeyCtx ctx = CryptCtx(pkey.get(), true);
  const std::size_t block = static_cast<std::size_t>(blockSize);
  const std::size_t cipherSize = static_cast<std::size_t>(EVP_PKEY_get_size(pkey.get()));
  const std::size_t blocks = src.size() / block + (src.size() % block != 0 ? 1 : 0);
  util::RequireArrayLength(blocks > util::kMaxArrayLength / cipherSize ? SIZE_MAX : blocks * cipherSize, "source");
  util::Bytes out;
  out.reserve(blocks * cipherSize);
  for (std::size_t offset = 0; offset < src.size(); offset += block) {
    const std::size_t len = std::min(block, src.size() - offset);
    std::size_t written = cipherSize;
    const std::size_t at = out.size();
    out.resize(at + cipherSize);
    if (EVP_PKEY_encrypt(ctx.get(), out.data() + at, &written, src.data() + offset, len) != 1) {
      util::ThrowOpenSslError("The RSA engine refused to encrypt the data");
    }
    out.resize(at + written);
  }
  return out;
}

util::Bytes RSAEncrypt::DecryptOperation(std::span<const std::uint8_t> src, const std::string& key, int blockSize) {
  const util::PKey pkey = ParsePrivate(key);
  const util::PKeyCtx ctx = CryptCtx(pkey.get(), false);
  const std::size_t block = static_cast<std::size_t>(blockSize);
  const std::size_t cipherSize = static_cast<std::size_t>(EVP_PKEY_get_size(pkey.get()));
  util::Bytes out;
  for (std::size_t offset = 0; offset < src.size(); offset += block) {
    const std::size_t len = std::min(block, src.size() - offset);
    // Every block must have the key's length: a short or long block means the
    // data was cut at the wrong places, and nothing of it is returned.
    if (len != cipherSize) {
      throw util::CryptographicError("Each RSA ciphertext block must be as long as the key's modulus.");
    }
    util::SecretBytes plain{util::Bytes(cipherSize)};
    std::size_t written = cipherSize;
    if (EVP_PKEY_decrypt(ctx.get(), plain.Get().data(), &written, src.data() + offset, len) != 1) {
      util::ThrowOpenSslError("The RSA engine could not decrypt the data");
    }
    out.insert(out.end(), plain.Get().begin(), plain.Get().begin() + static_cast<std::ptrdiff_t>(written));
  }
  return out;
}

util::Bytes RSAEncrypt::SignDataOperation(std::span<const std::uint8_t> source, const std::string& key) {
  const util::PKey pkey = ParsePrivate(key);
  const util::MdCtx ctx = SignCtx(pkey.get(), true);
  std::size_t len = 0;
  if (EVP_DigestSign(ctx.get(), nullptr, &len, source.data(), source.size()) != 1) {
    util::ThrowOpenSslError("The RSA engine could not sign the data");
  }
  util::Bytes signature(len);
  if (EVP_DigestSign(ctx.get(), signature.data(), &len, source.data(), source.size()) != 1) {
    util::ThrowOpenSslError("The RSA engine could not sign the data");
  }
  signature.resize(len);
  return signature;
}

bool RSAEncrypt::VerifyDataOperation(std::span<const std::uint8_t> source, const std::string& key,
                                     std::span<const std::uint8_t> signData) {
  const util::PKey pkey = ParsePublic(key);
  const util::MdCtx ctx = SignCtx(pkey.get(), false);
  const bool valid = EVP_DigestVerify(ctx.get(), signData.data(), signData.size(), source.data(), source.size()) == 1;
  ERR_clear_error();
  return valid;
}
