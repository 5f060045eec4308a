#pragma once
// Key-value settings store of texts. Persisted as one JSON object in
// <dataPath>/settings.json; every change is written at once, atomically (a
// temporary file beside it, flushed to disk, then renamed over it), so a
// process that dies mid-write leaves the previous file intact. An empty data
// path keeps the store in memory only. Thread-safe.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

class Logger;

class SettingsStore {
 public:
  // Loads the file when present; a file that cannot be read or parsed is
  // reported to the log and the store starts empty.
  SettingsStore(std::filesystem::path dataPath, Logger& log);

  [[nodiscard]] std::optional<std::string> GetString(const std::string& key) const;
  // nullopt deletes the key. Throws std::invalid_argument when the key or the
  // value is not valid UTF-8. A failed disk write is logged as an error; the
  // value is kept in memory.
  void SetString(const std::string& key, const std::optional<std::string>& value);
  [[nodiscard]] bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key) { SetString(key, std::nullopt); }
  void DeleteAll();

  [[nodiscard]] std::filesystem::path FilePath() const;

 private:
  void Persist(const std::string& text);  // mutex held

  const std::filesystem::path data_path_;
  Logger& log_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> values_;
};

}  // namespace engine
