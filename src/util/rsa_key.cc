#include "src/util/rsa_key.h"

#include <openssl/core_names.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <climits>

namespace util {
namespace {

using Pkcs8 = std::unique_ptr<PKCS8_PRIV_KEY_INFO, OpenSslDeleter<PKCS8_PRIV_KEY_INFO_free>>;

BigNum ToBigNum(const Bytes& bytes) {
  if (bytes.size() > INT_MAX) throw CryptographicError("The RSA key parameters are not valid.");
  BigNum bn(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
  if (!bn) ThrowOpenSslError("The RSA key parameters are not valid");
  return bn;
}

bool PositiveOdd(const BIGNUM* bn) { return !BN_is_zero(bn) && BN_is_odd(bn); }

void Push(OSSL_PARAM_BLD* builder, const char* name, const BIGNUM* bn) {
  if (OSSL_PARAM_BLD_push_BN(builder, name, bn) != 1) ThrowOpenSslError("The RSA key parameters are not valid");
}

Bytes ToBytes(const EVP_PKEY* key, const char* name, std::size_t width) {
  BIGNUM* raw = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) ThrowOpenSslError("The RSA key has no value '" + std::string(name) + "'");
  const BigNum bn(raw);
  const std::size_t minimal = static_cast<std::size_t>(BN_num_bytes(bn.get()));
  Bytes out(std::max(minimal, width));
  BN_bn2binpad(bn.get(), out.data(), static_cast<int>(out.size()));
  return out;
}

PKey FromParams(const ParamBuilder& builder, int selection) {
  Params params(OSSL_PARAM_BLD_to_param(builder.get()));
  PKeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1) ThrowOpenSslError("The RSA key could not be built");
  EVP_PKEY* raw = nullptr;
  if (EVP_PKEY_fromdata(ctx.get(), &raw, selection, params.get()) != 1) {
    ThrowOpenSslError("The RSA key parameters are not valid");
  }
  return PKey(raw);
}

PKey RequireRsa(PKey key) {
  if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) throw CryptographicError("The key is not an RSA key.");
  return key;
}

}  // namespace

PKey MakeRsaKey(const RsaKeyValues& values) {
  const BigNum n = ToBigNum(values.Modulus);
  const BigNum e = ToBigNum(values.Exponent);
  if (!PositiveOdd(n.get()) || !PositiveOdd(e.get())) {
    throw CryptographicError("The RSA key parameters are not valid: the modulus and the exponent must be positive and odd.");
  }
  ParamBuilder builder(OSSL_PARAM_BLD_new());
  if (!builder) ThrowOpenSslError("The RSA key could not be built");
  Push(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get());
  Push(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get());
  if (!values.HasPrivate) return FromParams(builder, EVP_PKEY_PUBLIC_KEY);

  const BigNum d = ToBigNum(values.D.Get());
  const BigNum p = ToBigNum(values.P.Get());
  const BigNum q = ToBigNum(values.Q.Get());
  const BigNum dp = ToBigNum(values.DP.Get());
  const BigNum dq = ToBigNum(values.DQ.Get());
  const BigNum qinv = ToBigNum(values.InverseQ.Get());
  if (BN_is_zero(d.get()) || BN_is_zero(p.get()) || BN_is_zero(q.get())) {
    throw CryptographicError("The RSA key parameters are not valid: D, P and Q must be positive.");
  }
  Push(builder.get(), OSSL_PKEY_PARAM_RSA_D, d.get());
  Push(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p.get());
  Push(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, q.get());
  Push(builder.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dp.get());
  Push(builder.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dq.get());
  Push(builder.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qinv.get());
  return FromParams(builder, EVP_PKEY_KEYPAIR);
}

