#pragma once
// The connection behind a ClientSocket, over a plain or a TLS stream. Every
// member below runs on the session's strand, so no lock is needed; the public
// calls only post to it.

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/websocket/client_socket.h"
#include "platform/websocket/io_runtime.h"
#include "platform/websocket/tls_context.h"

namespace websocket::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <class NextLayer>
class Session final : public ClientSocket, public std::enable_shared_from_this<Session<NextLayer>> {
  static constexpr bool kTls = std::is_same_v<NextLayer, TlsStream>;
  using Strand = asio::strand<asio::io_context::executor_type>;

 public:
  Session(Url url, ClientOptions options)
      : ClientSocket(std::move(url), std::move(options)),
        strand_(asio::make_strand(IoRuntime::Get().Context())),
        resolver_(strand_),
        deadline_(strand_) {
    if constexpr (!kTls) ws_.emplace(strand_);
  }

  void ConnectAsync() override {
    asio::post(strand_, [self = Self()] { self->StartConnect(); });
  }

  // Whether the socket is open is read here, as the caller sees it: a
  // handshake that completes before the message reaches the strand must not
  // let a message sent while connecting through.
  void SendText(std::string text, SendDone done) override {
    asio::post(strand_, [self = Self(), open = IsOpen(), text = std::move(text), done = std::move(done)]() mutable {
      self->Enqueue(Outgoing{Outgoing::kText, std::move(text), {}, std::move(done)}, open);
    });
  }

  void SendBinary(std::vector<std::uint8_t> bytes, SendDone done) override {
    asio::post(strand_, [self = Self(), open = IsOpen(), bytes = std::move(bytes), done = std::move(done)]() mutable {
      self->Enqueue(Outgoing{Outgoing::kBinary, {}, std::move(bytes), std::move(done)}, open);
    });
  }

  void CloseAsync() override {
    // The ready state moves to CLOSING at once, as the caller expects.
    for (ReadyState s : {ReadyState::kConnecting, ReadyState::kOpen}) {
      ReadyState expected = s;
      if (state_.compare_exchange_strong(expected, ReadyState::kClosing, std::memory_order_acq_rel)) break;
    }
    asio::post(strand_, [self = Self()] { self->RequestClose(); });
  }

 protected:
  void Abort() override {
    asio::post(strand_, [self = Self()] { self->Finish(kCloseAbnormal, ""); });
  }

 private:
  struct Outgoing {
    enum Kind { kText, kBinary, kClose } kind;
    std::string text;                 // kText
    std::vector<std::uint8_t> bytes;  // kBinary
    SendDone done;
  };

  std::shared_ptr<Session> Self() { return this->shared_from_this(); }
  bool IsOpen() const { return State() == ReadyState::kOpen; }

  // --- opening -------------------------------------------------------------

  void StartConnect() {
    if (finished_ || started_) return;
    started_ = true;
    if constexpr (kTls) {
      // Here, on the I/O thread, not in the constructor: the first wss
      // socket of the process loads the trust store, and Connect must not
      // wait for that.
      try {
        tls_ = TlsClientContext(options_.test_trust_anchor_pem);
      } catch (const std::exception& e) {
        return Fail(std::string("TLS setup: ") + e.what());
      }
      ws_.emplace(strand_, *tls_);
    }
    ArmDeadline(options_.handshake_timeout, "handshake timed out");
    resolver_.async_resolve(url_.host, url_.port,
                            [self = Self()](error_code ec, tcp::resolver::results_type results) {
                              self->OnResolved(ec, std::move(results));
                            });
  }

  void OnResolved(error_code ec, tcp::resolver::results_type results) {
    if (finished_) return;
    if (ec) return Fail("resolve", ec);
    beast::get_lowest_layer(*ws_).async_connect(
        results, [self = Self()](error_code ec2, const tcp::endpoint&) { self->OnConnected(ec2); });
  }

