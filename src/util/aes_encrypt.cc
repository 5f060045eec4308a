/*
 * Encrypts and decrypts bytes or text with AES-128-CBC, and can draw its own random key and IV.
 * The text forms convert their input and result around the byte forms, which check the stored pair
 * and leave the cipher work in both directions to Operation. Zero padding is added on encryption
 * and stays on after decryption, so a caller who needs the exact length must keep it separately.
 */
#include "src/util/aes_encrypt.h"

#include <openssl/rand.h>

#include <algorithm>

#include "src/util/base64.h"
#include "src/util/openssl_handles.h"
#include "src/util/text_bytes.h"

namespace {

constexpr std::size_t kBlock = 16;
// EVP update calls take int lengths; large inputs go through in whole-block slices.
constexpr std::size_t kSlice = std::size_t{1} << 30;

// Counts UTF-16 units, not bytes: sixteen "é" pass here yet make 32 UTF-8 bytes. Operation then
// takes the first 16 of those bytes as a key, but refuses all 32 as an IV.
bool ValidKeyText(const std::optional<std::string>& text) { return text && util::Utf16Length(*text) == 16; }

}  // namespace

void AESEncrypt::CreateKey() {
  // Both texts are drawn before either member changes, so a failing generator throws with the old
  // pair intact. The old characters are wiped first, since assigning alone need not erase them.
  std::string newIv = GenRandomString(16);
  std::string newKey = GenRandomString(16);
  if (iv) OPENSSL_cleanse(iv->data(), iv->size());
  if (key) OPENSSL_cleanse(key->data(), key->size());
  iv = std::move(newIv);
  key = std::move(newKey);
}

std::string AESEncrypt::GenRandomString(int length) {
  // Rejection sampling: bytes at or above the largest multiple of 62 are
  // drawn again, so every character of the alphabet is equally likely.
  constexpr unsigned kAlphabet = sourceString.size();
  // 256 / 62 is 4, so the limit is 248: bytes 248 to 255 are skipped, and byte 247 gives 247 % 62
  // = 61, the last character.
  constexpr unsigned kLimit = 256 / kAlphabet * kAlphabet;
  std::string out;
  // A negative length would become a huge size here, so it counts as zero and the result is empty.
  out.reserve(static_cast<std::size_t>(std::max(length, 0)));
  util::SecretBytes pool{util::Bytes(64)};
  while (static_cast<int>(out.size()) < length) {
    if (RAND_bytes(pool.Get().data(), static_cast<int>(pool.Get().size())) != 1) {
      util::ThrowOpenSslError("The random generator failed");
    }
    for (const std::uint8_t b : pool.Get()) {
      if (b >= kLimit) continue;
      out.push_back(sourceString[b % kAlphabet]);
      if (static_cast<int>(out.size()) == length) break;
    }
  }
  return out;
}

void AESEncrypt::RequireKey() const {
  if (!ValidKeyText(key) || !ValidKeyText(iv)) throw util::CryptographicError("Invalid key");
}

util::Bytes AESEncrypt::Encrypt(std::span<const std::uint8_t> source) const {
  RequireKey();
  return Operation(source, *key, *iv, true);
}

util::Bytes AESEncrypt::Decrypt(std::span<const std::uint8_t> source) const {
  RequireKey();
  return Operation(source, *key, *iv, false);
}

std::string AESEncrypt::Encrypt(std::string_view source) const {
  const util::TextBytes bytes(source);
  return util::ToBase64(Encrypt(bytes.Span()));
}

std::string AESEncrypt::Decrypt(std::string_view source) const {
  const util::Bytes cipher = util::FromBase64(source);
  return util::TextFromUtf8(Decrypt(std::span<const std::uint8_t>(cipher)));
}

util::Bytes AESEncrypt::Operation(std::span<const std::uint8_t> src, const std::string& key, const std::string& iv,
                                  bool isEncrypt) {
  util::SecretBytes keyBytes;
  {
    const util::TextBytes text(key);
    const auto span = text.Span().first(std::min<std::size_t>(text.Span().size(), kBlock));
    keyBytes.Get().assign(span.begin(), span.end());
  }
  util::SecretBytes ivBytes;
  {
    const util::TextBytes text(iv);
    ivBytes.Get().assign(text.Span().begin(), text.Span().end());
  }
  if (ivBytes.Get().size() != kBlock) {
    throw util::CryptographicError(
        "Specified initialization vector (IV) does not match the block size for this algorithm.");
  }
  if (!isEncrypt && src.size() % kBlock != 0) {
    throw util::CryptographicError("Length of the data to decrypt is invalid.");
  }

  util::CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, keyBytes.Get().data(),
                                ivBytes.Get().data(), isEncrypt ? 1 : 0) != 1) {
    util::ThrowOpenSslError("The cipher could not be set up");
  }
  // Zero padding is done here; the cipher itself never pads or unpads.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);

  // Rounds up to whole blocks: 20 bytes give 32, 32 stay 32, and empty input gives empty output,
  // with no extra block.
  const std::size_t padded = (src.size() + kBlock - 1) / kBlock * kBlock;
  util::RequireArrayLength(padded, "source");
  util::Bytes out(padded);
  std::size_t done = 0;
  const std::size_t whole = src.size() / kBlock * kBlock;
  while (done < whole) {
    const std::size_t len = std::min(kSlice, whole - done);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data() + done, &written, src.data() + done, static_cast<int>(len)) != 1) {
      util::ThrowOpenSslError("The cipher failed");
    }
    done += static_cast<std::size_t>(written);
  }
  // Reached only when encrypting, as decryption has already refused partial blocks. Of 20 bytes,
  // the last 4 go in here, followed by 12 zeros.
  if (whole < src.size()) {
    std::uint8_t last[kBlock] = {};
    std::copy(src.begin() + static_cast<std::ptrdiff_t>(whole), src.end(), last);
    int written = 0;
    const int ok = EVP_CipherUpdate(ctx.get(), out.data() + done, &written, last, kBlock);
    // The block holds the end of the plaintext, so it is wiped before the test below, which may
    // throw.
    OPENSSL_cleanse(last, sizeof last);
    if (ok != 1) util::ThrowOpenSslError("The cipher failed");
    done += static_cast<std::size_t>(written);
  }
  int tail = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + done, &tail) != 1) util::ThrowOpenSslError("The cipher failed");
  return out;
}
