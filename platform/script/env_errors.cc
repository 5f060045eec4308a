// Texts between scripts and the host, and the errors the host raises in
// scripts or makes of theirs.
#include <algorithm>
#include <new>

#include "platform/script/env_state.h"

namespace script {

namespace {

constexpr std::size_t kMaxScriptString = static_cast<std::size_t>(v8::String::kMaxLength);
// How much of an error text too long for a script string is kept.
constexpr std::size_t kCutErrorText = 64 * 1024;

// The UTF-16 length V8 would give `text` (its string limit counts those
// units); a stray continuation byte counts nothing here, so a text that still
// does not fit fails in V8 instead.
std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (const unsigned char c : text) {
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The UTF-16 length, counted only when the bytes alone exceed the limit
// (never more units than bytes).
std::size_t UnitsOf(std::string_view text) {
  return text.size() <= kMaxScriptString ? text.size() : Utf16Units(text);
}

bool FitsScriptString(std::string_view text) { return UnitsOf(text) <= kMaxScriptString; }

// The first `limit` bytes of `text`, ending on a character boundary.
std::string_view HeadOf(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end > 0 ? end : limit);  // no boundary at all: invalid UTF-8, cut anywhere
}

std::string CutNote(std::size_t fullBytes) {
  return "... (error text cut: " + std::to_string(fullBytes) + " bytes in all)";
}

}  // namespace

bool EnvState::TryStr(std::string_view text, v8::Local<v8::String>& out) const {
  if (!FitsScriptString(text)) return false;
  // V8 takes at most kMaxLength bytes of UTF-8 at once, though the limit is
  // on the units of the result: longer texts go in pieces cut at characters.
  constexpr std::size_t kPiece = kMaxScriptString / 2;
  v8::Local<v8::String> whole;
  while (true) {
    const std::string_view piece = HeadOf(text, kPiece);
    v8::Local<v8::String> part;
    if (!v8::String::NewFromUtf8(isolate_, piece.data(), v8::NewStringType::kNormal, static_cast<int>(piece.size()))
             .ToLocal(&part)) {
      return false;
    }
    whole = whole.IsEmpty() ? part : v8::String::Concat(isolate_, whole, part);
    text.remove_prefix(piece.size());
    if (text.empty()) break;
  }
  out = whole;
  return true;
}

v8::Local<v8::String> EnvState::Str(std::string_view text) const {
  v8::Local<v8::String> out;
  if (!TryStr(text, out)) throw BindingError("a text is too long for a script string");
  return out;
}

std::string EnvState::Utf8(v8::Local<v8::Value> value) const {
  v8::Local<v8::String> text;
  if (value->IsString()) {
    text = value.As<v8::String>();
  } else if (!value->ToString(context()).ToLocal(&text)) {
    return {};
  }
  const int length = text->Utf8Length(isolate_);
  std::string out(static_cast<size_t>(length), '\0');
  text->WriteUtf8(isolate_, out.data(), length, nullptr,
                  v8::String::NO_NULL_TERMINATION | v8::String::REPLACE_INVALID_UTF8);
  return out;
}

namespace {

// The frames of a V8 stack text ("Error: text\n    at f (a.js:1:2)..."),
// without the exception's own text in front of them.
std::string FramesOf(const std::string& stack, const std::string& message) {
  if (stack.starts_with(message) && (stack.size() == message.size() || stack[message.size()] == '\n'))
    return stack.size() == message.size() ? std::string() : stack.substr(message.size() + 1);
  return stack;
}

}  // namespace

ScriptError EnvState::MakeError(const v8::TryCatch& caught) const {
  if (caught.HasTerminated() || !caught.HasCaught()) {
    if (stopped_) return *stopped_;
    return ScriptError("script execution was terminated", "");
  }
  v8::Local<v8::Value> trace;
  {
    // Formatting the stack can fail in turn (a text too long for a string).
    v8::TryCatch inner(isolate_);
    if (!caught.StackTrace(context()).ToLocal(&trace)) trace = {};
  }
  return Describe(caught.Exception(), WhereOf(caught.Message()), trace);
}

std::string EnvState::WhereOf(v8::Local<v8::Message> origin) const {
  if (origin.IsEmpty()) return {};
  const int line = origin->GetLineNumber(context()).FromMaybe(0);
  v8::Local<v8::Value> name = origin->GetScriptResourceName();
  if (line <= 0 || name.IsEmpty() || name->IsUndefined()) return {};
  return Utf8(name) + ":" + std::to_string(line) + ":" + std::to_string(origin->GetStartColumn(context()).FromMaybe(0) + 1);
}

ScriptError EnvState::Describe(v8::Local<v8::Value> exception, const std::string& where,
                               v8::Local<v8::Value> trace) const {
  std::string message;
  try {
    v8::TryCatch inner(isolate_);
    message = Utf8(exception);
    if (inner.HasCaught()) message = "script exception (its text could not be read)";
  } catch (const std::bad_alloc&) {
    message = "script exception (its text is too long to be read)";
  }
  std::string frames;
  try {
    v8::TryCatch inner(isolate_);
    if (!trace.IsEmpty() && trace->IsString()) frames = FramesOf(Utf8(trace), message);
  } catch (const std::bad_alloc&) {
    frames.clear();
  }
  // `where` the exception was raised (debugpath:line:column) leads the
  // stack: a syntax error or a thrown non-error has no frame that says so.
  // The top frame may name the line with another column (where the error
  // was made rather than thrown): that says where well enough.
  const std::string line = where.substr(0, where.rfind(':') + 1);
  if (!where.empty() && frames.substr(0, frames.find('\n')).find(line) == std::string::npos) {
    frames = "    at " + where + (frames.empty() ? "" : "\n" + frames);
  }
  return ScriptError(message, frames);
}

v8::Local<v8::Value> EnvState::ErrorValue(std::string_view message) const noexcept {
  v8::Local<v8::String> text;
  if (!TryStr(message, text)) {
    // Raising the error must not fail in turn: keep the head and say so.
    try {
      if (!TryStr(std::string(HeadOf(message, kCutErrorText)) + CutNote(message.size()), text)) text = {};
    } catch (...) {
      text = {};
    }
    if (text.IsEmpty()) text = v8::String::NewFromUtf8Literal(isolate_, "(an error text too long for a script string)");
  }
  return v8::Exception::Error(text);
}

std::string EnvState::HostErrorText(std::string_view what, std::string_view where) {
  std::string message = "c# exception:";
  // Cut before copying: the text may be most of the memory there is.
  if (UnitsOf(what) + UnitsOf(where) + 20 <= kMaxScriptString) message.append(what);
  else message.append(HeadOf(what, kCutErrorText)).append(CutNote(what.size()));
  message.append(",stack:").append(where);
  return message;
}

void EnvState::ThrowError(std::string_view message) const noexcept { isolate_->ThrowException(ErrorValue(message)); }

}  // namespace script
