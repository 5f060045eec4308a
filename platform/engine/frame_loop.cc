// The frame loop: stepped and real clocks, the per-frame passes, the hooks
// services add to them and the UI mesh rebuild after LateUpdate.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/graphic.h"

namespace engine {

namespace {
// Frames longer than this are treated as this long, so a stall does not
// trigger a burst of catch-up fixed steps.
constexpr std::int64_t kMaximumDeltaNs = 333'333'333;

class FrameScope {
 public:
  explicit FrameScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FrameScope() { flag_ = false; }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

 private:
  bool& flag_;
};
}  // namespace

void Engine::Step(std::int64_t frames) { Step(frames, static_cast<double>(step_delta_ns_) / 1e9); }

void Engine::Step(std::int64_t frames, double deltaSeconds) {
  RequireMainThread("Step");
  if (in_frame_) throw std::logic_error("Step cannot be called from inside a frame");
  if (!(deltaSeconds >= 0) || !std::isfinite(deltaSeconds)) throw std::invalid_argument("frame delta must be >= 0");
  const auto delta_ns = std::llround(deltaSeconds * 1e9);
  for (std::int64_t i = 0; i < frames; ++i) RunFrame(delta_ns);
}

void Engine::Run(const RunOptions& options) {
  RequireMainThread("Run");
  if (in_frame_) throw std::logic_error("Run cannot be called from inside a frame");
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  const auto pace = options.targetFrameRate > 0
                        ? std::chrono::nanoseconds(std::llround(1e9 / options.targetFrameRate))
                        : std::chrono::nanoseconds(0);
  auto last = started;
  std::int64_t frames = 0;
  while (!quit_requested_.load()) {
    if (options.maxFrames > 0 && frames >= options.maxFrames) break;
    const auto now = Clock::now();
    if (options.maxSeconds > 0 && std::chrono::duration<double>(now - started).count() >= options.maxSeconds) break;
    std::int64_t delta_ns = frames == 0 ? (pace.count() > 0 ? pace.count() : fixed_delta_ns_)
                                        : std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
    delta_ns = std::min(delta_ns, kMaximumDeltaNs);
    last = now;
    RunFrame(delta_ns);
    ++frames;
    // A frame that asked to quit is the last: nothing waits for the next.
    if (pace.count() > 0 && !quit_requested_.load()) std::this_thread::sleep_until(now + pace);
  }
  ApplicationQuit();
}

void Engine::RunFrame(std::int64_t delta_ns) {
  FrameScope scope(in_frame_);
  time_ns_ += delta_ns;
  ++time_.frameCount;
  time_.deltaTime = static_cast<double>(delta_ns) / 1e9;
  time_.time = static_cast<double>(time_ns_) / 1e9;

  log_.DeliverQueued();
  if (scenes_.HasPendingLoad()) scenes_.ApplyPendingLoad();
  // One snapshot per part of the frame: a component added after a Start
  // pass is not started, so no later pass of that part would run it.
  const auto& started = StartPass();

  while (fixed_time_ns_ + fixed_delta_ns_ <= time_ns_) {
    fixed_time_ns_ += fixed_delta_ns_;
    ComponentPass(started, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
    RunHooks(FramePhase::FixedStep);
    physics_.Step();
    routines_.RunFixedPass();
  }

  events_.ProcessInjected();
  StartPass();
  ComponentPass(started, "Update", [](Component& c) { c.Update(); });
  RunHooks(FramePhase::Update);
  routines_.RunPass();
  RunHooks(FramePhase::Tweens);
  ComponentPass(started, "LateUpdate", [](Component& c) { c.LateUpdate(); });
  RunHooks(FramePhase::LateUpdate);
  RebuildGraphics();
  for (int pass = 0; pass < gui_passes_; ++pass) ComponentPass(started, "OnGUI", [](Component& c) { c.OnGUI(); });
  frame_components_.clear();  // what the frame destroys goes now, not a frame later
  routines_.RunEndOfFramePass();
  EndOfFrameDestruction();
  if (scenes_.HasPendingLoad()) scenes_.ApplyPendingLoad();
}

std::vector<std::shared_ptr<Component>> Engine::SnapshotComponents() const {
  std::vector<std::shared_ptr<Component>> out;
  for (const auto& go : objects_) {
    if (!go->IsAlive()) continue;
    out.insert(out.end(), go->components_.begin(), go->components_.end());
  }
  return out;
}

inline bool Engine::Eligible(const Component& c) { return c.IsAlive() && c.started_ && c.enable_delivered_; }

template <class F>
void Engine::ComponentPass(const std::vector<std::shared_ptr<Component>>& components, const char* hook, F&& fn) {
  for (const auto& c : components) {
    if (Eligible(*c)) InvokeGuarded(*c, hook, [&] { fn(*c); });
  }
}

const std::vector<std::shared_ptr<Component>>& Engine::StartPass() {
  frame_components_.clear();  // keeps its capacity from frame to frame
  for (const auto& go : objects_) {
    if (go->IsAlive()) frame_components_.insert(frame_components_.end(), go->components_.begin(), go->components_.end());
  }
  for (const auto& c : frame_components_) {
    if (!c->IsAlive() || !c->enable_delivered_ || c->started_) continue;
    c->started_ = true;
    InvokeGuarded(*c, "Start", [&] { c->Start(); });
  }
  return frame_components_;
}

void Engine::EndOfFrameDestruction() {
  while (!destroy_queue_.empty()) {
    auto batch = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (const auto& o : batch) DestroyNow(o);
  }
  CompactDestroyed();
}

Engine::HookId Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  RequireMainThread("AddFrameHook");
  const HookId id = next_hook_id_++;
  hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void Engine::AddShutdownHook(std::function<void()> hook) {
  RequireMainThread("AddShutdownHook");
  shutdown_hooks_.push_back(std::move(hook));
}

void Engine::RemoveFrameHook(HookId id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
  std::vector<Hook> due;
  for (const auto& h : hooks_) {
    if (h.phase == phase) due.push_back(h);
  }
  for (const auto& h : due) {
    const bool still_there = std::any_of(hooks_.begin(), hooks_.end(), [&](const Hook& x) { return x.id == h.id; });
    if (!still_there) continue;
    try {
      h.fn();
    } catch (const std::exception& e) {
      log_.Exception(e.what(), WithStack(e, "frame hook"));
    } catch (...) {
      log_.Exception("unknown exception", "frame hook");
    }
  }
}

void Engine::MarkGraphicDirty(const std::shared_ptr<Graphic>& graphic) { dirty_graphics_.push_back(graphic); }

void Engine::RebuildGraphics() {
  auto dirty = std::move(dirty_graphics_);
  dirty_graphics_.clear();
  for (const auto& weak : dirty) {
    auto g = weak.lock();
    if (!IsAlive(g)) continue;
    if (g->IsActiveAndEnabled()) {
      g->Rebuild();
    } else {
      g->dirty_ = false;  // rebuilt when next marked
    }
  }
}

}  // namespace engine
