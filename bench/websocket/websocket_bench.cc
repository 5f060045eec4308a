// WebSocket wrapper and main-thread pump against raw Beast clients, in one
// run, on the loopback test server: echo round trips and one-way (server to
// client) throughput of 1 KiB text messages. Two raw anchors: a synchronous
// client that answers on the thread that reads (no hand-off at all), and one
// that runs on an I/O thread of its own and hands each received message to
// the benchmark's (main) thread through a mutex-guarded queue with a
// condition variable, its sends going back to the I/O thread as posted
// handlers: the two hand-offs the wrapper must make, since it delivers every
// event on the main thread, done the simplest correct way. The pump's
// per-step limit is lifted for the measurement so that the steps themselves
// are not what is counted. Two more rows locate the cost: the library layer
// alone (events counted on its I/O thread) and the pump alone (records from
// a thread, no network). Repetitions are interleaved at random so that load
// from other processes falls on every row alike; at the end the wrapper/raw
// ratios of the medians are printed. The goals: the wrapper keeps at least
// 90% of the throughput of the anchor with the hand-offs; the hop-free
// ratio is printed for reference.

#include <benchmark/benchmark.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/engine/engine.h"
#include "platform/websocket/client_socket.h"
#include "src/net/websocket.h"
#include "tests/net/test_server.h"
#include "tests/net/websocket_proxies_probe.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

constexpr std::size_t kMessageSize = 1024;
constexpr int kBurst = 1000;

net_test::TestServer& Server() {
  static net_test::TestServer server(
      net_test::TestServer::Options{net_test::TestServer::Mode::kWebSocket, {}, "127.0.0.1", false});
  return server;
}

const std::string& Payload() {
  static const std::string payload(kMessageSize, 'p');
  return payload;
}

std::string BurstCommand() { return "burst " + std::to_string(kBurst) + " " + std::to_string(kMessageSize); }

// Connects a raw client to the test server, synchronously, for text.
void Open(asio::io_context& context, beast::websocket::stream<tcp::socket>& ws) {
  tcp::resolver resolver(context);
  const auto port = std::to_string(Server().Port());
  asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", port));
  ws.next_layer().set_option(tcp::no_delay(true));
  ws.handshake("127.0.0.1:" + port, "/");
  ws.text(true);
}

// A synchronous Beast client on the benchmark thread: the baseline.
class RawClient {
 public:
  RawClient() : ws_(context_) { Open(context_, ws_); }
  ~RawClient() {
    beast::error_code ec;
    ws_.close(beast::websocket::close_code::normal, ec);
  }
  void Send(const std::string& text) { ws_.write(asio::buffer(text)); }
  std::size_t Read() {
    buffer_.clear();
    return ws_.read(buffer_);
  }

 private:
  asio::io_context context_;
  beast::websocket::stream<tcp::socket> ws_;
  beast::flat_buffer buffer_;
};

// Raw Beast on an I/O thread of its own: each message read there is handed
// to the thread that calls Read through a locked queue and a condition
// variable, and each Send is posted back to the I/O thread, which writes.
class HandOffClient {
 public:
  HandOffClient() : ws_(context_), work_(asio::make_work_guard(context_)) {
    Open(context_, ws_);
    ReadNext();
    thread_ = std::thread([this] { context_.run(); });
  }
  ~HandOffClient() {
    asio::post(context_, [this] {
      closing_ = true;
      if (outbox_.empty()) Close();
    });
    {
      // The read loop ends with the close; nothing refers to this object after.
      std::unique_lock lock(mutex_);
      arrived_.wait(lock, [this] { return ended_; });
    }
    work_.reset();
    thread_.join();
  }
  void Send(std::string text) {
    asio::post(context_, [this, text = std::move(text)]() mutable {
      outbox_.push_back(std::move(text));
      if (outbox_.size() == 1) WriteNext();
    });
  }
  std::string Read() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !inbox_.empty() || ended_; });
    if (inbox_.empty()) return {};
    std::string message = std::move(inbox_.front());
    inbox_.pop_front();
    return message;
  }

 private:
  void ReadNext() {
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      {
        std::lock_guard lock(mutex_);
        if (ec) {
          ended_ = true;
        } else {
          inbox_.push_back(beast::buffers_to_string(buffer_.data()));
        }
      }
      arrived_.notify_one();
      buffer_.clear();
      if (!ec) ReadNext();
    });
  }
  // I/O thread only; one write at a time, as Beast requires.
  void WriteNext() {
    ws_.async_write(asio::buffer(outbox_.front()), [this](beast::error_code ec, std::size_t) {
      outbox_.pop_front();
      if (!ec && !outbox_.empty()) {
        WriteNext();
      } else if (closing_) {
        Close();
      }
    });
  }
  void Close() { ws_.async_close(beast::websocket::close_code::normal, [](beast::error_code) {}); }

  asio::io_context context_{1};
  beast::websocket::stream<tcp::socket> ws_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  bool closing_ = false;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> inbox_;
  bool ended_ = false;
  std::thread thread_;
};

