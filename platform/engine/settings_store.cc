/*
 * Holds text settings in memory and merges each change into a JSON file that other processes may
 * also be writing. The constructor fills values_ from the file, and the getters then read only
 * that map. SetString and DeleteAll pass an edit to Save, which locks and rereads the file,
 * applies the edit, replaces the file if needed and refreshes values_ from the result. The mutex
 * covers threads sharing this store and FileLock covers other processes, taken in that order. If
 * the disk work fails, the edit is applied to memory alone.
 */
#include "platform/engine/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/base/file_io.h"
#include "platform/base/unique_fd.h"
#include "platform/engine/log.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr const char* kFileName = "settings.json";
// The lock is a file of its own because settings.json is replaced by rename: a lock on the old
// file would not keep out a process that opens the new one.
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kAsideSuffix = ".broken-";

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// An exclusive advisory lock, held by every process while it reads, merges
// and replaces the store's file; closing the descriptor releases it, so a
// process that dies holding it holds it no more.
class FileLock {
 public:
  // Waits as long as another holder has the lock, and tries again when a signal interrupts the
  // wait. Each FileLock opens the file anew, so taking a second one while holding the first, even
  // in the same thread, would block forever.
  explicit FileLock(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_.Get() < 0) ThrowErrno("open " + path.string());
    while (::flock(fd_.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) ThrowErrno("lock " + path.string());
    }
  }

 private:
  base::UniqueFd fd_;
};

// The file's object, or why it is not one.
struct Parsed {
  std::optional<json> doc;
  std::string error;
};

Parsed Parse(const std::string& text) {
  try {
    auto doc = json::parse(text);
    // Valid JSON of another kind, such as [1], counts as broken too.
    if (!doc.is_object()) return {std::nullopt, "not a JSON object"};
    return {std::move(doc), {}};
  } catch (const json::exception& e) {
    return {std::nullopt, e.what()};
  }
}

// A document {"a": "x", "n": 5} yields only a; n survives in the file because Save edits the
// parsed document, not this map.
std::map<std::string, std::string> Texts(const json& doc) {
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string()) out.emplace(key, value.get<std::string>());
  }
  return out;
}

// Strict UTF-8: a value that cannot be written is refused, not mangled.
std::string Serialize(const json& doc) { return doc.dump(1, '\t', false, json::error_handler_t::strict); }

