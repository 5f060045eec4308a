// client: boots the engine on the real clock and hands control to the
// scripts through the update scene.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/jvm.h"
#include "platform/engine/engine.h"
#include "platform/script/watchdog.h"
#include "src/boot/boot_components.h"
#include "src/boot/boot_failure.h"
#include "src/boot/content_system.h"
#include "src/boot/onload.h"
#include "src/scene_bridge/components.h"
#include "src/localization/localization_components.h"
#include "src/script_host/js_manager.h"
#include "src/script_host/log_manager.h"

#ifndef HOST_RESOURCES_DIR
#define HOST_RESOURCES_DIR "resources"
#endif
#ifndef HOST_VERSION
#define HOST_VERSION "1.0.0"
#endif

namespace fs = std::filesystem;

namespace {

fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "game-client-host";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/game-client-host";
  return fs::current_path() / "client-data";
}

engine::LogType ParseLevel(const std::string& level) {
  if (level == "warning") return engine::LogType::Warning;
  if (level == "error") return engine::LogType::Error;
  return engine::LogType::Log;
}

// When a run should have ended by its limits; 0 without limits.
double RunSeconds(std::int64_t frames, double seconds, double frameRate) {
  double limit = seconds > 0 ? seconds : 0;
  if (frames > 0 && frameRate > 0) {
    const double byFrames = static_cast<double>(frames) / frameRate;
    limit = limit > 0 ? std::min(limit, byFrames) : byFrames;
  }
  return limit;
}

// How long a frame past the run's limits may go on before its script is
// stopped: long enough for a slow machine's boot frame.
constexpr std::chrono::seconds kStuckFrame{5};

