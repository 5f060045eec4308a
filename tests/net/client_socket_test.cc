// The client library layer against the loopback test server.

#include "platform/websocket/client_socket.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/websocket/tls_context.h"
#include "tests/net/test_certs.h"
#include "tests/net/test_server.h"

namespace {

using namespace std::chrono_literals;
using net_test::TestServer;
using websocket::ClientSocket;
using websocket::ReadyState;

// Collects a socket's events as short lines ("open", "text:m0", "binary:3",
// "error:...", "close:1005:") and lets the test wait for them.
class Recorder {
 public:
  // The lambdas keep a plain pointer to this recorder, so it must outlive the last event its
  // socket can deliver. The tests declare the recorder before the socket and wait for the close
  // event before they finish.
  websocket::Hooks Hooks() {
    return websocket::Hooks{
        [this] { Add("open"); },
        [this](websocket::MessageKind kind, std::string payload) {
          // Text goes into the line whole. A binary message leaves only its size there, so three
          // bytes become "binary:3", and the bytes themselves go to last_binary_.
          if (kind == websocket::MessageKind::kText) return Add("text:" + payload);
          std::string line = "binary:" + std::to_string(payload.size());
          Add(std::move(line), std::move(payload));
        },
        [this](std::uint16_t code, std::string reason) {
          Add("close:" + std::to_string(code) + ":" + reason);
        },
        [this](std::string message) { Add("error:" + message); }};
  }

