// The soak's WebSocket peer: the network tests' loopback server, keeping no
// copy of what it receives, so a long run costs it nothing. Prints its URL on
// the first line and serves until SIGINT or SIGTERM.
#include <csignal>
#include <iostream>

#include "tests/net/test_server.h"

int main() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Blocked before the server's threads start, so only sigwait sees them.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  net_test::TestServer::Options options;
  options.record = false;
  net_test::TestServer server(options);
  std::cout << server.Url() << std::endl;
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
