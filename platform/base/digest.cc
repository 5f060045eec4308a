#include "platform/base/digest.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <string>

namespace base {

struct Digest::Context {
  struct Free {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> ctx;
  const EVP_MD* md = nullptr;
  // Set again on the first use after a Finish, not in it: a digest made for
  // one text is dropped after its Finish, and setting up costs as much as
  // hashing a short text.
  bool started = false;
};

namespace {

const EVP_MD* Algorithm(DigestAlgorithm algorithm) {
  switch (algorithm) {
    case DigestAlgorithm::Md5: return EVP_md5();
    case DigestAlgorithm::Sha1: return EVP_sha1();
    case DigestAlgorithm::Sha256: return EVP_sha256();
    case DigestAlgorithm::Sha384: return EVP_sha384();
    case DigestAlgorithm::Sha512: return EVP_sha512();
  }
  return nullptr;
}

// OpenSSL's newest reason, its error queue cleared so nothing leaks into the next call.
[[noreturn]] void Fail() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  const char* reason = code != 0 ? ERR_reason_error_string(code) : nullptr;
  throw DigestError(reason ? std::string("The digest failed: ") + reason : "The digest failed");
}

}  // namespace

Digest::Digest(DigestAlgorithm algorithm) : context_(std::make_unique<Context>()) {
  context_->md = Algorithm(algorithm);
  context_->ctx.reset(EVP_MD_CTX_new());
  if (!context_->md || !context_->ctx) Fail();
  Start();
}

void Digest::Start() {
  if (EVP_DigestInit_ex(context_->ctx.get(), context_->md, nullptr) != 1) Fail();
  context_->started = true;
}

Digest::Digest(Digest&&) noexcept = default;
Digest& Digest::operator=(Digest&&) noexcept = default;
Digest::~Digest() = default;

void Digest::Update(std::span<const std::uint8_t> bytes) {
  if (!context_->started) Start();
  if (EVP_DigestUpdate(context_->ctx.get(), bytes.data(), bytes.size()) != 1) Fail();
}

std::vector<std::uint8_t> Digest::Finish() {
  if (!context_->started) Start();
  std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned length = 0;
  context_->started = false;
  if (EVP_DigestFinal_ex(context_->ctx.get(), out.data(), &length) != 1) Fail();
  out.resize(length);
  return out;
}

std::vector<std::uint8_t> Digest::Of(DigestAlgorithm algorithm, std::span<const std::uint8_t> bytes) {
  Digest digest(algorithm);
  digest.Update(bytes);
  return digest.Finish();
}

}  // namespace base
