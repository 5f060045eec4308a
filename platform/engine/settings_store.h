#pragma once
// Key-value settings store of texts, persisted as one JSON object in
// <dataPath>/settings.json and shared by every process that uses the folder.
// Every change goes to disk at once, under an advisory lock on
// settings.json.lock: the file is read again, the change is merged into it
// (keys other processes wrote, and values that are not texts, are kept), and
// the result is written to a temporary file of this write's own, flushed to
// disk and renamed over the file. Readers therefore only ever see a whole
// file, a process that dies mid-write leaves the previous one, and writers in
// two processes never lose each other's keys. Values are read from memory:
// the file as loaded, updated with what each write found on disk.
// A file that does not parse is kept aside as settings.json.broken-<UTC time>
// and named in the error log before the store starts empty. An empty data path
// keeps the store in memory only. Thread-safe.

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Logger;

class SettingsStore {
 public:
  // Loads the file when present; a file that cannot be read or parsed is
  // reported to the log and the store starts empty; a value that is not a
  // text is reported and ignored (and left in the file).
  SettingsStore(std::filesystem::path dataPath, Logger& log);

  [[nodiscard]] std::optional<std::string> GetString(const std::string& key) const;
  // nullopt deletes the key. Throws std::invalid_argument when the key or the
  // value is not valid UTF-8. A failed disk write is logged as an error and
  // the value is kept in memory (see LastSaveSucceeded).
  void SetString(const std::string& key, const std::optional<std::string>& value);
  [[nodiscard]] bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key) { SetString(key, std::nullopt); }
  void DeleteAll();

  // Whether the last change reached the disk; true before any change and for
  // a memory-only store.
  [[nodiscard]] bool LastSaveSucceeded() const;

  [[nodiscard]] std::filesystem::path FilePath() const;

 private:
  // Applies `change` to the file's contents under the lock and to memory;
  // mutex held.
  void Save(const std::function<void(nlohmann::json&)>& change);
  // Renames the unparsable file out of the way and logs both names and
  // `then`; throws (logged) when it cannot. Lock held.
  void KeepAside(const std::string& why, const std::string& then);
  void RemoveStaleTemporaries();           // lock held

  const std::filesystem::path data_path_;
  Logger& log_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> values_;
  bool last_save_ok_ = true;
  bool stale_checked_ = false;
};

}  // namespace engine