// The wrapper as scripts use it, its events delivered by stepping the engine.
class WrapperClient {
 public:
  WrapperClient() : socket_(std::make_shared<WebSocket>()) {
    socket_->onOpen.Add([this] { opened_ = true; });
    socket_->onMessage.Add([this](const std::string& text) {
      ++received_;
      benchmark::DoNotOptimize(text.data());
    });
    socket_->Connect(Server().Url());
    while (!opened_) engine_.Step(1);
    WebSocketProxiesProbe::SetStepMaximum(1 << 30);
    queued_ = WebSocketProxiesProbe::QueueLength();
  }
  ~WrapperClient() {
    socket_->Dispose();
    // Let the close finish so nothing outlives the engine.
    for (int i = 0; i < 1000 && WebSocketProxiesProbe::Queued() == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine_.Step(1);
  }
  void Send(const std::string& text) { socket_->Send(text); }
  // Steps until `count` messages have arrived in total, giving the core
  // away while nothing waits, as an idle frame loop would. The wait reads
  // the queue's length without a lock, so it does not slow the I/O thread.
  void StepUntil(std::int64_t count) {
    while (received_ < count) {
      if (queued_() == 0) {
        std::this_thread::yield();
        continue;
      }
      engine_.Step(1);
    }
  }

 private:
  engine::Engine engine_;
  std::function<std::size_t()> queued_;
  std::shared_ptr<WebSocket> socket_;
  bool opened_ = false;
  std::int64_t received_ = 0;
};

// Messages of one round trip or one burst, for the rates.
void CountMessages(benchmark::State& state, std::int64_t perIteration) {
  state.SetItemsProcessed(state.iterations() * perIteration);
  state.SetBytesProcessed(state.iterations() * perIteration * static_cast<std::int64_t>(kMessageSize));
}

// The raw anchors' loops, alike for either client.
template <class Client>
void RawEchoRoundTrip(benchmark::State& state) {
  Client client;
  for (auto _ : state) {
    client.Send(Payload());
    benchmark::DoNotOptimize(client.Read());
  }
  CountMessages(state, 1);
}

template <class Client>
void RawOneWay(benchmark::State& state) {
  Client client;
  const std::string command = BurstCommand();
  for (auto _ : state) {
    client.Send(command);
    for (int i = 0; i < kBurst; ++i) benchmark::DoNotOptimize(client.Read());
  }
  CountMessages(state, kBurst);
}

void BM_EchoRoundTrip_RawBeast(benchmark::State& state) { RawEchoRoundTrip<RawClient>(state); }
void BM_EchoRoundTrip_RawHandOff(benchmark::State& state) { RawEchoRoundTrip<HandOffClient>(state); }
void BM_OneWay_RawBeast(benchmark::State& state) { RawOneWay<RawClient>(state); }
void BM_OneWay_RawHandOff(benchmark::State& state) { RawOneWay<HandOffClient>(state); }

void BM_EchoRoundTrip_Wrapper(benchmark::State& state) {
  WrapperClient client;
  std::int64_t expected = 0;
  for (auto _ : state) {
    client.Send(Payload());
    client.StepUntil(++expected);
  }
  CountMessages(state, 1);
}

void BM_OneWay_Wrapper(benchmark::State& state) {
  WrapperClient client;
  const std::string command = BurstCommand();
  std::int64_t expected = 0;
  for (auto _ : state) {
    client.Send(command);
    expected += kBurst;
    client.StepUntil(expected);
  }
  CountMessages(state, kBurst);
}

// The library layer alone: messages counted on its I/O thread.
void BM_OneWay_LibraryOnly(benchmark::State& state) {
  std::atomic<std::int64_t> received{0};
  std::atomic<bool> open{false};
  auto socket = websocket::ClientSocket::Create(Server().Url());
  websocket::Hooks hooks;
  hooks.on_open = [&] { open = true; };
  hooks.on_message = [&](websocket::MessageKind, std::string) { received.fetch_add(1, std::memory_order_release); };
  std::atomic<bool> closed{false};
  hooks.on_close = [&](std::uint16_t, std::string) { closed = true; };
  socket->SetHooks(std::move(hooks));
  socket->ConnectAsync();
  while (!open) std::this_thread::yield();
  const std::string command = BurstCommand();
  std::int64_t expected = 0;
  for (auto _ : state) {
    socket->SendText(command);
    expected += kBurst;
    while (received.load(std::memory_order_acquire) < expected) std::this_thread::yield();
  }
  socket->CloseAsync();
  while (!closed) std::this_thread::yield();  // the hooks refer to this frame
  state.SetItemsProcessed(state.iterations() * kBurst);
}

// The pump alone: records enqueued from another thread, no network. Their
// socket is not the wrapper's, so each is dropped at delivery.
void BM_PumpOnly(benchmark::State& state) {
  engine::Engine engine;
  auto ws = std::make_shared<WebSocket>();
  const std::shared_ptr<websocket::ClientSocket> sender = websocket::ClientSocket::Create("ws://127.0.0.1:1/");
  WebSocket::WebSocketProxies::RecordMainThread();
  WebSocket::WebSocketProxies::Create();
  WebSocketProxiesProbe::SetStepMaximum(1 << 30);
  const auto queued = WebSocketProxiesProbe::QueueLength();
  for (auto _ : state) {
    std::atomic<bool> done{false};
    std::thread producer([&] {
      for (int i = 0; i < kBurst; ++i) WebSocket::WebSocketProxies::OnMessage(ws, sender, Payload());
      done = true;
    });
    while (!done || queued() > 0) {
      if (queued() == 0) {
        std::this_thread::yield();
        continue;
      }
      engine.Step(1);
    }
    producer.join();
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}

void Register(benchmark::internal::Benchmark* b) {
  b->UseRealTime()->MinTime(0.5)->Repetitions(7)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_EchoRoundTrip_RawBeast)->Apply(Register);
BENCHMARK(BM_EchoRoundTrip_RawHandOff)->Apply(Register);
BENCHMARK(BM_EchoRoundTrip_Wrapper)->Apply(Register);
BENCHMARK(BM_OneWay_RawBeast)->Apply(Register);
BENCHMARK(BM_OneWay_RawHandOff)->Apply(Register);
BENCHMARK(BM_OneWay_Wrapper)->Apply(Register);
BENCHMARK(BM_OneWay_LibraryOnly)->Apply(Register);
BENCHMARK(BM_PumpOnly)->Apply(Register);

// The median items per second of each benchmark, wrapper against each raw
// anchor.
class WrapperRatios : public bench::RatioReporter {
 public:
  void PrintRatios() const override {
    PrintAgainst("RawHandOff", "raw Beast handing each message to a main thread and back", 0.9, "");
    PrintAgainst("RawBeast", "raw Beast answering on the reading thread, no hand-off", 0.8, ", for reference");
  }

 private:
  void PrintAgainst(const char* anchor, const char* what, double goal, const char* note) const {
    std::printf("\nwrapper / %s, medians (goal: at least %.2f%s)\n", what, goal, note);
    for (const char* kind : {"EchoRoundTrip", "OneWay"}) {
      const double* raw = Find(std::string("BM_") + kind + "_" + anchor);
      const double* wrapped = Find(std::string("BM_") + kind + "_Wrapper");
      if (raw == nullptr || wrapped == nullptr || *raw <= 0) continue;
      const double ratio = *wrapped / *raw;
      std::printf("  %-14s %.2f  %s\n", kind, ratio, ratio >= goal ? "(meets the goal)" : "(below the goal)");
    }
  }

 protected:
  std::optional<double> Keep(const Run& run) const override {
    if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") return std::nullopt;
    const auto it = run.counters.find("items_per_second");
    if (it == run.counters.end()) return std::nullopt;
    return it->second.value;
  }
};

}  // namespace

int main(int argc, char** argv) {
  WrapperRatios reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOn);
}
