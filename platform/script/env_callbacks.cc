// What the host keeps of script values: host callables handed to scripts as
// functions, and the references to script objects that host callbacks hold.
#include <algorithm>

#include "platform/script/env_state.h"

namespace script {

// -------------------------------------------------------------- host callables

v8::Local<v8::Function> EnvState::WrapCallable(std::shared_ptr<void> fn, const detail::ClassInfo& tag,
                                              v8::FunctionCallback trampoline) {
  const auto [raw, filed] = wrappers_.FindOrFile(detail::HolderKey{fn.get(), &tag}, std::move(fn), this);
  if (!filed) return raw->handle.Get(isolate_).As<v8::Function>();
  v8::Local<v8::Function> function;
  if (!v8::Function::New(context(), trampoline, v8::External::New(isolate_, raw)).ToLocal(&function) ||
      !function->SetPrivate(context(), callableKey_.Get(isolate_), v8::External::New(isolate_, raw)).FromMaybe(false)) {
    wrappers_.Forget(raw);
    throw BindingError("a host callback could not be handed to the script");
  }
  detail::WrapperTable::Keep(isolate_, *raw, function);
  return function;
}

const std::shared_ptr<void>* EnvState::CallableOf(v8::Local<v8::Function> fn, const detail::ClassInfo& tag) const {
  v8::Local<v8::Value> value;
  if (!fn->GetPrivate(context(), callableKey_.Get(isolate_)).ToLocal(&value) || !value->IsExternal()) return nullptr;
  auto* holder = static_cast<detail::ObjectHolder*>(value.As<v8::External>()->Value());
  return holder->cls == &tag ? &holder->object : nullptr;
}

// ------------------------------------------------------------- script values

std::shared_ptr<detail::ValueRef> EnvState::RefOf(v8::Local<v8::Object> object) {
  const int hash = object->GetIdentityHash();
  auto [first, last] = refs_.equal_range(hash);
  for (auto it = first; it != last;) {
    if (auto ref = it->second.lock()) {
      if (Get(*ref)->StrictEquals(object)) return ref;
      ++it;
    } else {
      it = refs_.erase(it);
    }
  }
  auto ref = std::make_shared<detail::ValueRef>(link_, handles_.Add(isolate_, object));
  refs_.emplace(hash, ref);
  if (refs_.size() >= refsSweepAt_) SweepRefs();
  return ref;
}

void EnvState::SweepRefs() {
  for (auto it = refs_.begin(); it != refs_.end();) it = it->second.expired() ? refs_.erase(it) : std::next(it);
  refsSweepAt_ = std::max<std::size_t>(64, refs_.size() * 2);
}

}  // namespace script
