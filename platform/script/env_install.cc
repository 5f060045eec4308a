// Installs the bound classes, nested classes and enumerations as globals of
// a new environment.
#include "platform/script/env_state.h"

namespace script {

void EnvState::Place(const std::string& path, v8::Local<v8::Value> value) {
  v8::Local<v8::Context> ctx = context();
  v8::Local<v8::Object> owner = ctx->Global();
  const auto segments = detail::PathSegments(path);
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    auto key = Str(segments[i]);
    v8::Local<v8::Value> next = owner->Get(ctx, key).ToLocalChecked();
    if (!next->IsObject()) {
      next = v8::Object::New(isolate_);
      owner->Set(ctx, key, next).Check();
    }
    owner = next.As<v8::Object>();
  }
  owner->Set(ctx, Str(segments.back()), value).Check();
}

void EnvState::Install(const detail::ClassRegistry::Snapshot& snapshot) {
  templates_.Bind(snapshot);
  for (const detail::ClassInfo* cls : snapshot.classes) templates_.TemplateFor(*this, *cls);

  v8::Local<v8::Context> ctx = context();
  templates_.MakeConstructors(isolate_, ctx);
  for (const detail::ClassInfo* cls : snapshot.classes) {
    v8::Local<v8::Function> fn = ConstructorOf(*cls);
    // Statics are inherited: the constructor's prototype is the parent's constructor.
    if (const detail::ClassInfo* parent = templates_.ParentOf(*cls)) fn->SetPrototype(ctx, ConstructorOf(*parent)).Check();
    Place(cls->path, fn);
  }
  for (const auto& e : snapshot.enums) {
    v8::Local<v8::Object> values = v8::Object::New(isolate_);
    for (const auto& [name, value] : e.values) values->Set(ctx, Str(name), v8::Number::New(isolate_, value)).Check();
    values->SetIntegrityLevel(ctx, v8::IntegrityLevel::kFrozen).Check();
    Place(e.path, values);
  }
}

}  // namespace script
