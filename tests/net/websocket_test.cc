// WebSocket and its pump through the engine's stepped fixed steps, against the
// loopback test server. Waits are for I/O in real time; engine time only
// moves by Step().

#include "src/net/websocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/websocket/io_runtime.h"
#include "src/net/websocket_proxies.h"
#include "tests/net/test_certs.h"
#include "tests/net/test_server.h"
#include "tests/net/websocket_proxies_probe.h"

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Turns a throw into a comparable string, so one EXPECT_EQ checks both that `f` threw and what it
// said. A normal return gives the marker text, which then shows up in the failure message.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

WebSocket::ByteArray Bytes(std::vector<std::uint8_t> bytes) {
  return std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
}

// Tests run on the main thread and choose when events arrive: Make wires a wrapper into events_,
// StepUntil lets the pump deliver, and WaitQueued lets records pile up undelivered so that they
// can be counted first.
class WebSocketTest : public testing::Test {
 protected:
  WebSocketTest() {
    // Log lines can come from I/O threads, hence the lock. They are stored as "type: condition",
    // the form that Logged compares.
    engine_.Log().AddThreadedListener([this](const std::string& condition, const std::string&, engine::LogType type) {
      std::lock_guard lock(log_mutex_);
      log_.push_back(std::string(engine::LogTypeName(type)) + ": " + condition);
    });
  }

  // Closes whatever the test left open and steps until every wrapper is
  // gone: no socket or record may keep one alive once its sockets finished.
  void TearDown() override {
    // The strong reference from lock() ends with each iteration, so this loop does not itself keep
    // a wrapper alive during the wait below.
    for (auto& weak : made_) {
      if (auto ws = weak.lock()) ws->Dispose();
    }
    EXPECT_TRUE(StepUntil([&] {
      for (auto& weak : made_) {
        if (!weak.expired()) return false;
      }
      return true;
    })) << "a wrapper outlived its finished sockets";
  }

  // A wrapper whose five events append to events_, each line prefixed by `tag`.
  std::shared_ptr<WebSocket> Make(const std::string& tag = "") {
    auto ws = std::make_shared<WebSocket>();
    Record(*ws, tag);
    // Held weakly, because a strong reference here would keep every wrapper alive and make the
    // expiry check in TearDown fail.
    made_.push_back(ws);
    return ws;
  }

  // Lines look like "open", "msg:hello", "bin:3" (the size, not the bytes) and "closed:4000:bye".
  // A missing close message becomes "<null>", which keeps it apart from an empty one, as in
  // "closed:1006:". Handlers are added after those already present, so an earlier handler runs
  // first.
  void Record(WebSocket& ws, const std::string& tag) {
    ws.onOpen.Add([this, tag] { events_.push_back(tag + "open"); });
    ws.onMessage.Add([this, tag](const std::string& s) { events_.push_back(tag + "msg:" + s); });
    ws.onBinary.Add(
        [this, tag](const WebSocket::ByteArray& b) { events_.push_back(tag + "bin:" + std::to_string(b->size())); });
    ws.onClosed.Add([this, tag](std::uint16_t code, const std::optional<std::string>& message) {
      events_.push_back(tag + "closed:" + std::to_string(code) + ":" + message.value_or("<null>"));
    });
    ws.onError.Add([this, tag](const std::string& reason) { events_.push_back(tag + "error:" + reason); });
  }

