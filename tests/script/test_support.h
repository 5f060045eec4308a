#pragma once
// Loaders, clocks, log sinks and a bound-environment fixture for the bridge's tests.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/script/code_modules.h"
#include "platform/script/default_loader.h"
#include "platform/script/js_env.h"
#include "platform/script/js_env_eval.h"

namespace script_test {

// Modules in memory, falling back to the bridge's built-in modules; records
// every question it is asked.
class MapLoader : public script::ILoader {
 public:
  std::map<std::string, std::string> modules;
  std::map<std::string, std::string> debugPaths;  // path -> debug path (default: the path)
  std::vector<std::string> calls;                 // "exists:<path>" / "read:<path>"

  bool FileExists(const std::string& path) override {
    calls.push_back("exists:" + path);
    return modules.count(path) != 0 || builtin_.FileExists(path);
  }
  std::optional<std::string> ReadFile(const std::string& path, std::string& debugpath) override {
    calls.push_back("read:" + path);
    auto it = modules.find(path);
    if (it == modules.end()) return builtin_.ReadFile(path, debugpath);
    auto dp = debugPaths.find(path);
    debugpath = dp == debugPaths.end() ? path : dp->second;
    return it->second;
  }
  // The calls about `path`, in order.
  std::vector<std::string> CallsAbout(const std::string& path) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.substr(c.find(':') + 1) == path) out.push_back(c);
    return out;
  }

 private:
  script::DefaultLoader builtin_;
};

struct SteppedClock {
  std::shared_ptr<double> now = std::make_shared<double>(0);
  std::function<double()> fn() const {
    return [now = now] { return *now; };
  }
  void Advance(double seconds) const { *now += seconds; }
};

class LogRecorder {
 public:
  script::LogSink sink() {
    return [this](script::LogLevel level, std::string_view message) {
      std::lock_guard lock(mu_);
      entries_.emplace_back(level, std::string(message));
    };
  }
  std::vector<std::pair<script::LogLevel, std::string>> entries() const {
    std::lock_guard lock(mu_);
    return entries_;
  }
  bool Contains(script::LogLevel level, const std::string& part) const {
    for (const auto& [l, m] : entries())
      if (l == level && m.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::pair<script::LogLevel, std::string>> entries_;
};

// An environment over a MapLoader with a stepped clock and a recording log.
struct Fixture {
  std::shared_ptr<MapLoader> loader = std::make_shared<MapLoader>();
  SteppedClock clock;
  LogRecorder log;
  std::shared_ptr<script::JsEnv> Make(std::int32_t port = -1) {
    return std::make_shared<script::JsEnv>(loader, port, script::EnvOptions{clock.fn(), log.sink()});
  }
};

// A fresh environment per test with the bound callback shapes registered, and
// helpers to read a chunk's result or the error it throws.
class BoundEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = f.Make();
    script::RegisterBoundCallbackShapes(*env);
  }
  void TearDown() override {
    if (!env->IsDisposed()) env->Dispose();
  }
  std::string Str(const std::string& chunk) { return env->Eval<std::string>(chunk); }
  // The text of the error a chunk throws (empty when it throws none).
  std::string ErrorOf(const std::string& chunk) {
    return Str("(() => { try { " + chunk + "; return ''; } catch (e) { return String(e.message); } })()");
  }

  Fixture f;
  std::shared_ptr<script::JsEnv> env;
};

}  // namespace script_test
