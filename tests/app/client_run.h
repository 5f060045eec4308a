#pragma once
// Runs the real client binary (CLIENT_BINARY) with arguments, in the
// background or to its end, with its merged output. Under a sanitizer build
// the client is that build's, and a report makes it exit with the
// sanitizer's status. A client that never ends is killed after a minute
// (`timeout` then exits with 124 or 137).
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

namespace client_test {

// The client running in the background; its output is read as it comes.
class RunningClient {
 public:
  explicit RunningClient(const std::string& args) {
    const std::string command = "timeout -s KILL 60 " + std::string(CLIENT_BINARY) + " " + args + " 2>&1";
    pipe_ = ::popen(command.c_str(), "r");
    if (pipe_) reader_ = std::thread([this] { Read(); });
  }
  ~RunningClient() { (void)Wait(); }
  RunningClient(const RunningClient&) = delete;
  RunningClient& operator=(const RunningClient&) = delete;

  // The exit status once the client has ended; -1 when it could not start
  // or ended by a signal.
  int Wait() {
    if (reader_.joinable()) reader_.join();
    if (pipe_) {
      const int raw = ::pclose(pipe_);
      pipe_ = nullptr;
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return status_;
  }
  std::string Output() {
    std::lock_guard lock(mu_);
    return output_;
  }
  // The first group of the first match of `re` in the output, waiting up to `limit`.
  std::string Await(const std::regex& re, std::chrono::seconds limit = std::chrono::seconds(20)) {
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
      std::smatch m;
      const std::string text = Output();
      if (std::regex_search(text, m, re)) return m[1];
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }

 private:
  void Read() {
    // read(2), not fread: whatever has arrived, without waiting for a full buffer.
    std::array<char, 4096> chunk{};
    for (ssize_t n; (n = ::read(::fileno(pipe_), chunk.data(), chunk.size())) > 0;) {
      std::lock_guard lock(mu_);
      output_.append(chunk.data(), static_cast<std::size_t>(n));
    }
  }

  FILE* pipe_ = nullptr;
  std::thread reader_;
  std::mutex mu_;
  std::string output_;
  int status_ = -1;
};

struct ClientRun {
  int status = -1;
  std::string output;
};

// Runs the client to its end.
inline ClientRun RunClient(const std::string& args) {
  RunningClient client(args);
  const int status = client.Wait();
  return {status, client.Output()};
}

}  // namespace client_test
