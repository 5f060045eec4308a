#pragma once
// The engine's routine runner (internal to the engine; components use
// Component::StartRoutine and friends).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/routine.h"

namespace engine {

class Component;
class Engine;

class RoutineRunner {
 public:
  explicit RoutineRunner(Engine& engine) : engine_(engine) {}

  // Runs the first step now; keeps the routine when it yielded.
  RoutineId Start(const std::shared_ptr<Component>& owner, std::shared_ptr<Routine> routine);
  void Stop(const Component* owner, RoutineId id);
  void StopAll(const Component* owner);
  // Resume every routine that is due, in start order: RunPass those waiting
  // for a frame or for seconds, RunFixedPass (after each fixed step's physics)
  // those waiting for the fixed step, RunEndOfFramePass (after OnGUI) those
  // waiting for the end of the frame. Routines scheduled during a pass wait
  // for a later one.
  void RunPass();
  void RunFixedPass();
  void RunEndOfFramePass();
  [[nodiscard]] std::size_t Count() const;

 private:
  struct Entry {
    RoutineId id = 0;
    std::weak_ptr<Component> owner;
    const Component* key = nullptr;
    std::shared_ptr<Routine> routine;
    YieldInstruction::Kind wait = YieldInstruction::Kind::NextFrame;
    std::int64_t resume_frame = 0;
    std::int64_t resume_time_ns = 0;
    std::int64_t resume_pass = 0;  // the fixed or end-of-frame pass it waits for
    bool running = false;
    bool stopped = false;
  };
  // Runs one step; false when the entry is done.
  bool Advance(Entry& entry);
  template <class Due>
  void Resume(Due&& due);
  // Stops the entry and takes it out of its owner's list; its routine goes
  // now unless a step of it is under way. The next pass drops the entry.
  void Retire(Entry& entry);

  Engine& engine_;
  std::vector<std::shared_ptr<Entry>> entries_;  // start order; stopped ones until the next pass
  // The routines not yet stopped, by owner: stopping an owner's routines
  // (each destroyed component does) never walks the others.
  std::unordered_map<const Component*, std::vector<std::shared_ptr<Entry>>> by_owner_;
  RoutineId next_id_ = 1;
  std::int64_t fixed_passes_ = 0;
  std::int64_t end_of_frame_passes_ = 0;
};

}  // namespace engine