  // Steps the engine one fixed step at a time until `done` holds, giving the
  // I/O threads real time in between; false after 5 s.
  template <class Pred>
  bool StepUntil(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // The condition is tested before the first step, so one that already holds costs no step and
    // moves no engine time.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine_.Step(1);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // Waits, without stepping, until the pump holds at least `n` records.
  static bool WaitQueued(std::size_t n) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // The count covers the whole queue, whichever wrapper or replaced socket the records belong
    // to. Since nothing is delivered without a step, it does not shrink while this loop waits.
    while (WebSocketProxiesProbe::Queued() < n) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // Compares the whole line, type prefix included. The lock is needed because another thread may
  // be appending at the same moment.
  bool Logged(const std::string& line) {
    std::lock_guard lock(log_mutex_);
    return std::find(log_.begin(), log_.end(), line) != log_.end();
  }

  bool OpenOn(WebSocket& ws, const std::string& url) {
    const std::size_t before = events_.size();
    ws.Connect(url);
    // Any new event ends the wait, an error included, so IsOpen decides whether the connect
    // worked. Counting from `before` lets this serve wrappers that already have events recorded.
    return StepUntil([&] { return events_.size() > before; }) && ws.IsOpen();
  }

  engine::Engine engine_;  // fixed step == frame step: one FixedUpdate per Step(1)
  net_test::TestServer server_;
  Strings events_;  // main thread only
  std::vector<std::weak_ptr<WebSocket>> made_;
  std::mutex log_mutex_;
  Strings log_;
};

TEST_F(WebSocketTest, ANewWrapperHasNoSocket) {
  auto ws = Make();
  // The tests see three states: 0 while connecting, 1 once open, and 3 both after a close and, as
  // here, before any connect.
  EXPECT_EQ(ws->State(), 3);
  EXPECT_FALSE(ws->IsOpen());
  EXPECT_FALSE(ws->url().has_value());
  EXPECT_EQ(ErrorOf([&] { ws->Send(std::string("x")); }), "socket is closed!");
  EXPECT_EQ(ErrorOf([&] { ws->Send(Bytes({1})); }), "socket is closed!");
  // With no socket to act on, both calls must return without throwing and without raising a closed
  // event.
  ws->Close();
  ws->Dispose();
  EXPECT_TRUE(events_.empty());
}

TEST_F(WebSocketTest, DeliversOpenTextBinaryAndThePeersCloseInOrderOnFixedSteps) {
  auto ws = Make();
  ws->Connect(server_.Url());
  EXPECT_EQ(ws->State(), 0);
  // A socket that is still connecting refuses a send with the same text as a closed one; the
  // message is not kept for later.
  EXPECT_EQ(ErrorOf([&] { ws->Send(std::string("early")); }), "socket is closed!");
  ASSERT_TRUE(StepUntil([&] { return !events_.empty(); }));
  EXPECT_EQ(ws->State(), 1);

  ws->Send(std::string("hello"));
  ws->Send(Bytes({1, 2, 3}));
  ws->Send(std::string("close 4000 bye"));
  // Two echoes and the server's close make three records. Waiting without a step shows that they
  // have arrived while events_ still holds just the open.
  ASSERT_TRUE(WaitQueued(3));
  EXPECT_EQ(events_.size(), 1u) << "nothing is delivered between steps";
  ASSERT_TRUE(StepUntil([&] { return events_.size() >= 4; }));
  EXPECT_EQ(events_, (Strings{"open", "msg:hello", "bin:3", "closed:4000:bye"}));

  EXPECT_FALSE(ws->IsOpen());
  EXPECT_EQ(ws->State(), 3);
  EXPECT_EQ(ErrorOf([&] { ws->Send(std::string("late")); }), "socket is closed!");
  // The close ends the socket but leaves the URL of the last connect readable.
  EXPECT_EQ(ws->url(), server_.Url());
}

TEST_F(WebSocketTest, ABurstOfThirtyArrivesElevenElevenEight) {
  auto ws = Make();
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  ws->Send(std::string("burst 30"));
  // All 30 must be queued before the first step; otherwise the counts per step would depend on
  // network timing.
  ASSERT_TRUE(WaitQueued(30));
  std::vector<std::size_t> per_step;
  for (int step = 0; step < 4; ++step) {
    const std::size_t before = events_.size();
    engine_.Step(1);
    per_step.push_back(events_.size() - before);
  }
  // Each step takes at most 11 records, so 30 split into 11 + 11 + 8. The fourth step shows that
  // nothing is left or delivered twice.
  EXPECT_EQ(per_step, (std::vector<std::size_t>{11, 11, 8, 0}));
  // Index 0 holds the open, so message i sits at i + 1.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(events_[static_cast<std::size_t>(i) + 1], "msg:m" + std::to_string(i));
}

TEST_F(WebSocketTest, LocalCloseNotifiesOnceAtOnceAndSendsNoStatusCode) {
  auto ws = Make();
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  ws->Close(1000, std::string("done"));
  // No step lies between Close and this check, so the notification came from Close itself and not
  // through the pump.
  EXPECT_EQ(events_, (Strings{"open", "closed:1000:done"})) << "raised before Close returned";
  EXPECT_EQ(ws->State(), 3);
  EXPECT_FALSE(ws->IsOpen());

  ASSERT_TRUE(server_.WaitForCloses(1));
  // The code and reason given to Close reach the local handlers only; the peer sees a close frame
  // without a code.
  EXPECT_FALSE(server_.Closes()[0].has_code);
  ASSERT_TRUE(WaitQueued(1));  // the library's own close event of that socket
  // This step drains the queued close event without raising it, or the wrapper would report the
  // same close twice.
  engine_.Step(1);
  EXPECT_EQ(WebSocketProxiesProbe::Queued(), 0u);
  EXPECT_EQ(events_, (Strings{"open", "closed:1000:done"}));
}

TEST_F(WebSocketTest, CloseFormsNotifyAsAsked) {
  struct Case {
    std::function<void(WebSocket&)> close;
    Strings notified;
  };
  // Without arguments the handlers get code 0 and the message "close". A false flag suppresses the
  // notification but still closes the socket, and a missing message is passed on as missing.
  const std::vector<Case> cases = {
      {[](WebSocket& ws) { ws.Close(); }, {"closed:0:close"}},
      {[](WebSocket& ws) { ws.Close(false); }, {}},
      {[](WebSocket& ws) { ws.Close(7, std::nullopt, true); }, {"closed:7:<null>"}},
      {[](WebSocket& ws) { ws.Close(1000, std::string("m"), false); }, {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto ws = Make();
    ASSERT_TRUE(OpenOn(*ws, server_.Url()));
    events_.clear();
    cases[i].close(*ws);
    // The server's list of closes grows over the whole loop, hence i + 1. The queue is emptied in
    // every round, so one record is enough there.
    ASSERT_TRUE(server_.WaitForCloses(i + 1));
    ASSERT_TRUE(WaitQueued(1));
    engine_.Step(1);
    EXPECT_EQ(events_, cases[i].notified) << "case " << i;
  }
}

TEST_F(WebSocketTest, ThePeerVanishingMidMessageGivesAnErrorThenAnAbnormalClose) {
  auto ws = Make();
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  ws->Send(std::string("vanish"));
  // The lost connection gives two events after the open: the read error, then a close with 1006,
  // the code WebSocket reserves for a connection that ended without a close frame.
  ASSERT_TRUE(StepUntil([&] { return events_.size() >= 3; }));
  ASSERT_EQ(events_.size(), 3u);
  EXPECT_TRUE(StartsWith(events_[1], "error:read: ")) << events_[1];
  EXPECT_EQ(events_[2], "closed:1006:");
  EXPECT_EQ(ws->url(), server_.Url());
}

TEST_F(WebSocketTest, ARefusedUrlLeavesTheWrapperAsItWas) {
  auto fresh = Make();
  EXPECT_THROW(fresh->Connect(std::string("http://127.0.0.1/")), websocket::UrlError);
  // A missing URL is refused with the same exception type as a malformed one.
  EXPECT_THROW(fresh->Connect(std::nullopt), websocket::UrlError);
  EXPECT_FALSE(fresh->url().has_value());
  EXPECT_EQ(fresh->State(), 3);

  auto ws = Make();
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  // The space in the host makes this URL invalid. The refusal must come before the current socket
  // is touched: the old URL stays, and the echo below proves the connection still works.
  EXPECT_THROW(ws->Connect(std::string("ws://bad host/")), websocket::UrlError);
  EXPECT_EQ(ws->url(), server_.Url());
  EXPECT_TRUE(ws->IsOpen());
  ws->Send(std::string("still here"));
  ASSERT_TRUE(StepUntil([&] { return events_.size() >= 2; }));
  EXPECT_EQ(events_.back(), "msg:still here");
}

TEST_F(WebSocketTest, ReconnectingClosesTheOldSocketAndDropsItsLateEvents) {
  net_test::TestServer other;
  auto ws = Make();
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  ws->Send(std::string("burst 20"));
  // The messages must be queued before the reconnect, so that they are known to belong to the
  // socket being replaced.
  ASSERT_TRUE(WaitQueued(20));

  ws->Connect(other.Url());
  EXPECT_EQ(ws->url(), other.Url());
  ASSERT_TRUE(server_.WaitForCloses(1));
  EXPECT_FALSE(server_.Closes()[0].has_code) << "the old socket is closed with an empty frame";

  // 20 old messages, the old socket's close and the new open.
  ASSERT_TRUE(WaitQueued(22));
  engine_.Step(1);
  // The step takes 11 of the 22 records, all of them old messages, which leaves 11 and adds
  // nothing to events_. The next step takes the other 9 messages, the old close and the new open,
  // and only that open is delivered.
  EXPECT_EQ(WebSocketProxiesProbe::Queued(), 11u) << "dropped records count against the 11";
  EXPECT_EQ(events_, (Strings{"open"}));
  ASSERT_TRUE(StepUntil([&] { return events_.size() >= 2; }));
  EXPECT_EQ(events_, (Strings{"open", "open"}));
  ws->Send(std::string("new"));
  ASSERT_TRUE(other.WaitForMessages(1));
  ASSERT_TRUE(StepUntil([&] { return events_.size() >= 3; }));
  EXPECT_EQ(events_.back(), "msg:new");
}

TEST_F(WebSocketTest, EventsOfTwoWrappersKeepTheirArrivalOrder) {
  auto a = Make("a.");
  auto b = Make("b.");
  ASSERT_TRUE(OpenOn(*a, server_.Url()));
  ASSERT_TRUE(OpenOn(*b, server_.Url()));
  events_.clear();
  a->Send(std::string("burst 3"));
  // Waiting for a's three records before b sends fixes the arrival order; otherwise the two
  // connections would race. All six records fit within one step's limit of 11.
  ASSERT_TRUE(WaitQueued(3));
  b->Send(std::string("burst 3"));
  ASSERT_TRUE(WaitQueued(6));
  engine_.Step(1);
  EXPECT_EQ(events_, (Strings{"a.msg:m0", "a.msg:m1", "a.msg:m2", "b.msg:m0", "b.msg:m1", "b.msg:m2"}));
}

TEST_F(WebSocketTest, AConnectFromTheLocalCloseNotificationRunsOnUnheld) {
  // The second server goes at the end of the test and takes the socket
  // left running with it, so the wrapper can go too.
  net_test::TestServer other;
  auto ws = Make();
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  // A shared_ptr captured by the wrapper's own handler would form a cycle, and the wrapper would
  // never expire in TearDown.
  WebSocket* raw = ws.get();
  const std::string url = other.Url();
  ws->onClosed.Add([raw, url](std::uint16_t, const std::optional<std::string>&) { raw->Connect(url); });
  ws->Close();
  // Close raises onClosed, whose handler connects to the other server, and then finishes by
  // leaving the wrapper without a current socket. It therefore reports 3 although a new connection
  // is under way.
  EXPECT_EQ(ws->State(), 3) << "the socket that callback made is not current";
  EXPECT_FALSE(ws->IsOpen());
  // The closed socket's own close and the new socket's open are queued and
  // dropped; the new socket stays connected.
  ASSERT_TRUE(server_.WaitForCloses(1));
  ASSERT_TRUE(other.WaitForConnections(1));
  ASSERT_TRUE(WaitQueued(2));
  ASSERT_TRUE(StepUntil([&] { return WebSocketProxiesProbe::Queued() == 0; }));
  EXPECT_EQ(events_, (Strings{"open", "closed:0:close"}));
  // Here the timeout is the wanted result: after 100 ms the server must still have a live
  // connection.
  EXPECT_FALSE(other.WaitForIdle(100ms)) << "the socket made during Close was closed as well";
  EXPECT_TRUE(other.Closes().empty());
}

TEST_F(WebSocketTest, DisposeSilencesEverythingAndTheWrapperStaysUsable) {
  auto ws = Make();
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  ws->Dispose();
  EXPECT_TRUE(ws->onOpen.empty() && ws->onMessage.empty() && ws->onBinary.empty() && ws->onClosed.empty() &&
              ws->onError.empty());
  ASSERT_TRUE(server_.WaitForCloses(1));
  ASSERT_TRUE(WaitQueued(1));
  // Runs the disposed socket's close record through the pump, to show that it raises nothing.
  engine_.Step(1);
  EXPECT_EQ(events_, (Strings{"open"}));

  // Dispose removed the handlers, so they are added again before the second connect. The new tag
  // proves that the event came through them.
  Record(*ws, "again.");
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  EXPECT_EQ(events_.back(), "again.open");
}

TEST_F(WebSocketTest, ACallbackThatThrowsSpendsItsEventAndTheRestWaitForTheNextStep) {
  // Built without Make, so that the throwing handler is added before the recording ones. For "m2"
  // it throws first, and no line for that message reaches events_.
  auto ws = std::make_shared<WebSocket>();
  made_.push_back(ws);
  ws->onMessage.Add([](const std::string& s) {
    if (s == "m2") throw std::runtime_error("callback failed on m2");
  });
  Record(*ws, "");
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  ws->Send(std::string("burst 5"));
  ASSERT_TRUE(WaitQueued(5));
  engine_.Step(1);
  EXPECT_EQ(events_, (Strings{"open", "msg:m0", "msg:m1"}));
  // The step used up m0, m1 and m2, the last one although its handler threw. That ends the step
  // with 5 - 3 = 2 records still queued, and they arrive on the next one.
  EXPECT_EQ(WebSocketProxiesProbe::Queued(), 2u);
  EXPECT_TRUE(Logged("exception: callback failed on m2"));
  engine_.Step(1);
  EXPECT_EQ(events_, (Strings{"open", "msg:m0", "msg:m1", "msg:m3", "msg:m4"}));
}

TEST_F(WebSocketTest, WithThePumpDestroyedEventsAreLostUntilTheNextConnect) {
  auto ws = Make();
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  auto pump = engine::Engine::FindObjectOfType<WebSocket::WebSocketProxies>();
  ASSERT_NE(pump, nullptr);
  EXPECT_EQ(pump->GetGameObject()->GetName(), "WebSocketProxies");
  engine::Engine::Destroy(pump->GetGameObject());
  engine_.Step(1);
  // The test's own handle has to go as well before it checks that no live pump remains.
  pump.reset();
  ASSERT_FALSE(WebSocketProxiesProbe::Exists());

  // The socket outlives the pump, so the message still goes out. Its echo finds no pump to queue
  // it, and the failing hook shows up as an error in the log.
  ws->Send(std::string("lost"));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!Logged("error: websocket: event hook failed: only accessed on the main thread") &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(Logged("error: websocket: event hook failed: only accessed on the main thread"));

  // Connecting from the main thread brings a pump back. The echo of "lost" is not made up for:
  // events_ gains just the second open.
  ASSERT_TRUE(OpenOn(*ws, server_.Url()));
  EXPECT_TRUE(WebSocketProxiesProbe::Exists());
  EXPECT_EQ(events_, (Strings{"open", "open"}));
}

TEST_F(WebSocketTest, WssToASelfSignedServerIsRefused) {
  net_test::TestServer tls(net_test::TestServer::Options{net_test::TestServer::Mode::kWebSocket,
                                                         net_test::MakeSelfSigned({"DNS:localhost"}), "127.0.0.1"});
  auto ws = Make();
  // The certificate names localhost, so the URL uses that host instead of the address. The refusal
  // then comes from the self-signed certificate and not from a name mismatch.
  ws->Connect(tls.Url("/", "localhost"));
  ASSERT_TRUE(StepUntil([&] { return events_.size() >= 2; }));
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_TRUE(StartsWith(events_[0], "error:TLS handshake: ")) << events_[0];
  EXPECT_NE(events_[0].find("certificate verify failed (self-signed certificate)"), std::string::npos) << events_[0];
  // A failed handshake ends with the same error and 1006 pair as a lost connection, but without an
  // open before it.
  EXPECT_EQ(events_[1], "closed:1006:");
  EXPECT_TRUE(tls.Messages().empty());
}

}  // namespace

namespace {

// The engine ending with sockets open: the network shuts down first.
TEST(NetworkShutdown, EndingTheEngineClosesEverySocketAndFreesEveryWrapper) {
  constexpr int kSockets = 50;
  net_test::TestServer server;
  // These handles, the server and the counters are declared outside the engine's scope, so they
  // can be checked after the engine has ended.
  std::vector<std::weak_ptr<WebSocket>> wrappers;
  std::mutex log_mutex;
  Strings logged;
  int opened = 0;
  int notified = 0;
  {
    engine::Engine engine;
    engine.Log().AddThreadedListener([&](const std::string& condition, const std::string&, engine::LogType type) {
      std::lock_guard lock(log_mutex);
      // Keeps everything above plain log lines, warnings included; the list must still be empty at
      // the end.
      if (type != engine::LogType::Log) logged.push_back(condition);
    });
    std::vector<std::shared_ptr<WebSocket>> held;
    // One more socket whose peer stops reading: its close is never
    // answered, so the shutdown drops it after the grace period.
    for (int i = 0; i < kSockets + 1; ++i) {
      auto ws = std::make_shared<WebSocket>();
      ws->onOpen.Add([&] { ++opened; });
      ws->onClosed.Add([&](std::uint16_t, const std::optional<std::string>&) { ++notified; });
      ws->onError.Add([&](const std::string&) { ++notified; });
      ws->Connect(server.Url());
      wrappers.push_back(ws);
      held.push_back(std::move(ws));
    }
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (opened < kSockets + 1 && std::chrono::steady_clock::now() < deadline) {
      engine.Step(1);
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(opened, kSockets + 1);
    held.back()->Send(std::string("mute"));
    // Confirms that the server has read "mute" before the engine ends. Otherwise the shutdown
    // could begin while that connection still answers a close.
    ASSERT_TRUE(server.WaitForMessages(1));
    // The wrappers are let go without Close or Dispose, so closing the sockets is left to the
    // engine's shutdown.
    held.clear();  // as when the scripts that held them are gone
  }
  EXPECT_FALSE(websocket::IoRuntime::Get().Running()) << "the I/O threads outlived the engine";
  for (const auto& weak : wrappers) EXPECT_TRUE(weak.expired()) << "a wrapper was kept alive by its socket's hooks";
  // 50 closes out of 51 connections: the muted one stopped reading, so it never sees a close
  // frame.
  ASSERT_TRUE(server.WaitForCloses(kSockets));
  for (const auto& close : server.Closes()) EXPECT_FALSE(close.has_code) << "not the empty close frame";
  // The counter covers both closed and error handlers, so neither kind of event may be raised
  // during the shutdown.
  EXPECT_EQ(notified, 0) << "nothing is delivered once the engine ends";
  std::lock_guard lock(log_mutex);
  EXPECT_EQ(logged, Strings{});
}

}  // namespace
