// Fuzzes reading RSA keys in the XML key-value form.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "src/util/rsa_encrypt.h"
#include "src/util/rsa_key_convert.h"

// Feeds the raw input as key XML to the public converter, the private converter and signature
// checking. Each has its own try block, so a rejection by one still lets the next run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  try {
    (void)RSAKeyConvert::RSAPublicKeyDotNet2Java(xml);
  } catch (const std::exception&) {
  }
  try {
    (void)RSAKeyConvert::RSAPrivateKeyDotNet2Java(xml);
  } catch (const std::exception&) {
  }
  try {
    RSAEncrypt rsa(512);
    rsa.publicKey = xml;
    (void)rsa.VerifySign(std::string("data"), std::string("AAAA"));
  } catch (const std::exception&) {
  }
  return 0;
}
