#pragma once
// Helpers shared by the data-utility suites: byte/text conversions, a private
// temporary directory, files, and running the reference command-line tools.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/base/file_io.h"

namespace util_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }
inline std::string ToString(const Bytes& b) { return std::string(b.begin(), b.end()); }

inline Bytes RandomBytes(std::size_t n, unsigned seed = 7) {
  std::mt19937 gen(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(gen());
  return out;
}

// Text-like bytes that compress well but not trivially.
inline Bytes CompressibleBytes(std::size_t n, unsigned seed = 11) {
  static constexpr std::string_view kWords[] = {"alpha ", "beta ", "gamma ", "delta\n", "epsilon ", "zeta, "};
  std::mt19937 gen(seed);
  Bytes out;
  out.reserve(n + 8);
  while (out.size() < n) {
    const auto w = kWords[gen() % 6];
    out.insert(out.end(), w.begin(), w.end());
  }
  out.resize(n);
  return out;
}

inline Bytes ReadFile(const std::filesystem::path& p) {
  const std::string bytes = base::ReadWhole(p);
  return Bytes(bytes.begin(), bytes.end());
}

inline void WriteFile(const std::filesystem::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A directory of its own per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "util-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct ToolResult {
  int status = -1;
  std::string out;
};

// Runs a shell command and captures its standard output.
inline ToolResult RunTool(const std::string& command) {
  ToolResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) result.out.append(buf.data(), n);
  result.status = ::pclose(pipe);
  return result;
}

inline bool HaveTool(const std::string& name) {
  return RunTool("command -v " + name + " >/dev/null 2>&1").status == 0;
}

inline std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// `n` readable zero bytes that take no memory until read: an input as long
// as the largest byte array, for calls that must refuse it before reading.
class UntouchedBytes {
 public:
  explicit UntouchedBytes(std::size_t n) : size_(n) {
    data_ = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (data_ == MAP_FAILED) throw std::runtime_error("mmap failed");
  }
  ~UntouchedBytes() { ::munmap(data_, size_); }
  UntouchedBytes(const UntouchedBytes&) = delete;
  UntouchedBytes& operator=(const UntouchedBytes&) = delete;
  [[nodiscard]] std::span<const std::uint8_t> Span() const { return {static_cast<const std::uint8_t*>(data_), size_}; }

 private:
  void* data_;
  std::size_t size_;
};

}  // namespace util_test
