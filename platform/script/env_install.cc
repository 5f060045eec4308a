// Installs the bound classes, nested classes and enumerations as globals of
// a new environment.
#include "platform/script/env_state.h"

namespace script {
namespace {

// A class's global, read for the first time: its constructor is made now.
// Most scripts touch a few of the bound classes, and making them all costs
// every environment its start.
void ReadConstructor(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
  const auto* cls = static_cast<const detail::ClassInfo*>(info.Data().As<v8::External>()->Value());
  info.GetReturnValue().Set(EnvState::From(info.GetIsolate()).ConstructorOf(*cls));
}

}  // namespace

v8::Local<v8::Object> EnvState::OwnerOf(const std::vector<std::string>& segments) {
  v8::Local<v8::Context> ctx = context();
  v8::Local<v8::Object> owner = ctx->Global();
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    auto key = Str(segments[i]);
    // Reading a nested class's owner class makes its constructor.
    v8::Local<v8::Value> next = owner->Get(ctx, key).ToLocalChecked();
    if (!next->IsObject()) {
      next = v8::Object::New(isolate_);
      owner->Set(ctx, key, next).Check();
    }
    owner = next.As<v8::Object>();
  }
  return owner;
}

void EnvState::Install(const detail::ClassRegistry::Snapshot& snapshot) {
  templates_.Bind(snapshot);
  v8::Local<v8::Context> ctx = context();
  for (const detail::ClassInfo* cls : snapshot.classes) {
    const auto segments = detail::PathSegments(cls->path);
    OwnerOf(segments)
        ->SetLazyDataProperty(ctx, Str(segments.back()), &ReadConstructor,
                              v8::External::New(isolate_, const_cast<detail::ClassInfo*>(cls)))
        .Check();
  }
  for (const auto& e : snapshot.enums) {
    v8::Local<v8::Object> values = v8::Object::New(isolate_);
    for (const auto& [name, value] : e.values) values->Set(ctx, Str(name), v8::Number::New(isolate_, value)).Check();
    values->SetIntegrityLevel(ctx, v8::IntegrityLevel::kFrozen).Check();
    const auto segments = detail::PathSegments(e.path);
    OwnerOf(segments)->Set(ctx, Str(segments.back()), values).Check();
  }
}

}  // namespace script
