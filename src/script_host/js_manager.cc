#include "src/script_host/js_manager.h"

#include <exception>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/script/code_modules.h"
#include "platform/script/default_loader.h"
#include "platform/script/script_error.h"

const char* const JsEnvExtends::kQuitChunk =
    "(function(){\r\n"
    "    let listener = (this ?? globalThis)['globalListener'];\r\n"
    "    if(listener && listener.quit){\r\n"
    "        listener.quit.invoke();\r\n"
    "    }\r\n"
    "})();";

void JsEnvExtends::GlobalListenerQuit(script::JsEnv& jsEnv) { jsEnv.Eval(kQuitChunk, "chunk"); }

void JsManager::Awake() {
  // Script errors that reach the engine (a failing routine, socket or
  // component callback) are logged with the stack where they were raised.
  engine::Engine::Get().SetStackReader(&script::StackOf);
  loader_ = std::make_shared<PackageLoader>();
  loader_->AddLoader(std::make_shared<script::DefaultLoader>(), kDefaultLoaderIndex);
  script::EnvOptions options;
  options.clock = [] {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->Time().time : 0.0;
  };
  options.log = [](script::LogLevel level, std::string_view view) {
    const std::string message(view);
    if (level == script::LogLevel::Warning) engine::Debug::LogWarning(message);
    else if (level == script::LogLevel::Error) engine::Debug::LogError(message);
    else engine::Debug::Log(message);
  };
  options.name = "main";
  debugPort_ = debugOptions_.port;
  options.waitForDebugger = debugOptions_.wait;
  options.debuggerWaitUntil = debugOptions_.waitUntil;
  options.debuggerWaitExpired = debugOptions_.onWaitExpired;
  env_ = std::make_shared<script::JsEnv>(loader_, debugPort_, std::move(options));
  AutoUsing(*env_);
}

void JsManager::AutoUsing(script::JsEnv& env) {
  const auto type = script::CodeModules::Instance().FindType(script::kCallbackShapeRegistrationType);
  if (!type) return;
  const auto routine = type->FindStaticMethod(script::kCallbackShapeRegistrationMethod);
  if (!routine) {
    throw std::runtime_error(std::string(script::kCallbackShapeRegistrationType) + " has no static method " +
                             script::kCallbackShapeRegistrationMethod);
  }
  (*routine)(env);
}

void JsManager::Update() {
  if (env_) env_->Tick();
}

void JsManager::OnDestroy() { Dispose(); }

void JsManager::Dispose() {
  std::exception_ptr quit_error;
  if (env_) {
    try {
      JsEnvExtends::GlobalListenerQuit(*env_);
    } catch (...) {
      quit_error = std::current_exception();
    }
  }
  auto env = std::move(env_);
  auto loader = std::move(loader_);
  if (env && env->InCall()) {
    // Destroyed from inside one of the environment's own calls (a script
    // destroying the host object): the isolate can only go once that call has
    // returned, so the rest waits for the next frame's update pass.
    DisposeLater(std::move(env), std::move(loader));
  } else {
    DisposeNow(env, loader);
  }
  if (quit_error) std::rethrow_exception(quit_error);
}

void JsManager::DisposeNow(const std::shared_ptr<script::JsEnv>& env, const std::shared_ptr<PackageLoader>& loader) {
  if (env) {
    env->Reclaim();
    env->Dispose();
  }
  if (loader) loader->Dispose();
  // The disposed environment has let go of every host object it wrapped;
  // nothing is left for a second reclamation to wait for.
}

void JsManager::DisposeLater(std::shared_ptr<script::JsEnv> env, std::shared_ptr<PackageLoader> loader) {
  engine::Engine& engine = engine::Engine::Get();
  auto hook = std::make_shared<engine::Engine::HookId>(0);
  *hook = engine.AddFrameHook(engine::FramePhase::Update, [env, loader, hook] {
    if (env->InCall()) return;
    engine::Engine::Get().RemoveFrameHook(*hook);
    DisposeNow(env, loader);
  });
}