  void OnConnected(error_code ec) {
    if (finished_) return;
    if (ec) return Fail("connect", ec);
    beast::get_lowest_layer(*ws_).socket().set_option(tcp::no_delay(true), ec);
    if constexpr (kTls) {
      if (!SetPeerName(ws_->next_layer().native_handle(), url_.host)) {
        return Fail("TLS setup", asio::error::make_error_code(asio::error::invalid_argument));
      }
      ws_->next_layer().async_handshake(asio::ssl::stream_base::client,
                                       [self = Self()](error_code ec2) { self->OnTlsDone(ec2); });
    } else {
      StartHandshake();
    }
  }

  void OnTlsDone(error_code ec) {
    if (finished_) return;
    if (ec) return Fail("TLS handshake: " + ec.message() + VerifyReason(ws_->next_layer().native_handle()));
    StartHandshake();
  }

  void StartHandshake() {
    ws_->async_handshake(url_.HostHeader(), url_.target,
                        [self = Self()](error_code ec) { self->OnHandshake(ec); });
  }

  void OnHandshake(error_code ec) {
    if (finished_) return;
    if (ec) return Fail("WebSocket handshake", ec);
    CancelDeadline();
    opened_ = true;
    // A close requested meanwhile has already moved the state on; that
    // socket is closed properly but never reported open.
    ReadyState expected = ReadyState::kConnecting;
    const bool open = state_.compare_exchange_strong(expected, ReadyState::kOpen, std::memory_order_acq_rel);
    if (open) Raise(hooks_.on_open);
    if (finished_) return;
    StartRead();
    StartWrite();
  }

  // --- reading -------------------------------------------------------------