// Relative entries are taken from where the client starts, not from the
// bundle folder it moves into.
std::string AbsoluteClassPath(const std::string& classPath) {
  std::string out;
  std::string::size_type start = 0;
  while (start <= classPath.size()) {
    const auto end = std::min(classPath.find(':', start), classPath.size());
    const std::string entry = classPath.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    if (!out.empty()) out += ':';
    out += fs::absolute(entry).string();
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Game-client host: runs the game's scripts, starting with the update script."};
  fs::path resources = HOST_RESOURCES_DIR;
  fs::path data = DefaultDataDir();
  std::optional<fs::path> bundle;
  std::string catalog;
  std::int64_t frames = 0;
  double seconds = 0;
  std::string level = "info";
  bool skipIntro = false;
  app.add_option("--resources", resources, "Folder of built-in resources (Javascript/update.js, scenes/)")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  app.add_option("--data", data,
                 "Folder of the settings store (Engine.Application.dataPath to scripts); relative database paths "
                 "are taken against the current folder")
      ->capture_default_str();
  app.add_option("--bundle", bundle, "Script bundle folder; the built-in update script runs its main.js")
      ->check(CLI::ExistingDirectory);
  app.add_option("--catalog", catalog,
                 "Content catalog (a file or an http(s) URL) the content system starts with; default: the bundle's "
                 "catalog.json, else the built-in content/catalog.json");
  app.add_option("--frames", frames, "Stop after this many frames (0: no limit)")->check(CLI::NonNegativeNumber);
  app.add_option("--seconds", seconds, "Stop after this many seconds (0: no limit)")->check(CLI::NonNegativeNumber);
  app.add_option("--log-level", level, "Least severe log messages written to stderr")
      ->check(CLI::IsMember({"info", "warning", "error"}))
      ->capture_default_str();
  app.add_flag("--skip-intro", skipIntro, "Skip the intro video and the advisory panel (Onload.Skip in both phases)");
  JsManager::DebugOptions debug;
  app.add_option("--debug-port", debug.port,
                 "Serve the script debugger (DevTools protocol) on 127.0.0.1 at this port; -1: none. Attach with "
                 "Chrome (chrome://inspect, Configure: 127.0.0.1:PORT) or VS Code (a \"node\" attach "
                 "configuration with \"port\": PORT)")
      ->check(CLI::Range(-1, 65535))
      ->capture_default_str();
  app.add_flag("--debug-wait", debug.wait,
               "With --debug-port: wait for a debugger to attach and resume before the update script runs, at most "
               "until the --seconds/--frames limit (then exit 1)");
  std::string javaClassPath;
  app.add_option("--java-class-path", javaClassPath,
                 "Class path of the embedded Java VM, which holds the store SDK's classes (jars and folders, "
                 "':'-separated); default: $HOST_JAVA_CLASS_PATH, else $CLASSPATH, else '.'. The VM starts only "
                 "when scripts first use Java")
      ->envname("HOST_JAVA_CLASS_PATH");
  app.set_version_flag("--version", HOST_VERSION);
  app.footer(
      "Exit codes: 0 the scripts quit or a limit was reached; 1 a failure ended the run (the boot path's failure, "
      "a scene that failed to load, a script stopped past the run's limits, a debug wait that reached them, a "
      "start-up error); 2 a bad command line.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : 2;  // --help and --version exit 0
  }
  JsManager::SetDebugOptions(debug);
  android::Jvm::Configure({AbsoluteClassPath(javaClassPath), {}});

  std::optional<std::string> failure;
  std::optional<std::string> scene_failure;
  std::optional<std::string> debug_failure;
  try {
    resources = fs::absolute(resources);
    fs::create_directories(data);
    data = fs::absolute(data);

    engine::EngineOptions options;
    options.dataPath = data;
    options.resourcesPath = resources;
    options.version = HOST_VERSION;
    options.commandLineArgs.assign(argv, argv + argc);
    if (catalog.empty() && bundle && fs::is_regular_file(*bundle / "catalog.json")) {
      catalog = fs::absolute(*bundle / "catalog.json").string();
    } else if (!catalog.empty() && catalog.find("://") == std::string::npos) {
      catalog = fs::absolute(catalog).string();
    }
    // The update script loads the bundle's modules by paths relative to it.
    if (bundle) fs::current_path(*bundle);
    engine::Engine engine(options);
    engine.Log().SetStderrLevel(ParseLevel(level));
    // Only the boot path's propagated failure ends the run; every other
    // exception (a routine, a socket callback, a script's own LogException)
    // is logged and the frame loop goes on.
    BootFailure::Of(engine).OnReport([&](const std::string&) { engine.Quit(); });
    RegisterBootComponents(engine.Types());
    RegisterSceneBridgeComponents(engine.Types());
    RegisterLocalizationComponents(engine.Types());
    engine.Scenes().SetLoadFailureHandler([&](const std::string& message) {
      if (!scene_failure) scene_failure = message;
      engine.Quit();
    });
    engine.Scenes().RegisterSceneFile("Boot", resources / "scenes" / "Boot.json");
    engine.Scenes().ExpectComponent("Boot", "Onload");
    engine.Scenes().RegisterSceneFile("Update", resources / "scenes" / "Update.json");
    engine.Scenes().ExpectComponent("Update", "Update");
    // Loads asked for before the catalog is in wait for it; a catalog that
    // fails is logged, and those loads fail through their handles.
    if (const auto initial = InitialCatalog(engine, catalog); !initial.empty()) {
      (void)ContentSystem(engine).LoadCatalog(initial);
    }
    engine.Scenes().LoadScene(0);
    if (skipIntro) {
      // Once the boot scene is up: the first Skip ends the video, the second the panel.
      auto hook = std::make_shared<engine::Engine::HookId>();
      *hook = engine.AddFrameHook(engine::FramePhase::Update, [&engine, hook] {
        engine.RemoveFrameHook(*hook);
        if (auto onload = engine::Engine::FindObjectOfType<Onload>()) {
          onload->Skip();
          onload->Skip();
        }
      });
    }

    engine::RunOptions run;
    run.maxFrames = frames;
    run.maxSeconds = seconds;
    // A script stuck past the limits (limits are checked between frames) is
    // stopped from another thread, and the run ends with a failure.
    std::optional<script::Watchdog> watchdog;
    if (const double limit = RunSeconds(frames, seconds, run.targetFrameRate); limit > 0) {
      watchdog.emplace(std::chrono::duration_cast<script::Watchdog::Clock::duration>(
                           std::chrono::duration<double>(limit)),
                       kStuckFrame, "script stopped: the run is past its --seconds/--frames limit");
      engine.AddFrameHook(engine::FramePhase::Update, [&] {
        watchdog->Beat();
        if (watchdog->Fired()) engine.Quit();
      });
      // Frames do not end while the start waits for a debugger: the wait
      // itself keeps to the run's limit.
      if (debug.wait) {
        debug.waitUntil = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(limit));
        debug.onWaitExpired = [&] {
          debug_failure = "no script debugger let the scripts run within the run's --seconds/--frames limit";
          engine.Quit();
        };
        JsManager::SetDebugOptions(debug);
      }
    }
    if (skipIntro && run.maxFrames != 1) {
      // The skipped boot scene's one frame shows nothing and only loads the
      // update scene: it is not paced, so the update script starts at once.
      engine.Step(1, 1.0 / run.targetFrameRate);
      if (run.maxFrames > 0) --run.maxFrames;
    }
    engine.Run(run);
    if (watchdog) watchdog->Beat();
    failure = BootFailure::Of(engine).Message();

    Singleton<LogManager>::ReleaseInstance();
    SingletonMono<JsManager>::ReleaseInstance();
    engine.Step();
    JsManager::SetDebugOptions({});
    if (watchdog && watchdog->Fired() && !failure) failure = "a script ran past the run's limits and was stopped";
  } catch (const std::exception& error) {
    std::cerr << "client: " << error.what() << "\n";
    return 1;
  }
  if (debug_failure) {
    std::cerr << "client: " << *debug_failure << "\n";
    return 1;
  }
  if (scene_failure) {
    std::cerr << "client: " << *scene_failure << "\n";
    return 1;
  }
  if (failure) {
    std::cerr << "client: unhandled failure: " << *failure << "\n";
    return 1;
  }
  return 0;
}
