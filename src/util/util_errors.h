#pragma once
// Errors raised by the data utilities. Messages are the texts scripts see.

#include <stdexcept>
#include <string>

namespace util {

// A required argument was absent.
class ArgumentNullError : public std::invalid_argument {
 public:
  explicit ArgumentNullError(const std::string& paramName)
      : std::invalid_argument("The argument '" + paramName + "' is absent."), ParamName(paramName) {}
  const std::string ParamName;
};

// A size, offset or range outside what the arrays allow.
class ArgumentOutOfRangeError : public std::out_of_range {
 public:
  ArgumentOutOfRangeError(const std::string& paramName, const std::string& message)
      : std::out_of_range(message), ParamName(paramName) {}
  const std::string ParamName;
};

// A text that is not strict Base64.
class Base64FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A refusal of the cipher, the RSA engine or the key codec.
class CryptographicError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A key text that is not well-formed XML.
class XmlKeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Gzip data that is damaged, truncated or too large.
class InvalidDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read or written.
class FileIOError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A path as messages show it: a U+0000 in it would end the message there.
inline std::string ShownPath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == '\0') out += "\\0";
    else out.push_back(c);
  }
  return out;
}

class FileNotFoundError : public FileIOError {
 public:
  explicit FileNotFoundError(const std::string& path) : FileIOError("No file at '" + ShownPath(path) + "'.") {}
};

}  // namespace util