  // The count is the total since the recorder was made, not the number of new events: after
  // "open", WaitFor(2) waits for one more. Events that came before the call count too. False means
  // the time ran out.
  bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
  }
  bool WaitForClose(std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    // Only the newest event is looked at, so this relies on the close being the last one. Calling
    // rfind with position 0 makes it a prefix test.
    return changed_.wait_for(lock, timeout, [&] {
      return !events_.empty() && events_.back().rfind("close:", 0) == 0;
    });
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::string LastBinary() {
    std::lock_guard lock(mutex_);
    return last_binary_;
  }

 private:
  // The line and its bytes are stored under one lock, so a test that has seen "binary:70000" finds
  // those bytes in LastBinary(). Text events pass no bytes and leave the earlier ones in place.
  void Add(std::string line, std::string binary = {}) {
    std::lock_guard lock(mutex_);
    if (!binary.empty()) last_binary_ = std::move(binary);
    events_.push_back(std::move(line));
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::string last_binary_;
};

std::shared_ptr<ClientSocket> Connect(const std::string& url, Recorder& recorder,
                                      websocket::ClientOptions options = {}) {
  auto socket = ClientSocket::Create(url, std::move(options));
  // The hooks go in before the connection starts, so that even an early failure reaches the
  // recorder.
  socket->SetHooks(recorder.Hooks());
  socket->ConnectAsync();
  return socket;
}

std::uint16_t UnusedPort() {
  boost::asio::io_context context;
  // Port 0 lets the system pick a free port. The acceptor closes on return, so nothing of this
  // process listens there and a connect is refused.
  boost::asio::ip::tcp::acceptor acceptor(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

// A send's completion and the future it fulfils; the completion owns its
// promise, so it may run after the test has given up waiting.
std::pair<ClientSocket::SendDone, std::future<bool>> SendOutcome() {
  // Sharing the promise keeps the lambda copyable, which it would not be if it held the promise
  // itself. The completion may run only once, since a second set_value throws.
  auto promise = std::make_shared<std::promise<bool>>();
  std::future<bool> future = promise->get_future();
  return {[promise](bool ok) { promise->set_value(ok); }, std::move(future)};
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(ClientSocket, OpensExchangesBothKindsAndClosesWithAnEmptyFrame) {
  TestServer server;
  Recorder recorder;
  auto socket = Connect(server.Url(), recorder);
  EXPECT_EQ(socket->State(), ReadyState::kConnecting);
  ASSERT_TRUE(recorder.WaitFor(1));
  EXPECT_EQ(socket->State(), ReadyState::kOpen);

  socket->SendText("hello");
  socket->SendBinary({1, 2, 3});
  // The server echoes the first two messages but obeys this one, answering with 70000 generated
  // bytes. With "open" that makes four events.
  socket->SendText("binary 70000");
  ASSERT_TRUE(recorder.WaitFor(4));
  EXPECT_EQ(recorder.LastBinary().size(), 70000u);
  // The server fills byte i with i & 0xff, so byte 300 lies past the first wrap and holds 44.
  EXPECT_EQ(static_cast<unsigned char>(recorder.LastBinary()[300]), 300 % 256);

  socket->CloseAsync();
  // The close handshake may already be over by now, so the test asks only that the socket has left
  // kOpen, not which closing state it is in.
  EXPECT_NE(socket->State(), ReadyState::kOpen);
  ASSERT_TRUE(recorder.WaitForClose());
  EXPECT_EQ(socket->State(), ReadyState::kClosed);
  EXPECT_EQ(recorder.Events(),
            (std::vector<std::string>{"open", "text:hello", "binary:3", "binary:70000", "close:1000:"}));

  // The server records the close on its own thread, perhaps after the client has reported its own,
  // hence the wait. The client reports 1000 although the frame it sent carried no code.
  ASSERT_TRUE(server.WaitForCloses(1));
  EXPECT_FALSE(server.Closes()[0].has_code);
  const auto received = server.Messages();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_TRUE(received[0].text);
  EXPECT_FALSE(received[1].text);
  EXPECT_EQ(received[1].payload, std::string("\x01\x02\x03"));
}

TEST(ClientSocket, WritesQueuedMessagesInOrder) {
  TestServer server;
  Recorder recorder;
  auto socket = Connect(server.Url(), recorder);
  ASSERT_TRUE(recorder.WaitFor(1));
  constexpr int kCount = 300;
  // The completions change this counter without a lock, so it is read only after the close event
  // has arrived.
  int refused = 0;
  // Message i is its number, a colon and 7 * i letters: message 2 has 14 of them, message 299 has
  // 2093. No two are alike, so a swapped or mixed message shows up in the comparison.
  auto nth = [](int i) { return std::to_string(i) + ":" + std::string(static_cast<std::size_t>(i * 7), 'x'); };
  for (int i = 0; i < kCount; ++i) socket->SendText(nth(i), [&refused](bool ok) { refused += ok ? 0 : 1; });
  ASSERT_TRUE(server.WaitForMessages(kCount));
  const auto received = server.Messages();
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(received[static_cast<std::size_t>(i)].payload, nth(i));
  socket->CloseAsync();
  ASSERT_TRUE(recorder.WaitForClose());
  EXPECT_EQ(refused, 0);
}

TEST(ClientSocket, RefusesSendsWhileNotOpen) {
  // The server answers the handshake only once the first send is made: a
  // test thread stalled after Connect would otherwise send on an open socket.
  TestServer::Options held;
  held.hold_handshakes = true;
  TestServer server(held);
  Recorder recorder;
  auto socket = Connect(server.Url(), recorder);
  auto [early_done, early] = SendOutcome();
  socket->SendText("too early", early_done);
  server.ReleaseHandshakes();
  ASSERT_TRUE(recorder.WaitFor(1));
  // Being first shows that the refused send put no event of its own ahead of "open".
  ASSERT_EQ(recorder.Events()[0], "open");
  socket->CloseAsync();
  auto [late_done, late] = SendOutcome();
  socket->SendText("too late", late_done);
  // A refusal may come after the close event: the close handshake can end
  // before a stalled test thread makes the second send.
  ASSERT_EQ(early.wait_for(5s), std::future_status::ready);
  ASSERT_EQ(late.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(early.get());
  EXPECT_FALSE(late.get());
  ASSERT_TRUE(recorder.WaitForClose());
  // Idle means that the connection's handler has returned, so no message can still be on its way
  // when the list is checked. The "open" event has already shown that a connection was accepted,
  // without which an idle server would prove nothing.
  ASSERT_TRUE(server.WaitForIdle());
  EXPECT_TRUE(server.Messages().empty());
}

TEST(ClientSocket, ReportsThePeersCloseCodeAndReason) {
  TestServer server;
  Recorder recorder;
  auto socket = Connect(server.Url(), recorder);
  ASSERT_TRUE(recorder.WaitFor(1));
  socket->SendText("close 4000 bye");
  ASSERT_TRUE(recorder.WaitForClose());
  // A close started by the peer is a normal end: its code and reason are passed on and no error
  // event comes before it.
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"open", "close:4000:bye"}));
  EXPECT_EQ(socket->State(), ReadyState::kClosed);
}

TEST(ClientSocket, PeerVanishingMidMessageIsAnErrorThenAnAbnormalClose) {
  TestServer server;
  Recorder recorder;
  auto socket = Connect(server.Url(), recorder);
  ASSERT_TRUE(recorder.WaitFor(1));
  // On this command the server sends an unfinished message and shuts the TCP connection down
  // without a close frame.
  socket->SendText("vanish");
  ASSERT_TRUE(recorder.WaitForClose());
  const auto events = recorder.Events();
  ASSERT_EQ(events.size(), 3u);
  // The rest of the text describes the system's error, so only the prefix is compared and the full
  // line is printed on failure.
  EXPECT_TRUE(StartsWith(events[1], "error:read: ")) << events[1];
  // 1006 is the code WebSocket reserves for a connection that ended without a close frame. It is
  // only reported locally and does not travel in a frame.
  EXPECT_EQ(events[2], "close:1006:");
}

TEST(ClientSocket, FailedConnectIsAnErrorThenAnAbnormalClose) {
  Recorder recorder;
  auto socket = Connect("ws://127.0.0.1:" + std::to_string(UnusedPort()) + "/", recorder);
  ASSERT_TRUE(recorder.WaitForClose());
  const auto events = recorder.Events();
  // Exactly two events also means that "open" was not reported.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(StartsWith(events[0], "error:connect: ")) << events[0];
  EXPECT_EQ(events[1], "close:1006:");
}

TEST(ClientSocket, HandshakeThatNeverAnswersTimesOut) {
  // A silent server accepts the TCP connection and then says nothing, so connecting succeeds and
  // only the handshake timer can end the attempt. Its 200 ms lie well within the recorder's 5 s
  // wait.
  TestServer server(TestServer::Options{TestServer::Mode::kSilent, {}, "127.0.0.1"});
  Recorder recorder;
  websocket::ClientOptions options;
  options.handshake_timeout = 200ms;
  auto socket = Connect(server.Url(), recorder, options);
  ASSERT_TRUE(recorder.WaitForClose());
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"error:handshake timed out", "close:1006:"}));
}

