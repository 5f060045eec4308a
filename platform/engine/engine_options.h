#pragma once
// What an Engine is made and run with, and the frame's clock as it reports it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/network_interfaces.h"

namespace engine {

struct EngineOptions {
  std::filesystem::path dataPath{};     // settings file lives here; empty keeps settings in memory
  std::filesystem::path resourcesPath{};  // built-in text resources
  std::string version = "1.0.0";
  double fixedDeltaTime = 0.02;
  double stepDeltaTime = 0.02;                 // the delta of one Step() frame
  int guiPassesPerFrame = 1;                   // OnGUI passes per frame (layout and repaint events)
  std::optional<std::uint32_t> randomSeed{};   // unset: seeded from the OS
  NetworkInterfaceSource networkInterfaces{};  // unset: the OS's interfaces
  std::vector<std::string> commandLineArgs{};  // the program's arguments, for scripts
};

struct FrameTime {
  double time = 0;        // seconds, at the end of this frame's delta
  double deltaTime = 0;   // this frame's delta
  double fixedDeltaTime = 0.02;
  std::int64_t frameCount = 0;  // frames begun; 0 before the first
};

// Points in the frame where engine-side services hook in (after the
// components' own pass of that name).
enum class FramePhase { FixedStep, Update, Tweens, LateUpdate };

struct RunOptions {
  std::int64_t maxFrames = 0;    // 0: no limit
  double maxSeconds = 0;         // real seconds; 0: no limit
  double targetFrameRate = 60;   // frames are paced to this; 0: as fast as possible
};

}  // namespace engine
