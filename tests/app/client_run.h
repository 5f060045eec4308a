#pragma once
// Runs the real client binary (CLIENT_BINARY) with arguments and gives its
// exit status and its merged output. Under a sanitizer build the client is
// that build's, and a report makes it exit with the sanitizer's status.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace client_test {

struct ClientRun {
  int status = -1;
  std::string output;
};

inline ClientRun RunClient(const std::string& args) {
  ClientRun run;
  const std::string command = std::string(CLIENT_BINARY) + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> chunk{};
  while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) run.output.append(chunk.data(), n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

}  // namespace client_test