RsaKeyValues ReadRsaKey(const EVP_PKEY* key, bool withPrivate, std::size_t width) {
  RsaKeyValues values;
  values.Modulus = ToBytes(key, OSSL_PKEY_PARAM_RSA_N, width);
  values.Exponent = ToBytes(key, OSSL_PKEY_PARAM_RSA_E, 0);
  if (!withPrivate) return values;
  BIGNUM* extra = nullptr;
  if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_FACTOR3, &extra) == 1) {
    BN_clear_free(extra);
    throw CryptographicError("The RSA key has more than two primes.");
  }
  const std::size_t half = width / 2;
  values.P = SecretBytes(ToBytes(key, OSSL_PKEY_PARAM_RSA_FACTOR1, half));
  values.Q = SecretBytes(ToBytes(key, OSSL_PKEY_PARAM_RSA_FACTOR2, half));
  values.DP = SecretBytes(ToBytes(key, OSSL_PKEY_PARAM_RSA_EXPONENT1, half));
  values.DQ = SecretBytes(ToBytes(key, OSSL_PKEY_PARAM_RSA_EXPONENT2, half));
  values.InverseQ = SecretBytes(ToBytes(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, half));
  values.D = SecretBytes(ToBytes(key, OSSL_PKEY_PARAM_RSA_D, width));
  values.HasPrivate = true;
  return values;
}

PKey GenerateRsaKey(int bits) {
  PKeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) != 1) {
    ThrowOpenSslError("The RSA key pair could not be generated");
  }
  const BigNum e(BN_new());
  if (!e || BN_set_word(e.get(), RSA_F4) != 1 || EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx.get(), e.get()) != 1) {
    ThrowOpenSslError("The RSA key pair could not be generated");
  }
  EVP_PKEY* raw = nullptr;
  if (EVP_PKEY_keygen(ctx.get(), &raw) != 1) ThrowOpenSslError("The RSA key pair could not be generated");
  return PKey(raw);
}

PKey DecodePrivateKeyInfo(std::span<const std::uint8_t> der) {
  if (der.size() > LONG_MAX) throw CryptographicError("The private key is not a valid DER PrivateKeyInfo.");
  const unsigned char* at = der.data();
  Pkcs8 info(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &at, static_cast<long>(der.size())));
  if (!info || at != der.data() + der.size()) ThrowOpenSslError("The private key is not a valid DER PrivateKeyInfo");
  const ASN1_OBJECT* algorithm = nullptr;
  if (PKCS8_pkey_get0(&algorithm, nullptr, nullptr, nullptr, info.get()) != 1 ||
      OBJ_obj2nid(algorithm) != NID_rsaEncryption) {
    throw CryptographicError("The private key is not an RSA key.");
  }
  PKey key(EVP_PKCS82PKEY(info.get()));
  if (!key) ThrowOpenSslError("The private key is not a valid RSA private key");
  return RequireRsa(std::move(key));
}

PKey DecodeSubjectPublicKeyInfo(std::span<const std::uint8_t> der) {
  if (der.size() > LONG_MAX) throw CryptographicError("The public key is not a valid DER SubjectPublicKeyInfo.");
  const unsigned char* at = der.data();
  PKey key(d2i_PUBKEY(nullptr, &at, static_cast<long>(der.size())));
  if (!key || at != der.data() + der.size()) {
    ThrowOpenSslError("The public key is not a valid DER SubjectPublicKeyInfo");
  }
  return RequireRsa(std::move(key));
}

SecretBytes EncodePrivateKeyInfo(const EVP_PKEY* key) {
  Pkcs8 info(EVP_PKEY2PKCS8(key));
  if (!info) ThrowOpenSslError("The private key could not be encoded");
  const int len = i2d_PKCS8_PRIV_KEY_INFO(info.get(), nullptr);
  if (len <= 0) ThrowOpenSslError("The private key could not be encoded");
  SecretBytes out(Bytes(static_cast<std::size_t>(len)));
  unsigned char* at = out.Get().data();
  if (i2d_PKCS8_PRIV_KEY_INFO(info.get(), &at) != len) ThrowOpenSslError("The private key could not be encoded");
  return out;
}

Bytes EncodeSubjectPublicKeyInfo(const EVP_PKEY* key) {
  const int len = i2d_PUBKEY(key, nullptr);
  if (len <= 0) ThrowOpenSslError("The public key could not be encoded");
  Bytes out(static_cast<std::size_t>(len));
  unsigned char* at = out.data();
  if (i2d_PUBKEY(key, &at) != len) ThrowOpenSslError("The public key could not be encoded");
  return out;
}

}  // namespace util
