#include "src/util/openssl_handles.h"

#include <openssl/err.h>

namespace util {

std::string TakeOpenSslError(const std::string& fallback) {
  const unsigned long code = ERR_peek_last_error();
  std::string text = fallback;
  if (code != 0) {
    if (const char* reason = ERR_reason_error_string(code)) text = fallback + ": " + reason;
  }
  ERR_clear_error();
  return text;
}

void ThrowOpenSslError(const std::string& fallback) { throw CryptographicError(TakeOpenSslError(fallback)); }

}  // namespace util
