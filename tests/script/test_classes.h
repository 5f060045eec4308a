/*
 * Gives the script binding tests plain C++ classes whose members each need a different conversion:
 * overloads, defaults, optional and 64-bit values, events, callbacks, byte buffers, collections
 * and errors with fields. The behaviour is kept trivial, so a wrong result points to the binding
 * and not to the class. State shared by a whole program is held in statics, namely the counters of
 * Tracked, the last buffer of Buffers and Calc::created, and it carries over from one test to the
 * next unless a test resets it.
 */
#pragma once
// Small host classes that exercise each kind of binding; bound for scripts
// in test_classes_bind.cc.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/script/bind.h"

namespace script_test {

// The gap matters: Auto is 7, so a binding that numbered the entries by position would give 2 and
// be noticed.
enum class Mode { Off = 0, On = 1, Auto = 7 };

class Calc {
 public:
  struct Part {
    std::string name = "part";
  };

  Calc() = default;
  explicit Calc(std::int32_t start) : value(start) {}
  explicit Calc(std::string text) : label(std::move(text)) {}
  virtual ~Calc() = default;

  // The object's own value is added, so the result also shows which object was called: with value
  // 10, Sum(1, 2) is 13.
  [[nodiscard]] std::int32_t Sum(std::int32_t a, std::int32_t b) const { return a + b + value; }
  [[nodiscard]] std::string Sum(const std::string& a, const std::string& b) const { return a + b; }
  [[nodiscard]] double Twice(double x) const { return 2 * x; }
  [[nodiscard]] double Scale(double x, double factor) const { return x * factor; }
  // The dash is added only once out has text, so "a", "b" gives "a-b", no parts give an empty
  // string, and empty parts at the start leave no dash.
  [[nodiscard]] std::string Join(const script::Rest<std::string>& parts) const {
    std::string out;
    for (const auto& p : parts.values) out += (out.empty() ? "" : "-") + p;
    return out;
  }
  void Fail() const { throw std::runtime_error("boom"); }
  // found is read as well as written: with key "k" and "x" passed in, it becomes "found:x". For
  // any other key it is left as it was.
  bool Find(const std::string& key, std::string& found) const {
    if (key != "k") return false;
    found = "found:" + found;
    return true;
  }
  // The product has to fit in 64 signed bits.
  [[nodiscard]] std::int64_t Times(std::int64_t a, std::int64_t b) const { return a * b; }
  [[nodiscard]] std::uint64_t Unsigned(std::uint64_t a) const { return a; }
  [[nodiscard]] std::string Echo(const std::optional<std::string>& text) const { return text ? *text : "absent"; }
  // Counts bytes, not characters. The string from Text below is 10 bytes long in UTF-8, while a
  // script sees a length of 7, because the last character takes two UTF-16 units.
  [[nodiscard]] std::size_t Length(const std::string& text) const { return text.size(); }
  [[nodiscard]] std::string Text() const { return "caf\xC3\xA9 \xF0\x9F\x98\x80"; }
  [[nodiscard]] std::vector<std::int32_t> Doubled(const std::vector<std::int32_t>& in) const {
    std::vector<std::int32_t> out;
    for (auto v : in) out.push_back(2 * v);
    return out;
  }
  // Virtual, so a call through a Calc pointer to a Derived gives "derived".
  [[nodiscard]] virtual std::string Kind() const { return "calc"; }
  void Raise(std::int32_t v) { changed.Invoke(v); }

  std::int32_t value = 0;
  std::string label = "none";
  Mode mode = Mode::Off;
  script::EventList<void(std::int32_t)> changed;

  static std::shared_ptr<Calc> Create(std::int32_t v) { return std::make_shared<Calc>(v); }
  // A plain static for scripts to read and write; neither the constructors nor Create change it.
  static std::int32_t created;
};

class Derived : public Calc {
 public:
  [[nodiscard]] std::string Kind() const override { return "derived"; }
  [[nodiscard]] std::string Extra() const { return "extra"; }
};

// Scripts receive it but cannot make one.
class Sealed {
 public:
  std::int32_t n = 3;
};

// Counts destructions, for the final drop.
class Tracked {
 public:
  explicit Tracked(std::string name) : name(std::move(name)) {
    const int now = ++alive;
    // Raises peak to now unless it is already that high. A failed exchange loads the current peak
    // into seen, so the test is made again with the new number: with now at 5 and peak moved from
    // 3 to 6 by another thread, the loop ends and 6 stays.
    for (int seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
  }
  // Only the constructor above counts up, so a copy would be taken off alive without having been
  // added.
  ~Tracked() {
    --alive;
    ++dropped;
  }
  std::string name;
  static std::atomic<int> alive;
  static std::atomic<int> dropped;
  static std::atomic<int> peak;  // most alive at once
  static std::shared_ptr<Tracked> Shared();
};

// Holds script callbacks.
class Notifier {
 public:
  std::function<void(std::string)> onText;
  std::function<std::int32_t(std::int32_t)> transform;
  std::function<void()> onDone;

  // An unset callback is an empty function, and calling that would throw; -1 stands for "none
  // set".
  [[nodiscard]] std::int32_t Apply(std::int32_t v) const { return transform ? transform(v) : -1; }
  void Say(const std::string& text) const {
    if (onText) onText(text);
  }
  // Calls onText from a thread of its own (the call is posted to the environment).
  void SayFromAnotherThread(const std::string& text) const {
    // The callback and the text are copied into the thread. The join blocks the caller until the
    // callback returns, so the callback must not wait for the caller's thread, or neither would go
    // on.
    std::thread([callback = onText, text] {
      if (callback) callback(text);
    }).join();
  }
  // A host callback handed to scripts.
  [[nodiscard]] std::function<std::int32_t(std::int32_t)> Doubler() const {
    return [](std::int32_t v) { return v * 2; };
  }
};

// Byte buffers and host arrays.
class Buffers {
 public:
  static script::ArrayBuffer Make(std::int32_t size, std::int32_t count);
  static script::ByteArray Bytes(const script::ArrayBuffer& buffer) { return buffer.Bytes; }
  static script::ArrayBuffer Over(script::ByteArray bytes) { return script::ArrayBuffer::Over(std::move(bytes)); }
  // Takes a pointer so that a missing buffer can be told from an empty one: -1 against 0.
  static std::int32_t CountOf(const std::shared_ptr<script::ArrayBuffer>& buffer) { return buffer ? buffer->Count : -1; }
  // The bytes of the latest Make, shared with the buffer it returned, so the host can look at the
  // same memory.
  static script::ByteArray last;
};

// Any values and host collections.
class Store {
 public:
  script::Any value;
  std::shared_ptr<script::List> list = std::make_shared<script::List>();
  static std::string KindOf(const script::Any& v);
  static std::int32_t CountOf(const std::shared_ptr<script::Hashtable>& table) { return table ? table->Count() : -1; }
};

// Host errors with fields, for the error translators (DetailedError adds to
// what its base's translator sets).
class CodedError : public std::runtime_error {
 public:
  CodedError(const std::string& message, std::int32_t code) : std::runtime_error(message), code(code) {}
  std::int32_t code;
};
// Being a CodedError, it is also caught by handlers for that type.
class DetailedError : public CodedError {
 public:
  DetailedError(const std::string& message, std::int32_t code, std::string detail)
      : CodedError(message, code), detail(std::move(detail)) {}
  std::string detail;
};

// Raises CodedError from every kind of member; bound as "Faulty".
class Faulty {};

}  // namespace script_test
