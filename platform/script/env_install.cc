// Builds the class templates of every bound class and installs the classes,
// nested classes and enumerations as globals of a new environment.
#include "platform/script/env_state.h"

namespace script {

namespace {

void MemberCallback(const v8::FunctionCallbackInfo<v8::Value>& info) {
  static_cast<const detail::CallableBinding*>(info.Data().As<v8::External>()->Value())->Call(info);
}

void ConstructCallback(const v8::FunctionCallbackInfo<v8::Value>& info) {
  const auto* cls = static_cast<const detail::ClassInfo*>(info.Data().As<v8::External>()->Value());
  EnvState& state = EnvState::From(info.GetIsolate());
  if (!info.IsConstructCall()) {
    state.ThrowError(cls->path + " constructor requires 'new'");
    return;
  }
  info.This()->SetAlignedPointerInInternalField(0, nullptr);
  info.This()->SetAlignedPointerInInternalField(1, nullptr);
  if (!cls->constructor) {
    state.ThrowError("invalid arguments to " + cls->ConstructorName());
    return;
  }
  cls->constructor->Call(info);
}

void IndexGetter(std::uint32_t index, const v8::PropertyCallbackInfo<v8::Value>& info) {
  static_cast<const detail::IndexerBinding*>(info.Data().As<v8::External>()->Value())->Get(index, info);
}

void IndexSetter(std::uint32_t index, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<v8::Value>& info) {
  static_cast<const detail::IndexerBinding*>(info.Data().As<v8::External>()->Value())->Set(index, value, info);
}

// "JsManager.PackageLoader" -> {"JsManager", "PackageLoader"}; dots inside
// generic arguments ("Singleton<JsManager.X>") do not split.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> out(1);
  int depth = 0;
  for (char ch : path) {
    if (ch == '<') ++depth;
    if (ch == '>') --depth;
    if (ch == '.' && depth == 0) out.emplace_back();
    else out.back() += ch;
  }
  return out;
}

std::string LastSegment(const std::string& path) { return Segments(path).back(); }

}  // namespace

const detail::ClassInfo* EnvState::ParentOf(const detail::ClassInfo& cls) const {
  for (const auto& edge : cls.bases) {
    if (IsBound(*edge.base)) return edge.base;
  }
  return nullptr;
}

v8::Local<v8::FunctionTemplate> EnvState::MemberTemplate(const detail::CallableBinding& binding,
                                                         v8::Local<v8::Signature> receiver) {
  return v8::FunctionTemplate::New(isolate_, &MemberCallback,
                                   v8::External::New(isolate_, const_cast<detail::CallableBinding*>(&binding)),
                                   receiver, 0, v8::ConstructorBehavior::kThrow);
}

v8::Local<v8::FunctionTemplate> EnvState::TemplateFor(const detail::ClassInfo& cls) {
  if (!templates_[cls.id].IsEmpty()) return templates_[cls.id].Get(isolate_);
  auto tmpl = v8::FunctionTemplate::New(isolate_, &ConstructCallback,
                                        v8::External::New(isolate_, const_cast<detail::ClassInfo*>(&cls)));
  tmpl->SetClassName(Str(LastSegment(cls.path)));
  auto instance = tmpl->InstanceTemplate();
  instance->SetInternalFieldCount(2);
  if (const detail::ClassInfo* parent = ParentOf(cls)) tmpl->Inherit(TemplateFor(*parent));

  // Instance members accept only receivers made from this class's template
  // (or a derived one): V8 checks that before the call.
  auto receiver = v8::Signature::New(isolate_, tmpl);
  auto proto = tmpl->PrototypeTemplate();
  for (const auto& m : cls.methods) proto->Set(Str(m.name), MemberTemplate(*m.call, receiver));
  for (const auto& p : cls.properties) {
    proto->SetAccessorProperty(Str(p.name), MemberTemplate(*p.getter, receiver),
                               p.setter ? MemberTemplate(*p.setter, receiver) : v8::Local<v8::FunctionTemplate>(),
                               v8::DontEnum);
  }
  for (const auto& m : cls.staticMethods) tmpl->Set(Str(m.name), MemberTemplate(*m.call));
  for (const auto& p : cls.staticProperties) {
    tmpl->SetAccessorProperty(Str(p.name), MemberTemplate(*p.getter),
                              p.setter ? MemberTemplate(*p.setter) : v8::Local<v8::FunctionTemplate>(),
                              v8::DontEnum);
  }
  for (const auto& c : cls.constants) {
    tmpl->Set(Str(c.name), c.make(*this), static_cast<v8::PropertyAttribute>(v8::ReadOnly | v8::DontDelete));
  }
  if (cls.indexer) {
    instance->SetHandler(v8::IndexedPropertyHandlerConfiguration(
        &IndexGetter, &IndexSetter, nullptr, nullptr, nullptr,
        v8::External::New(isolate_, const_cast<detail::IndexerBinding*>(cls.indexer.get()))));
  }
  templates_[cls.id].Reset(isolate_, tmpl);
  return tmpl;
}

void EnvState::Place(const std::string& path, v8::Local<v8::Value> value) {
  v8::Local<v8::Context> ctx = context();
  v8::Local<v8::Object> owner = ctx->Global();
  const auto segments = Segments(path);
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
  bound_.assign(snapshot.infoCount, 0);
  templates_.resize(snapshot.infoCount);
  constructors_.resize(snapshot.infoCount);
  classes_ = snapshot.classes;
  for (const detail::ClassInfo* cls : snapshot.classes) {
    bound_[cls->id] = 1;
    byType_.emplace(cls->type, cls);
  }
  for (const detail::ClassInfo* cls : snapshot.classes) TemplateFor(*cls);

  v8::Local<v8::Context> ctx = context();
  for (const detail::ClassInfo* cls : snapshot.classes) {
    v8::Local<v8::Function> fn = templates_[cls->id].Get(isolate_)->GetFunction(ctx).ToLocalChecked();
    constructors_[cls->id].Reset(isolate_, fn);
  }
  for (const detail::ClassInfo* cls : snapshot.classes) {
    v8::Local<v8::Function> fn = ConstructorOf(*cls);
    // Statics are inherited: the constructor's prototype is the parent's constructor.
    if (const detail::ClassInfo* parent = ParentOf(*cls)) fn->SetPrototype(ctx, ConstructorOf(*parent)).Check();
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