// Tries a strict dump, which throws on invalid UTF-8, so a text that passes here can also be
// written by Serialize.
bool IsUtf8(const std::string& text) {
  try {
    (void)json(text).dump(-1, ' ', false, json::error_handler_t::strict);
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path dataPath, Logger& log)
    : data_path_(std::move(dataPath)), log_(log) {
  if (data_path_.empty()) return;
  const auto path = FilePath();
  Parsed parsed;
  try {
    auto text = base::ReadWholeIfExists(path);
    if (!text) return;
    parsed = Parse(*text);
    if (!parsed.doc) {
      // Writers replace the file whole, so this is no write in progress; look
      // once more under the lock before moving it, in case one just ended.
      FileLock lock(path.string() + kLockSuffix);
      text = base::ReadWholeIfExists(path);
      // Another process may have moved the bad file aside while this one waited for the lock.
      if (!text) return;
      parsed = Parse(*text);
      if (!parsed.doc) {
        KeepAside(parsed.error, "starting empty");
        return;
      }
    }
  } catch (const std::exception& e) {
    log_.Error("settings file " + path.string() + " could not be read (" + e.what() + "); starting empty");
    return;
  }
  for (const auto& [key, value] : parsed.doc->items()) {
    if (!value.is_string()) {
      log_.Warning("settings file " + path.string() + ": the value of '" + key + "' is " + value.type_name() +
                   ", not a text; it is ignored and kept in the file");
    }
  }
  values_ = Texts(*parsed.doc);
}

std::filesystem::path SettingsStore::FilePath() const {
  return data_path_.empty() ? std::filesystem::path{} : data_path_ / kFileName;
}

std::optional<std::string> SettingsStore::GetString(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool SettingsStore::HasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

bool SettingsStore::LastSaveSucceeded() const {
  std::lock_guard lock(mutex_);
  return last_save_ok_;
}

void SettingsStore::SetString(const std::string& key, const std::optional<std::string>& value) {
  if (!IsUtf8(key) || (value && !IsUtf8(*value))) {
    throw std::invalid_argument("settings key or value is not valid UTF-8");
  }
  std::lock_guard lock(mutex_);
  // Save can run this edit twice, on the file's document and again on memory after a failure, so
  // it must be repeatable.
  Save([&](json& doc) {
    if (value) {
      doc[key] = *value;
    } else {
      doc.erase(key);
    }
  });
}

void SettingsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  // Values that are not texts go as well, unlike with a change to another key.
  Save([](json& doc) { doc = json::object(); });
}

void SettingsStore::Save(const std::function<void(json&)>& change) {
  if (data_path_.empty()) {
    json memory(values_);
    change(memory);
    values_ = Texts(memory);
    return;
  }
  const auto path = FilePath();
  try {
    std::filesystem::create_directories(data_path_);
    FileLock lock(path.string() + kLockSuffix);
    if (!stale_checked_) {
      RemoveStaleTemporaries();
      stale_checked_ = true;
    }
    json doc = json::object();
    bool on_disk = false;
    if (auto text = base::ReadWholeIfExists(path)) {
      Parsed parsed = Parse(*text);
      if (parsed.doc) {
        doc = std::move(*parsed.doc);
        on_disk = true;
      } else {
        KeepAside(parsed.error, "writing this process's settings");
        // A broken file is rebuilt from memory, while a missing one starts from the empty object
        // above.
        doc = json(values_);
      }
    }
    const json before = on_disk ? doc : json();
    change(doc);
    // Setting a to x when the file already holds that value writes nothing. Without a valid file
    // the result is written even if it is empty.
    if (!on_disk || doc != before) base::ReplaceWhole(path, Serialize(doc), 0600);
    // Updated only after the write, so the handler below still starts from the old values.
    values_ = Texts(doc);
    last_save_ok_ = true;
  } catch (const std::exception& e) {
    log_.Error("settings could not be saved to " + path.string() + ": " + e.what());
    json memory(values_);
    change(memory);
    values_ = Texts(memory);
    last_save_ok_ = false;
  }
}

void SettingsStore::KeepAside(const std::string& why, const std::string& then) {
  const auto path = FilePath();
  const std::string stamp = UtcStamp();
  std::filesystem::path aside;
  for (int n = 0;; ++n) {
    aside = path;
    // The first name tried has no number; if it is taken, as by another broken file in the same
    // second, -1, -2 and so on follow.
    aside += kAsideSuffix + stamp + (n == 0 ? "" : "-" + std::to_string(n));
    std::error_code ec;
    if (!std::filesystem::exists(aside, ec) && !ec) break;
  }
  // rename() would replace an existing file; link() refuses to.
  if (::link(path.c_str(), aside.c_str()) != 0 || ::unlink(path.c_str()) != 0) {
    const std::system_error error(errno, std::generic_category(), "keep it as " + aside.string());
    log_.Error("settings file " + path.string() + " is not valid (" + why + ") and could not be kept aside (" +
               error.what() + ")");
    // Keeps Save from going on to write over a file that could not be moved.
    throw error;
  }
  log_.Error("settings file " + path.string() + " is not valid (" + why + "); kept as " + aside.string() + "; " +
             then);
}

void SettingsStore::RemoveStaleTemporaries() {
  // Temporary files are only written under the lock, so any seen now were
  // left by a process that died mid-write (the unhidden name is an older
  // host's).
  const auto path = FilePath();
  const std::string prefixes[] = {base::Replacement::TemporaryPrefix(path), path.filename().string() + ".tmp-"};
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(data_path_, ec)) {
    const std::string name = entry.path().filename().string();
    for (const std::string& prefix : prefixes) {
      // A match at position 0 means the name starts with the prefix: settings.json.tmp-12 fits the
      // second one, while settings.json and settings.json.lock do not.
      if (name.rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
    }
  }
}

}  // namespace engine
