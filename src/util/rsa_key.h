#pragma once
// RSA keys as OpenSSL objects: built from and read back into their integers,
// generated, and encoded as DER PKCS#8 PrivateKeyInfo or SubjectPublicKeyInfo.

#include <span>

#include "src/util/rsa_key_values.h"

namespace util {

// Builds a key from its integers (the private ones when the values have them).
// A modulus or public exponent that is not positive and odd is refused.
PKey MakeRsaKey(const RsaKeyValues& values);

// The integers of a key. `width` > 0 left-pads Modulus and D to `width`
// bytes and the five CRT values to half of it; 0 writes every value at its
// minimal length. Exponent is always minimal.
RsaKeyValues ReadRsaKey(const EVP_PKEY* key, bool withPrivate, std::size_t width = 0);

// A new key pair of `bits` bits with public exponent 65537.
PKey GenerateRsaKey(int bits);

// DER codecs; decoding accepts only rsaEncryption keys and no trailing bytes.
PKey DecodePrivateKeyInfo(std::span<const std::uint8_t> der);
PKey DecodeSubjectPublicKeyInfo(std::span<const std::uint8_t> der);
SecretBytes EncodePrivateKeyInfo(const EVP_PKEY* key);
Bytes EncodeSubjectPublicKeyInfo(const EVP_PKEY* key);

}  // namespace util
