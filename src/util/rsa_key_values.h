#pragma once
// The integers of an RSA key as unsigned big-endian bytes, and their XML
// key-value text: <RSAKeyValue><Modulus>…</Modulus><Exponent>…</Exponent>
// then, for a private key, P, Q, DP, DQ, InverseQ and D, each in Base64.

#include <string>
#include <string_view>

#include "src/util/openssl_handles.h"

namespace util {

struct RsaKeyValues {
  Bytes Modulus;
  Bytes Exponent;
  bool HasPrivate = false;
  // Present when HasPrivate; wiped when the values are released.
  SecretBytes P, Q, DP, DQ, InverseQ, D;
};

// Which elements a reader needs.
enum class RsaKeyPart {
  Public,            // Modulus and Exponent only
  PublicOrPrivate,   // Modulus and Exponent; the private values too when D is present
  Private,           // all eight
};

// Reads the first element of each name below the root, in document order;
// white space inside the Base64 is ignored. A missing element fails with
// "Input string does not contain a valid encoding of the 'RSA' '<name>' parameter.".
RsaKeyValues ReadRsaKeyXml(std::string_view xml, RsaKeyPart part);

// Writes the values as they are (no widths applied), private ones when present.
std::string WriteRsaKeyXml(const RsaKeyValues& values);

}  // namespace util
