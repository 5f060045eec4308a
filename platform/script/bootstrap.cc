/*
 * Lends the bootstrap modules a small native interface (file lookup, module reading, compiling)
 * and runs them while an environment is created. EnvState::Bootstrap puts the three callbacks on
 * one `native` object and passes it, with the global object, to each module body. The callbacks
 * find their environment again through the isolate. Bootstrap and the read callback both note a
 * module's debug path and source in scriptUrls before its text can be compiled.
 */
#include "platform/script/bootstrap.h"

#include <stdexcept>
#include <string>

#include "platform/script/env_state.h"

namespace script {

namespace {

EnvState& StateOf(const v8::FunctionCallbackInfo<v8::Value>& info) { return EnvState::From(info.GetIsolate()); }

// native.fileExists(path) -> bool
void FileExists(const v8::FunctionCallbackInfo<v8::Value>& info) {
  EnvState& state = StateOf(info);
  // A C++ exception must not unwind through V8's frames, so a loader failure becomes a script
  // error here.
  try {
    info.GetReturnValue().Set(state.loader()->FileExists(state.Utf8(info[0])));
  } catch (const std::exception& e) {
    state.ThrowError(e.what());
  }
}

// native.readFile(path) -> [text, debugpath] or undefined
void ReadFile(const v8::FunctionCallbackInfo<v8::Value>& info) {
  EnvState& state = StateOf(info);
  try {
    const std::string path = state.Utf8(info[0]);
    std::string debugpath = path;
    ModuleSource source;
    auto text = state.loader()->ReadModule(path, debugpath, source);
    // With no return value set the script sees undefined, so an unreadable module is the caller's
    // decision here, while Bootstrap throws for one.
    if (!text) return;
    if (debugpath.empty()) debugpath = path;
    state.scriptUrls().Note(debugpath, source);
    v8::Local<v8::Value> pair[] = {state.Str(*text), state.Str(debugpath)};
    info.GetReturnValue().Set(v8::Array::New(state.isolate(), pair, 2));
  } catch (const std::exception& e) {
    state.ThrowError(e.what());
  }
}

// Compiles the text as the body of a function with the given parameters. No wrapper source is
// added, so error positions match the file. On failure the result is empty and the exception stays
// pending for the caller's TryCatch.
v8::MaybeLocal<v8::Function> CompileBody(EnvState& state, const std::string& text, const std::string& debugpath,
                                        std::initializer_list<const char*> params) {
  v8::ScriptOrigin origin(state.isolate(), state.Str(debugpath));
  v8::ScriptCompiler::Source source(state.Str(text), origin);
  std::vector<v8::Local<v8::String>> names;
  for (const char* p : params) names.push_back(state.Str(p));
  return v8::ScriptCompiler::CompileFunction(state.context(), &source, names.size(), names.data());
}

// native.compile(text, debugpath) -> function(exports, require, module, __filename, __dirname)
// A syntax error's stack has only the frames of the require that compiled
// the text: it gets the place in the text as its first frame.
void Compile(const v8::FunctionCallbackInfo<v8::Value>& info) {
  EnvState& state = StateOf(info);
  v8::Isolate* iso = state.isolate();
  v8::TryCatch caught(iso);
  v8::Local<v8::Function> fn;
  if (CompileBody(state, state.Utf8(info[0]), state.Utf8(info[1]),
                  {"exports", "require", "module", "__filename", "__dirname"})
          .ToLocal(&fn)) {
    info.GetReturnValue().Set(fn);
    return;
  }
  // Execution is being terminated: there is no ordinary error object to amend, so the termination
  // is only passed on.
  if (!caught.CanContinue()) {
    caught.ReThrow();
    return;
  }
  v8::Local<v8::Value> error = caught.Exception();
  v8::Local<v8::Message> origin = caught.Message();
  v8::Local<v8::Context> ctx = state.context();
  v8::Local<v8::Value> stack;
  if (error->IsObject() && !origin.IsEmpty() &&
      error.As<v8::Object>()->Get(ctx, state.Str("stack")).ToLocal(&stack) && stack->IsString()) {
    const std::string head = state.Utf8(error);
    std::string text = state.Utf8(stack);
    // V8 counts lines from 1 but columns from 0, hence the + 1: column 0 is printed as 1.
    const std::string where = "\n    at " + state.Utf8(origin->GetScriptResourceName()) + ":" +
                              std::to_string(origin->GetLineNumber(ctx).FromMaybe(0)) + ":" +
                              std::to_string(origin->GetStartColumn(ctx).FromMaybe(0) + 1);
    // The place goes between message and frames: with head "SyntaxError: x" (14 characters) it is
    // inserted at offset 14. A stack that does not start with the head gets it at the front.
    text.insert(text.starts_with(head) ? head.size() : 0, where);
    error.As<v8::Object>()->Set(ctx, state.Str("stack"), state.Str(text)).FromMaybe(false);
  }
  // Without this the TryCatch would swallow the error, and the script would get undefined instead
  // of an exception.
  caught.ReThrow();
}

}  // namespace

void EnvState::Bootstrap() {
  v8::Local<v8::Context> ctx = context();
  v8::Local<v8::Object> native = v8::Object::New(isolate_);
  auto add = [&](const char* name, v8::FunctionCallback cb) {
    native->Set(ctx, Str(name), v8::Function::New(ctx, cb).ToLocalChecked()).Check();
  };
  add("fileExists", &FileExists);
  add("readFile", &ReadFile);
  add("compile", &Compile);

  for (const char* path : kBootstrapModules) {
    if (!loader_->FileExists(path)) throw std::runtime_error(std::string("script bootstrap module not found: ") + path);
    std::string debugpath = path;
    ModuleSource source;
    auto text = loader_->ReadModule(path, debugpath, source);
    if (!text) throw std::runtime_error(std::string("script bootstrap module could not be read: ") + path);
    if (debugpath.empty()) debugpath = path;
    scriptUrls_.Note(debugpath, source);
    v8::TryCatch caught(isolate_);
    v8::Local<v8::Function> body;
    v8::Local<v8::Value> argv[] = {native, ctx->Global()};
    // The || skips the call when compiling failed, so both kinds of failure leave their exception
    // in `caught` and end environment creation as a C++ exception.
    if (!CompileBody(*this, *text, debugpath, {"native", "global"}).ToLocal(&body) ||
        body->Call(ctx, v8::Undefined(isolate_), 2, argv).IsEmpty()) {
      throw MakeError(caught);
    }
  }
}

}  // namespace script