  void StartRead() {
    ws_->async_read(inbox_, [self = Self()](error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(error_code ec) {
    if (finished_) return;
    if (ec == beast::websocket::error::closed) return FinishWithPeerReason();
    if (ec) return Fail("read", ec);
    const MessageKind kind = ws_->got_text() ? MessageKind::kText : MessageKind::kBinary;
    std::string payload = beast::buffers_to_string(inbox_.data());
    inbox_.consume(inbox_.size());
    Raise(hooks_.on_message, kind, std::move(payload));
    if (!finished_) StartRead();
  }

  // --- writing (one operation in flight, the rest wait in order) -----------

  void Enqueue(Outgoing out, bool sent_while_open) {
    if (!sent_while_open || finished_ || close_queued_) {
      Complete(out, false);
      return;
    }
    outbox_.push_back(std::move(out));
    StartWrite();
  }

  void StartWrite() {
    if (writing_ || outbox_.empty() || finished_) return;
    writing_ = true;
    Outgoing& out = outbox_.front();
    if (out.kind == Outgoing::kClose) {
      ArmDeadline(options_.close_timeout, "close timed out");
      // No code and no reason: an empty close frame.
      ws_->async_close(beast::websocket::close_reason{}, [self = Self()](error_code ec) { self->OnCloseSent(ec); });
      return;
    }
    const bool text = out.kind == Outgoing::kText;
    ws_->text(text);
    ws_->async_write(text ? asio::buffer(out.text) : asio::buffer(out.bytes),
                    [self = Self()](error_code ec, std::size_t) { self->OnWritten(ec); });
  }

  void OnWritten(error_code ec) {
    writing_ = false;
    Outgoing out = std::move(outbox_.front());
    outbox_.pop_front();
    Complete(out, !ec);
    if (finished_) return;
    if (ec) return Fail("write", ec);
    StartWrite();
  }

  // --- closing -------------------------------------------------------------

  void RequestClose() {
    if (finished_) return;
    if (!opened_) return Finish(kCloseAbnormal, "");  // still connecting: abandon it
    if (close_queued_) return;
    close_queued_ = true;
    outbox_.push_back(Outgoing{Outgoing::kClose, {}, {}, {}});
    StartWrite();
  }

  void OnCloseSent(error_code ec) {
    writing_ = false;
    outbox_.pop_front();
    if (finished_) return;
    if (ec) return Fail("close", ec);
    FinishWithPeerReason();
  }

  void FinishWithPeerReason() {
    const beast::websocket::close_reason& reason = ws_->reason();
    const auto code = static_cast<std::uint16_t>(reason.code);
    Finish(code == beast::websocket::close_code::none ? kCloseNoStatus : code, std::string(reason.reason.data(), reason.reason.size()));
  }

  void Fail(const char* stage, error_code ec) { Fail(std::string(stage) + ": " + ec.message()); }

  void Fail(std::string message) {
    if (finished_) return;
    Raise(hooks_.on_error, std::move(message));
    Finish(kCloseAbnormal, "");
  }

  // The one way a session ends: drop the transport, refuse what still waits
  // to be sent, raise the close event, release the hooks.
  void Finish(std::uint16_t code, std::string reason) {
    if (finished_) return;
    finished_ = true;
    state_.store(ReadyState::kClosed, std::memory_order_release);
    CancelDeadline();
    resolver_.cancel();
    error_code ignored;
    if (ws_) beast::get_lowest_layer(*ws_).socket().close(ignored);
    // The entry being written keeps its buffer until its handler runs.
    const auto keep = static_cast<std::ptrdiff_t>(writing_ ? 1 : 0);
    for (auto it = outbox_.begin() + keep; it != outbox_.end(); ++it) Complete(*it, false);
    outbox_.erase(outbox_.begin() + keep, outbox_.end());
    Raise(hooks_.on_close, code, std::move(reason));
    hooks_ = Hooks{};
    ReportFinished();
  }

  // --- deadlines -----------------------------------------------------------

  void ArmDeadline(std::chrono::milliseconds after, const char* what) {
    const unsigned generation = ++deadline_generation_;
    deadline_what_ = what;
    deadline_.expires_after(after);
    deadline_.async_wait([self = Self(), generation](error_code ec) {
      if (!ec && generation == self->deadline_generation_) self->OnDeadline();
    });
  }

  // A wait that already fired but has not run yet is disarmed by the
  // generation check.
  void CancelDeadline() {
    ++deadline_generation_;
    deadline_.cancel();
  }

  void OnDeadline() {
    if (finished_) return;
    Raise(hooks_.on_error, std::string(deadline_what_));
    Finish(kCloseAbnormal, "");
  }

  // --- hooks -----------------------------------------------------------------

  void Complete(Outgoing& out, bool ok) {
    if (out.done) Call(out.done, ok);
    out.done = nullptr;
  }

  template <class Hook, class... Args>
  void Raise(Hook& hook, Args&&... args) {
    if (hook) Call(hook, std::forward<Args>(args)...);
  }

  // A hook that throws loses its event; the I/O thread carries on.
  template <class Fn, class... Args>
  void Call(Fn& fn, Args&&... args) {
    try {
      fn(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
      Log(std::string("websocket: event hook failed: ") + e.what());
    } catch (...) {
      Log("websocket: event hook failed");
    }
  }

  void Log(const std::string& message) {
    if (options_.log_error) {
      try {
        options_.log_error(message);
        return;
      } catch (...) {
      }
    }
    std::cerr << message << '\n';
  }

  std::shared_ptr<asio::ssl::context> tls_;  // before ws_, which refers to it
  Strand strand_;
  tcp::resolver resolver_;
  // Made with the strand for ws://; for wss:// once the shared TLS context
  // is at hand, in StartConnect.
  std::optional<beast::websocket::stream<NextLayer>> ws_;
  asio::steady_timer deadline_;
  unsigned deadline_generation_ = 0;
  const char* deadline_what_ = "";
  beast::flat_buffer inbox_;
  std::deque<Outgoing> outbox_;
  bool started_ = false;
  bool opened_ = false;
  bool writing_ = false;
  bool close_queued_ = false;
  bool finished_ = false;
};

}  // namespace websocket::detail
