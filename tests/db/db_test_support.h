#pragma once
// Temporary database folders and the sqlite3 command-line tool for cross-checks.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "src/db/sqlite_connection.h"

namespace db_test {

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "db-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs `sql` through the sqlite3 tool on `db` and returns what it printed
// (rows as "a|b" lines).
inline std::string Cli(const std::string& db, const std::string& sql) {
  const std::string script = db + ".cli.sql";
  {
    std::ofstream out(script);
    out << sql << "\n";
  }
  const std::string command = "sqlite3 -batch '" + db + "' < '" + script + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run sqlite3");
  std::string output;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) output.append(buf.data(), n);
  std::filesystem::remove(script);
  return output;
}

class DbTest : public ::testing::Test {
 protected:
  std::shared_ptr<SQLiteConnection> Open(const std::string& name = "test.db") {
    return std::make_shared<SQLiteConnection>(dir_.File(name));
  }
  [[nodiscard]] std::string Path(const std::string& name = "test.db") const { return dir_.File(name); }

  TempDir dir_;
};

}  // namespace db_test