TEST(ClientSocket, CloseThatIsNeverAnsweredTimesOut) {
  TestServer server;
  Recorder recorder;
  websocket::ClientOptions options;
  options.close_timeout = 200ms;
  auto socket = Connect(server.Url(), recorder, options);
  ASSERT_TRUE(recorder.WaitFor(1));
  // After "mute" the server reads nothing more but keeps the connection, so the close frame sent
  // later gets no answer.
  socket->SendText("mute");
  // The server records a message before acting on it, so this wait shows that the command has
  // arrived before the close begins.
  ASSERT_TRUE(server.WaitForMessages(1));
  socket->CloseAsync();
  ASSERT_TRUE(recorder.WaitForClose());
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"open", "error:close timed out", "close:1006:"}));
}

TEST(ClientSocket, ClosingWhileConnectingAbandonsTheConnection) {
  TestServer server(TestServer::Options{TestServer::Mode::kSilent, {}, "127.0.0.1"});
  Recorder recorder;
  auto socket = Connect(server.Url(), recorder);
  socket->CloseAsync();
  EXPECT_EQ(socket->State(), ReadyState::kClosing);
  ASSERT_TRUE(recorder.WaitForClose());
  // Giving up on purpose is not a failure, so there is no error event. The code is still 1006, as
  // no close handshake took place.
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"close:1006:"}));
  EXPECT_EQ(socket->State(), ReadyState::kClosed);
}

