/*
 * Turns what an engine does during a test into plain vectors that assertions can compare.
 * Component hooks funnel through one function that writes a tagged line to a shared journal and
 * then runs an optional callback, which lets a test act from inside a hook. Log messages are
 * gathered by a listener that holds a pointer to its capture, so the capture must be destroyed
 * before its engine. Scratch directories are keyed to the running test and wiped both before and
 * after use.
 */
#pragma once
// Shared helpers for the engine suites: a journal of notifications and a
// component that writes every hook it receives to it.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"

namespace engine_test {

// Declare it before the Engine: the engine's shutdown still notifies recorders.
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  // The lines so far, clearing the journal.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// Records "<tag>.<Hook>" for each notification, then runs `on` (if set).
class Recorder : public engine::Component {
 public:
  Journal* journal = nullptr;
  std::string tag;
  // Gets the journaled text without the tag but with its arguments, so a callback must compare
  // with "OnApplicationPause(true)" and not with the bare hook name.
  std::function<void(Recorder&, const std::string& hook)> on;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnGUI() override { Note("OnGUI"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationFocus(bool v) override { Note(std::string("OnApplicationFocus(") + (v ? "true" : "false") + ")"); }
  void OnApplicationPause(bool v) override { Note(std::string("OnApplicationPause(") + (v ? "true" : "false") + ")"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }
  void OnCollisionEnter(const engine::Collision& c) override { Note("OnCollisionEnter:" + c.gameObject->GetName()); }
  void OnCollisionStay(const engine::Collision& c) override { Note("OnCollisionStay:" + c.gameObject->GetName()); }
  void OnCollisionExit(const engine::Collision& c) override { Note("OnCollisionExit:" + c.gameObject->GetName()); }
  void OnTriggerEnter(const std::shared_ptr<engine::Collider>& o) override { Note("OnTriggerEnter:" + o->GetName()); }
  void OnTriggerStay(const std::shared_ptr<engine::Collider>& o) override { Note("OnTriggerStay:" + o->GetName()); }
  void OnTriggerExit(const std::shared_ptr<engine::Collider>& o) override { Note("OnTriggerExit:" + o->GetName()); }
  void OnCollisionEnter2D(const engine::Collision2D& c) override { Note2D("OnCollisionEnter2D", c); }
  void OnCollisionStay2D(const engine::Collision2D& c) override { Note2D("OnCollisionStay2D", c); }
  void OnCollisionExit2D(const engine::Collision2D& c) override { Note2D("OnCollisionExit2D", c); }
  void OnTriggerEnter2D(const std::shared_ptr<engine::Collider2D>& o) override { Note("OnTriggerEnter2D:" + o->GetName()); }
  void OnTriggerStay2D(const std::shared_ptr<engine::Collider2D>& o) override { Note("OnTriggerStay2D:" + o->GetName()); }
  void OnTriggerExit2D(const std::shared_ptr<engine::Collider2D>& o) override { Note("OnTriggerExit2D:" + o->GetName()); }

  // The line is added before the callback runs, so hooks that the callback triggers are logged
  // after the one that caused them. With a null journal the callback still runs.
  void Note(const std::string& hook) {
    if (journal) journal->Add(tag + "." + hook);
    if (on) on(*this, hook);
  }

 private:
  void Note2D(const std::string& hook, const engine::Collision2D& c) {
    Note(hook + ":" + c.gameObject->GetName() + "/" + c.otherCollider->GetName());
  }
};

// Adds a Recorder tagged `tag` writing to `journal`.
inline std::shared_ptr<Recorder> AddRecorder(const std::shared_ptr<engine::GameObject>& go, Journal& journal,
                                             std::string tag,
                                             std::function<void(Recorder&, const std::string&)> on = {}) {
  // The fields are set in the callback, not on the returned pointer, so hooks fired later within
  // AddComponent are already recorded. The tag and the function are moved out through references,
  // which relies on the callback running once, before this function returns.
  return go->AddComponent<Recorder>([&](Recorder& r) {
    r.journal = &journal;
    r.tag = std::move(tag);
    r.on = std::move(on);
  });
}

// Collects every log message of the engine (main-thread listener).
struct LogCapture {
  struct Entry {
    std::string condition, stackTrace;
    engine::LogType type;
  };
  std::vector<Entry> entries;
  engine::Logger& log;
  // Declared after entries and log because its initialiser registers, through log, a listener that
  // fills entries.
  engine::Logger::ListenerId id;

  explicit LogCapture(engine::Engine& e)
      : log(e.Log()), id(log.AddMainThreadListener([this](const std::string& c, const std::string& s, engine::LogType t) {
          entries.push_back({c, s, t});
        })) {}
  ~LogCapture() { log.RemoveListener(id); }
  [[nodiscard]] int Count(engine::LogType type) const {
    int n = 0;
    for (const auto& e : entries) n += e.type == type;
    return n;
  }
};

// A fresh directory under the test temp dir, removed afterwards.
class TempDir {
 public:
  // Needs a running test, since current_test_info() is null outside one. In a test named Saves
  // with seed 0, "data" gives "data-0-Saves", so two directories alive in one test need different
  // names.
  explicit TempDir(const std::string& name)
      : path_(std::filesystem::path(testing::TempDir()) /
              (name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A destroyed copy would delete the directory while the original still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine_test
