#pragma once
// Certificates made at test time, so TLS tests need no files and no network.

#include <string>
#include <vector>

namespace net_test {

struct KeyPair {
  std::string cert_pem;
  std::string key_pem;
};

struct TestPki {
  std::string ca_pem;  // the trust anchor a client may be given
  KeyPair server;      // signed by that CA
};

// A CA and a server certificate for the given subject-alt-names, each like
// "DNS:localhost" or "IP:127.0.0.1".
[[nodiscard]] TestPki MakeTestPki(const std::vector<std::string>& alt_names);

// A self-signed server certificate for the given subject-alt-names.
[[nodiscard]] KeyPair MakeSelfSigned(const std::vector<std::string>& alt_names);

}  // namespace net_test
