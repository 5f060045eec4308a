// Host exceptions as script errors, and back.
#include "platform/script/converters.h"
#include "platform/script/env_state.h"

namespace script {

namespace {

// How many raised host errors are remembered: one is looked up right after
// the script callback it crossed returns, so a few cover nested callbacks.
constexpr std::size_t kRaisedKept = 8;

}  // namespace

v8::Local<v8::Value> EnvState::BuildHostError(const std::exception_ptr& error, std::string_view where) {
  const std::exception* host = nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const BindingError& e) {
    return ErrorValue(e.what());
  } catch (const std::exception& e) {
    host = &e;  // `error` keeps the object alive
  } catch (...) {
  }
  v8::Local<v8::Value> out = ErrorValue(HostErrorText(host ? host->what() : "unknown exception", where));
  if (!host || !out->IsObject()) return out;
  ErrorFields fields;
  for (const auto& translate : translators_) {
    try {
      translate(*host, fields);
    } catch (const std::exception& e) {
      Log(LogLevel::Error, std::string("an error translator failed: ") + e.what());
    }
  }
  auto object = out.As<v8::Object>();
  for (const auto& [name, value] : fields.fields()) {
    object->Set(context(), Str(name), Converter<Any>::To(*this, value)).FromMaybe(false);
  }
  return out;
}

v8::Local<v8::Value> EnvState::HostError(const std::exception_ptr& error, std::string_view where) {
  for (const auto& [value, raised] : raised_) {
    if (raised == error) return value.Get(isolate_);
  }
  v8::Local<v8::Value> out = BuildHostError(error, where);
  raised_.emplace_back(v8::Global<v8::Value>(isolate_, out), error);
  if (raised_.size() > kRaisedKept) raised_.pop_front();
  return out;
}

void EnvState::ThrowCurrent(std::string_view where) noexcept {
  try {
    isolate_->ThrowException(HostError(std::current_exception(), where));
  } catch (...) {
    // Out of memory while building it: the error still reaches the script.
    ThrowError("c# exception:(the error could not be built),stack:");
  }
}

void EnvState::Rethrow(const v8::TryCatch& caught) {
  if (caught.HasCaught()) {
    v8::Local<v8::Value> exception = caught.Exception();
    for (const auto& [value, raised] : raised_) {
      if (value.Get(isolate_)->StrictEquals(exception)) std::rethrow_exception(raised);
    }
  }
  throw MakeError(caught);
}

}  // namespace script
