// Fuzzes the settings file: whatever a data folder holds, the store starts,
// shows exactly the file's text values, and its next write leaves a valid
// file that keeps every value the old file had; a file that did not parse is
// kept aside byte for byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/base/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "tests/fuzz_check.h"

using fuzz::Check;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadFile(const fs::path& p) { return base::ReadWholeIfExists(p).value_or(""); }

const fs::path& Folder() {
  static const fs::path dir = fs::temp_directory_path() / ("fuzz_settings_file_" + std::to_string(::getpid()));
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Logger log(std::this_thread::get_id());
  static const bool quiet = (log.SetStderrLevel(engine::LogType::Exception), true);
  Check(quiet);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path& dir = Folder();
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "settings.json", std::ios::binary) << bytes;

  const json old = json::parse(bytes, nullptr, false);
  const bool valid = !old.is_discarded() && old.is_object();
  engine::SettingsStore store(dir, log);
  if (valid) {
    for (const auto& [key, value] : old.items()) {
      Check(store.HasKey(key) == value.is_string());
      if (value.is_string()) Check(store.GetString(key) == value.get<std::string>());
    }
  } else {
    Check(!fs::exists(dir / "settings.json"));
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().filename().string().rfind("settings.json.broken-", 0) == 0) {
        ++aside;
        Check(ReadFile(entry.path()) == bytes);
      }
    }
    Check(aside == 1);
  }

  store.SetString("fuzz \xE2\x9C\x93", "written");
  Check(store.LastSaveSucceeded());
  const json now = json::parse(ReadFile(dir / "settings.json"));
  Check(now.is_object() && now["fuzz \xE2\x9C\x93"] == "written");
  if (valid) {
    for (const auto& [key, value] : old.items()) {
      // Compared as JSON can write it (a number too large for a double is written as null).
      if (key != "fuzz \xE2\x9C\x93") Check(now.contains(key) && now[key] == json::parse(value.dump()));
    }
  }
  return 0;
}