TEST(ClientSocket, AHookThatThrowsLosesOnlyItsEvent) {
  TestServer server;
  Recorder recorder;
  // The log callback refers to both of these and may run on another thread, so they are declared
  // before the socket and guarded by the mutex.
  std::mutex m;
  std::vector<std::string> logged;
  websocket::ClientOptions options;
  options.log_error = [&](std::string_view message) {
    std::lock_guard lock(m);
    logged.emplace_back(message);
  };
  auto socket = ClientSocket::Create(server.Url(), options);
  websocket::Hooks hooks = recorder.Hooks();
  // The recorder's own hook is kept and called for other messages, so only the echo of "boom" is
  // lost. The second recorded event is then "text:after".
  auto forward = hooks.on_message;
  hooks.on_message = [forward](websocket::MessageKind kind, const std::string& payload) {
    if (payload.starts_with("boom")) throw std::runtime_error("hook broke");
    forward(kind, payload);
  };
  socket->SetHooks(std::move(hooks));
  socket->ConnectAsync();
  ASSERT_TRUE(recorder.WaitFor(1));
  socket->SendText("boom");
  socket->SendText("after");
  ASSERT_TRUE(recorder.WaitFor(2));
  EXPECT_EQ(recorder.Events()[1], "text:after");
  socket->CloseAsync();
  ASSERT_TRUE(recorder.WaitForClose());
  std::lock_guard lock(m);
  EXPECT_EQ(logged, (std::vector<std::string>{"websocket: event hook failed: hook broke"}));
}

TEST(ClientSocket, ReachesAnIpv6Server) {
  std::unique_ptr<TestServer> server;
  try {
    // The listener binds in its constructor and throws if it cannot. A machine without ::1
    // therefore skips the test instead of failing it.
    server = std::make_unique<TestServer>(TestServer::Options{TestServer::Mode::kWebSocket, {}, "::1"});
  } catch (const std::exception&) {
    GTEST_SKIP() << "no IPv6 loopback here";
  }
  Recorder recorder;
  auto socket = Connect(server->Url(), recorder);
  ASSERT_TRUE(recorder.WaitFor(1));
  EXPECT_EQ(recorder.Events()[0], "open");
  socket->CloseAsync();
  ASSERT_TRUE(recorder.WaitForClose());
}

// --- wss ---------------------------------------------------------------------

TestServer::Options Tls(net_test::KeyPair pair) {
  // Giving the server a key pair is what turns TLS on: Serve then does a TLS handshake first, and
  // Url() returns a wss address.
  return TestServer::Options{TestServer::Mode::kWebSocket, std::move(pair), "127.0.0.1"};
}

websocket::ClientOptions Trusting(const std::string& ca_pem) {
  websocket::ClientOptions options;
  options.test_trust_anchor_pem = ca_pem;
  return options;
}

TEST(ClientSocketTls, VerifiesTheServerByNameWithSni) {
  const auto pki = net_test::MakeTestPki({"DNS:localhost"});
  TestServer server(Tls(pki.server));
  Recorder recorder;
  auto socket = Connect(server.Url("/", "localhost"), recorder, Trusting(pki.ca_pem));
  ASSERT_TRUE(recorder.WaitFor(1));
  socket->SendText("secret");
  ASSERT_TRUE(recorder.WaitFor(2));
  socket->CloseAsync();
  ASSERT_TRUE(recorder.WaitForClose());
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"open", "text:secret", "close:1000:"}));
  EXPECT_EQ(server.ServerNames(), (std::vector<std::string>{"localhost"}));
}

TEST(ClientSocketTls, VerifiesTheServerByAddressWithoutSni) {
  const auto pki = net_test::MakeTestPki({"IP:127.0.0.1"});
  TestServer server(Tls(pki.server));
  Recorder recorder;
  auto socket = Connect(server.Url(), recorder, Trusting(pki.ca_pem));
  ASSERT_TRUE(recorder.WaitFor(1));
  EXPECT_EQ(recorder.Events()[0], "open");
  socket->CloseAsync();
  ASSERT_TRUE(recorder.WaitForClose());
  // SNI carries host names, not IP addresses, so none is sent here. The server records a missing
  // name as an empty string.
  EXPECT_EQ(server.ServerNames(), (std::vector<std::string>{""}));
}

