#include "platform/engine/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace engine {

namespace {

constexpr const char* kFileName = "settings.json";

// Closes the descriptor on every path.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void WriteAll(int fd, const std::string& text, const std::string& path) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("write " + path);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

std::string Serialize(const std::map<std::string, std::string>& values) {
  // Strict UTF-8: a value that cannot be written is refused, not mangled.
  return nlohmann::json(values).dump(1, '\t', false, nlohmann::json::error_handler_t::strict);
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path dataPath, Logger& log)
    : data_path_(std::move(dataPath)), log_(log) {
  if (data_path_.empty()) return;
  const auto path = FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!in) {
    log_.Error("settings file " + path.string() + " could not be read; starting empty");
    return;
  }
  try {
    const auto doc = nlohmann::json::parse(buffer.str());
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    for (const auto& [key, value] : doc.items()) {
      if (value.is_string()) values_[key] = value.get<std::string>();
    }
  } catch (const std::exception& e) {
    log_.Error("settings file " + path.string() + " is not valid (" + e.what() + "); starting empty");
    values_.clear();
  }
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

void SettingsStore::SetString(const std::string& key, const std::optional<std::string>& value) {
  std::lock_guard lock(mutex_);
  auto next = values_;
  if (value) {
    next[key] = *value;
  } else if (next.erase(key) == 0) {
    return;
  }
  std::string text;
  try {
    text = Serialize(next);
  } catch (const nlohmann::json::exception&) {
    throw std::invalid_argument("settings key or value is not valid UTF-8");
  }
  values_.swap(next);
  Persist(text);
}

void SettingsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (values_.empty()) return;
  values_.clear();
  Persist(Serialize(values_));
}

void SettingsStore::Persist(const std::string& text) {
  if (data_path_.empty()) return;
  const auto path = FilePath();
  auto temp = path;
  temp += ".tmp";
  try {
    std::filesystem::create_directories(data_path_);
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) ThrowErrno("open " + temp.string());
    WriteAll(fd.get(), text, temp.string());
    if (::fsync(fd.get()) != 0) ThrowErrno("fsync " + temp.string());
    if (::close(fd.Release()) != 0) ThrowErrno("close " + temp.string());
    std::filesystem::rename(temp, path);
  } catch (const std::exception& e) {
    log_.Error(std::string("settings could not be saved: ") + e.what());
  }
}

}  // namespace engine
