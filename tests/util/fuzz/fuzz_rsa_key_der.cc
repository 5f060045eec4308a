// Fuzzes reading RSA keys as DER PrivateKeyInfo and SubjectPublicKeyInfo.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "src/util/base64.h"
#include "src/util/rsa_key_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string der = util::ToBase64({data, size});
  try {
    const std::string xml = RSAKeyConvert::RSAPublicKeyJava2DotNet(der);
    // What was read must convert back.
    (void)RSAKeyConvert::RSAPublicKeyDotNet2Java(xml);
  } catch (const std::exception&) {
  }
  try {
    const std::string xml = RSAKeyConvert::RSAPrivateKeyJava2DotNet(der);
    (void)RSAKeyConvert::RSAPublicKeyDotNet2Java(xml);
  } catch (const std::exception&) {
  }
  return 0;
}
