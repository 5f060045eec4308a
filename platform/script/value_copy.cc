/*
 * Carries a script value between environments as bytes plus a list of host references, which the
 * two hooks fill and read by index. CopyValue reports failure in the copy's `error`, ReadCopy by
 * throwing BindingError; both catch the script exception, so none stays pending.
 */
#include "platform/script/value_copy.h"

#include "platform/script/env_state.h"
#include "platform/script/v8_delegates.h"

namespace script::detail {

namespace {

struct WriteContext {
  EnvState& state;
  ValueCopy& out;
};

bool WriteHost(void* context, v8::Local<v8::Object> object, std::uint32_t& index) {
  auto& c = *static_cast<WriteContext*>(context);
  ObjectHolder* holder = c.state.HolderOf(object);
  if (!holder) {
    c.state.ThrowError("this object cannot be copied to another script environment");
    return false;
  }
  // The index is the position the next push fills: the first host object gets 0, the second 1, and
  // ReadHost looks them up by the same number.
  index = static_cast<std::uint32_t>(c.out.hosts.size());
  c.out.hosts.push_back(HostRef{holder->object, holder->ptr, holder->cls, nullptr, nullptr});
  return true;
}

struct ReadContext {
  EnvState& state;
  const ValueCopy& copy;
};

v8::MaybeLocal<v8::Object> ReadHost(void* context, std::uint32_t index) {
  auto& c = *static_cast<ReadContext*>(context);
  if (index >= c.copy.hosts.size()) {
    c.state.ThrowError("a copied value is damaged");
    return {};
  }
  // ReadHost is called from inside V8, which C++ exceptions must not unwind through, so a failure
  // travels as a script exception and ReadCopy makes it a BindingError.
  try {
    return c.state.Wrap(c.copy.hosts[index]);
  } catch (const std::exception& e) {
    c.state.ThrowError(e.what());
    return {};
  }
}

}  // namespace

std::shared_ptr<const ValueCopy> CopyValue(EnvState& state, v8::Local<v8::Value> value) {
  auto out = std::make_shared<ValueCopy>();
  WriteContext context{state, *out};
  v8::TryCatch caught(state.isolate());
  if (!Serialize(state.isolate(), state.context(), value, SerializeHooks{&context, &WriteHost}, out->data)) {
    out->error = caught.HasCaught() ? state.Utf8(caught.Exception()) : "the value cannot be copied";
    out->data.clear();
    // Host objects met before the failure are already listed: in [wrapper, function] the wrapper
    // is filed before the function fails.
    out->hosts.clear();
  }
  return out;
}

v8::Local<v8::Value> ReadCopy(EnvState& state, const ValueCopy& copy) {
  ReadContext context{state, copy};
  v8::TryCatch caught(state.isolate());
  v8::Local<v8::Value> value;
  if (!Deserialize(state.isolate(), state.context(), copy.data, DeserializeHooks{&context, &ReadHost}).ToLocal(&value)) {
    throw BindingError(caught.HasCaught() ? state.Utf8(caught.Exception()) : "a copied value cannot be read");
  }
  return value;
}

}  // namespace script::detail
