#pragma once
// Temporary database folders and the sqlite3 command-line tool for cross-checks.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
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

// The sqlite3 tool as another process that keeps a session open on `db`, so
// that it can hold the file's locks while the test works.
class CliSession {
 public:
  explicit CliSession(const std::string& db) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = "sqlite3";
    std::string batch = "-batch";
    std::string file = db;
    char* argv[] = {program.data(), batch.data(), file.data(), nullptr};
    const int rc = posix_spawnp(&pid_, "sqlite3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toCli_ = in[1];
    fromCli_ = out[0];
    if (rc != 0) throw std::runtime_error("cannot run sqlite3");
  }
  ~CliSession() {
    close(toCli_);  // end of input: the tool ends its session and exits
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (waitpid(pid_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until) Read(50);
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    close(fromCli_);
  }
  CliSession(const CliSession&) = delete;
  CliSession& operator=(const CliSession&) = delete;

  void Send(const std::string& sql) {
    const std::string line = sql + "\n";
    if (write(toCli_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      throw std::runtime_error("cannot talk to sqlite3");
    }
  }
  // Waits (at most 10 s) until the tool has printed `text`.
  [[nodiscard]] bool WaitFor(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= until || !Read(100)) return false;
    }
    return true;
  }
  [[nodiscard]] const std::string& Output() const { return output_; }

 private:
  // Reads what is there within `ms`; false at the end of the output.
  bool Read(int ms) {
    pollfd p{fromCli_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    std::array<char, 4096> buf{};
    const ssize_t n = read(fromCli_, buf.data(), buf.size());
    if (n <= 0) return false;
    output_.append(buf.data(), static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int toCli_ = -1;
  int fromCli_ = -1;
  std::string output_;
};

class DbTest : public ::testing::Test {
 protected:
  std::shared_ptr<SQLiteConnection> Open(const std::string& name = "test.db") {
    return std::make_shared<SQLiteConnection>(dir_.File(name));
  }
  [[nodiscard]] std::string Path(const std::string& name = "test.db") const { return dir_.File(name); }

  TempDir dir_;
};

}  // namespace db_test
