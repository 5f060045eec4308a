#pragma once
// KeyConfig: the RSA public key the scripts encrypt with, in the XML
// key-value form the RSA helper takes.

#include <cstdint>

#include "src/config/config_values.h"

class KeyConfig {
 public:
  KeyConfig() = delete;

  static constexpr const char* RSAPublicKey = config_values::kRsaPublicKey;
  static constexpr std::int32_t RSAKeyLength = 1024;
};
