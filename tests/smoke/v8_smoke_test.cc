// Proves the V8 inside libnode runs here: one isolate on the main thread and
// one on a second thread, each evaluating ES2020 syntax.
#include <gtest/gtest.h>
#include <libplatform/libplatform.h>
#include <v8.h>

#include <memory>
#include <string>
#include <thread>

namespace {

class V8Process : public ::testing::Environment {
 public:
  void SetUp() override {
    platform_ = v8::platform::NewDefaultPlatform();
    v8::V8::InitializePlatform(platform_.get());
    v8::V8::Initialize();
  }
  void TearDown() override {
    v8::V8::Dispose();
    v8::V8::DisposePlatform();
  }

 private:
  std::unique_ptr<v8::Platform> platform_;
};

const auto* const kProcess = ::testing::AddGlobalTestEnvironment(new V8Process);

std::string Evaluate(const char* source) {
  std::unique_ptr<v8::ArrayBuffer::Allocator> allocator(v8::ArrayBuffer::Allocator::NewDefaultAllocator());
  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = allocator.get();
  v8::Isolate* isolate = v8::Isolate::New(params);
  std::string out;
  {
    v8::Locker locker(isolate);
    v8::Isolate::Scope isolate_scope(isolate);
    v8::HandleScope handles(isolate);
    v8::Local<v8::Context> context = v8::Context::New(isolate);
    v8::Context::Scope context_scope(context);
    v8::TryCatch try_catch(isolate);
    auto code = v8::String::NewFromUtf8(isolate, source).ToLocalChecked();
    v8::Local<v8::Script> script;
    v8::Local<v8::Value> result;
    if (v8::Script::Compile(context, code).ToLocal(&script) && script->Run(context).ToLocal(&result)) {
      v8::String::Utf8Value text(isolate, result);
      out = *text;
    } else {
      v8::String::Utf8Value text(isolate, try_catch.Exception());
      out = std::string("error: ") + *text;
    }
  }
  isolate->Dispose();
  return out;
}

constexpr const char* kModernCode =
    "const a = null; const o = {p: {q: 7}};"
    "`${a ?? 'fallback'} ${o?.p?.q} ${o?.x?.y} ${(2n ** 64n).toString()}`";
constexpr const char* kExpected = "fallback 7 undefined 18446744073709551616";

TEST(V8Smoke, EvaluatesModernSyntaxOnMainAndSecondThread) {
  EXPECT_EQ(Evaluate(kModernCode), kExpected);
  std::string second;
  std::thread worker([&] { second = Evaluate(kModernCode); });
  worker.join();
  EXPECT_EQ(second, kExpected);
}

}  // namespace
