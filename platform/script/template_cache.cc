#include "platform/script/template_cache.h"

#include "platform/script/env_state.h"

namespace script::detail {

namespace {

void MemberCallback(const v8::FunctionCallbackInfo<v8::Value>& info) {
  static_cast<const CallableBinding*>(info.Data().As<v8::External>()->Value())->Call(info);
}

void ConstructCallback(const v8::FunctionCallbackInfo<v8::Value>& info) {
  const auto* cls = static_cast<const ClassInfo*>(info.Data().As<v8::External>()->Value());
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
  static_cast<const IndexerBinding*>(info.Data().As<v8::External>()->Value())->Get(index, info);
}

void IndexSetter(std::uint32_t index, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<v8::Value>& info) {
  static_cast<const IndexerBinding*>(info.Data().As<v8::External>()->Value())->Set(index, value, info);
}

v8::Local<v8::FunctionTemplate> MemberTemplate(v8::Isolate* isolate, const CallableBinding& binding,
                                               v8::Local<v8::Signature> receiver = {}) {
  return v8::FunctionTemplate::New(isolate, &MemberCallback,
                                   v8::External::New(isolate, const_cast<CallableBinding*>(&binding)), receiver, 0,
                                   v8::ConstructorBehavior::kThrow);
}

}  // namespace

void TemplateCache::Bind(const ClassRegistry::Snapshot& snapshot) {
  bound_.assign(snapshot.infoCount, 0);
  templates_.resize(snapshot.infoCount);
  constructors_.resize(snapshot.infoCount);
  instances_.resize(snapshot.infoCount);
  classes_ = snapshot.classes;
  for (const ClassInfo* cls : snapshot.classes) {
    bound_[cls->id] = 1;
    byType_.emplace(cls->type, cls);
  }
}

const ClassInfo* TemplateCache::ParentOf(const ClassInfo& cls) const {
  for (const auto& edge : cls.bases) {
    if (IsBound(*edge.base)) return edge.base;
  }
  return nullptr;
}

v8::Local<v8::FunctionTemplate> TemplateCache::TemplateFor(EnvState& st, const ClassInfo& cls) {
  v8::Isolate* isolate = st.isolate();
  if (!templates_[cls.id].IsEmpty()) return templates_[cls.id].Get(isolate);
  auto tmpl = v8::FunctionTemplate::New(isolate, &ConstructCallback,
                                        v8::External::New(isolate, const_cast<ClassInfo*>(&cls)));
  tmpl->SetClassName(st.Str(PathSegments(cls.path).back()));
  auto instance = tmpl->InstanceTemplate();
  instance->SetInternalFieldCount(2);
  if (const ClassInfo* parent = ParentOf(cls)) tmpl->Inherit(TemplateFor(st, *parent));

  // Instance members accept only receivers made from this class's template
  // (or a derived one): V8 checks that before the call.
  auto receiver = v8::Signature::New(isolate, tmpl);
  auto proto = tmpl->PrototypeTemplate();
  for (const auto& m : cls.methods) proto->Set(st.Str(m.name), MemberTemplate(isolate, *m.call, receiver));
  for (const auto& p : cls.properties) {
    proto->SetAccessorProperty(
        st.Str(p.name), MemberTemplate(isolate, *p.getter, receiver),
        p.setter ? MemberTemplate(isolate, *p.setter, receiver) : v8::Local<v8::FunctionTemplate>(), v8::DontEnum);
  }
  for (const auto& m : cls.staticMethods) tmpl->Set(st.Str(m.name), MemberTemplate(isolate, *m.call));
  for (const auto& p : cls.staticProperties) {
    tmpl->SetAccessorProperty(st.Str(p.name), MemberTemplate(isolate, *p.getter),
                              p.setter ? MemberTemplate(isolate, *p.setter) : v8::Local<v8::FunctionTemplate>(),
                              v8::DontEnum);
  }
  for (const auto& c : cls.constants) {
    tmpl->Set(st.Str(c.name), c.make(st), static_cast<v8::PropertyAttribute>(v8::ReadOnly | v8::DontDelete));
  }
  if (cls.indexer) {
    instance->SetHandler(v8::IndexedPropertyHandlerConfiguration(
        &IndexGetter, &IndexSetter, nullptr, nullptr, nullptr,
        v8::External::New(isolate, const_cast<IndexerBinding*>(cls.indexer.get()))));
  }
  templates_[cls.id].Reset(isolate, tmpl);
  return tmpl;
}

v8::Local<v8::Function> TemplateCache::ConstructorOf(EnvState& st, const ClassInfo& cls) {
  v8::Isolate* isolate = st.isolate();
  if (!constructors_[cls.id].IsEmpty()) return constructors_[cls.id].Get(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Function> fn = TemplateFor(st, cls)->GetFunction(context).ToLocalChecked();
  constructors_[cls.id].Reset(isolate, fn);
  if (const ClassInfo* parent = ParentOf(cls)) fn->SetPrototype(context, ConstructorOf(st, *parent)).Check();
  return fn;
}

v8::MaybeLocal<v8::Object> TemplateCache::NewInstance(EnvState& st, const ClassInfo& cls) {
  v8::Isolate* isolate = st.isolate();
  auto& instance = instances_[cls.id];
  if (instance.IsEmpty()) {
    (void)ConstructorOf(st, cls);
    instance.Reset(isolate, TemplateFor(st, cls)->InstanceTemplate());
  }
  return instance.Get(isolate)->NewInstance(isolate->GetCurrentContext());
}

const ClassInfo* TemplateCache::ClassOfConstructor(v8::Isolate* isolate, v8::Local<v8::Value> value) const {
  if (!value->IsFunction()) return nullptr;
  for (const ClassInfo* cls : classes_) {
    const auto& made = constructors_[cls->id];
    if (!made.IsEmpty() && made.Get(isolate)->StrictEquals(value)) return cls;
  }
  return nullptr;
}

void TemplateCache::Clear() {
  for (auto& t : templates_) t.Reset();
  for (auto& c : constructors_) c.Reset();
  for (auto& i : instances_) i.Reset();
}

}  // namespace script::detail
