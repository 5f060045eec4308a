// The debugger's HTTP and WebSocket server when the process runs out of file
// descriptors: it neither spins nor gives up, and says so once per episode.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/script/devtools_server.h"

namespace {

using namespace std::chrono_literals;

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A connected client socket (the server's backlog takes it), or -1.
int Connect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    ::close(fd);
    return -1;
  }
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

// The status line the server answers a discovery request on `fd` with.
std::string StatusLine(int fd) {
  const std::string request = "GET /json/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return "write failed";
  std::string answer;
  char chunk[512];
  while (answer.find("\r\n") == std::string::npos) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    answer.append(chunk, static_cast<std::size_t>(n));
  }
  return answer.substr(0, answer.find("\r\n"));
}

class Warnings {
 public:
  void Add(const std::string& message) {
    {
      std::lock_guard lock(mu_);
      messages_.push_back(message);
    }
    added_.notify_all();
  }
  std::vector<std::string> All() {
    std::lock_guard lock(mu_);
    return messages_;
  }
  // Whether `count` messages arrived within `timeout`.
  bool WaitFor(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mu_);
    return added_.wait_for(lock, timeout, [&] { return messages_.size() >= static_cast<std::size_t>(count); });
  }

 private:
  std::mutex mu_;
  std::condition_variable added_;
  std::vector<std::string> messages_;
};

std::string Joined(const std::vector<std::string>& messages) {
  std::string out;
  for (const auto& m : messages) out += "\n  " + m;
  return out;
}

// Lowers the soft descriptor limit for the test's life.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t room) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    const auto open = static_cast<rlim_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                        std::filesystem::directory_iterator{}));
    lowered.rlim_cur = std::min(saved_.rlim_max, open + room);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

TEST(DevToolsServerOutOfDescriptors, BacksOffSaysSoOncePerEpisodeAndRecovers) {
  Warnings warnings;
  script::DevToolsServer::Callbacks callbacks;
  callbacks.warning = [&](const std::string& message) { warnings.Add(message); };
  script::DevToolsServer server(0, "fd test", callbacks);
  const DescriptorLimit limit(64);

  std::vector<int> clients;
  for (int episode = 1; episode <= 2; ++episode) {
    // Every descriptor taken but one, which a client takes: the server's
    // accept has none left for the connection that waits in its backlog.
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) filler.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    ASSERT_FALSE(filler.empty());
    ::close(filler.back());
    filler.pop_back();
    const int client = Connect(server.port());
    ASSERT_GE(client, 0) << episode;
    clients.push_back(client);

    // The server meets the full table and says so (a loaded machine may take a while to get there).
    ASSERT_TRUE(warnings.WaitFor(2 * episode - 1, 10s)) << episode << Joined(warnings.All());
    const double before = CpuSeconds();
    std::this_thread::sleep_for(1s);
    // A loop that retries at once burns the whole second.
    EXPECT_LT(CpuSeconds() - before, 0.5) << episode;
    auto seen = warnings.All();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(2 * episode - 1)) << episode << Joined(seen);
    EXPECT_NE(seen.back().find("cannot accept a connection"), std::string::npos) << seen.back();

    // Descriptors free again: the waiting connection is served. An accept
    // needs a free descriptor before it looks for a connection, so the one
    // that failed may have come after this client was taken (a descriptor
    // the last episode's session let go); a further client is then the one
    // whose accept says the server is back.
    for (int fd : filler) ::close(fd);
    EXPECT_EQ(StatusLine(client), "HTTP/1.1 200 OK") << episode;
    const int probe = Connect(server.port());
    ASSERT_GE(probe, 0) << episode;
    EXPECT_EQ(StatusLine(probe), "HTTP/1.1 200 OK") << episode;
    ::close(probe);
    ASSERT_TRUE(warnings.WaitFor(2 * episode, 10s)) << episode << Joined(warnings.All());
    seen = warnings.All();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(2 * episode)) << episode << Joined(seen);
    EXPECT_NE(seen.back().find("accepting connections again"), std::string::npos) << seen.back();
  }
  for (int fd : clients) ::close(fd);
}

}  // namespace