TEST(ClientSocketTls, SocketsWithoutATestAnchorShareOneContext) {
  TestServer server(Tls(net_test::MakeSelfSigned({"DNS:localhost"})));
  // The counter covers the whole process, so an earlier test may already have caused the context
  // to be made. The test therefore compares the difference, which may be 0 or 1.
  const int before = websocket::detail::ClientTlsContextsMade();
  for (int round = 0; round < 2; ++round) {
    // Each recorder sits behind a pointer because the hooks keep its address, which must not
    // change as the vector grows. Being declared first, the recorders are destroyed after the
    // sockets.
    std::vector<std::unique_ptr<Recorder>> recorders;
    std::vector<std::shared_ptr<ClientSocket>> sockets;
    for (int i = 0; i < 3; ++i) {
      recorders.push_back(std::make_unique<Recorder>());
      sockets.push_back(Connect(server.Url("/", "localhost"), *recorders.back()));
    }
    // The self-signed certificate is not trusted, so each socket ends with a close event without
    // any help. The second round starts once the first round's sockets are gone, so a context that
    // died with its last user would be counted again.
    for (auto& recorder : recorders) ASSERT_TRUE(recorder->WaitForClose());
  }
  EXPECT_LE(websocket::detail::ClientTlsContextsMade() - before, 1) << "the trust store was loaded more than once";
}

// One row of the table: the certificate the server shows, whether the client is given the test CA,
// the host in the URL and the reason expected. With self_signed set, the server does not use the
// certificate signed by the CA.
struct Refusal {
  const char* name;
  std::vector<std::string> cert_names;
  bool self_signed;
  bool trust_ca;
  const char* host;
  const char* reason;  // OpenSSL's verify reason, in the error text
};

class ClientSocketTlsRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(ClientSocketTlsRefuses, WithATlsErrorAndNoOpen) {
  const Refusal& c = GetParam();
  const auto pki = net_test::MakeTestPki(c.cert_names);
  TestServer server(Tls(c.self_signed ? net_test::MakeSelfSigned(c.cert_names) : pki.server));
  Recorder recorder;
  auto socket = Connect(server.Url("/", c.host), recorder,
                        c.trust_ca ? Trusting(pki.ca_pem) : websocket::ClientOptions{});
  ASSERT_TRUE(recorder.WaitForClose());
  const auto events = recorder.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(StartsWith(events[0], "error:TLS handshake: ")) << events[0];
  // The closing bracket makes the reason match to its end: "self-signed certificate" would not
  // match a longer reason that merely starts with those words.
  EXPECT_NE(events[0].find(std::string("certificate verify failed (") + c.reason + ")"), std::string::npos)
      << events[0];
  EXPECT_EQ(events[1], "close:1006:");
  EXPECT_TRUE(server.Messages().empty());
}

// In the first two rows the certificate covers the host, so only trust can fail. In the other
// three the CA is trusted, so only the name or address can. The last argument names each case
// after its row; GoogleTest needs these names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Tls, ClientSocketTlsRefuses,
    testing::Values(
        Refusal{"SelfSigned", {"DNS:localhost", "IP:127.0.0.1"}, true, false, "localhost", "self-signed certificate"},
        Refusal{"UntrustedCa", {"DNS:localhost"}, false, false, "localhost", "unable to get local issuer certificate"},
        Refusal{"WrongName", {"DNS:other.test"}, false, true, "localhost", "hostname mismatch"},
        Refusal{"NameOnlyReachedByAddress", {"DNS:localhost"}, false, true, "127.0.0.1", "IP address mismatch"},
        Refusal{"WildcardOverAnotherLevel", {"DNS:*.test"}, false, true, "localhost", "hostname mismatch"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
