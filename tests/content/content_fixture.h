#pragma once
// An engine on a stepped clock with its content system over a temporary
// cache folder, a loopback HTTP server, and helpers to build catalogs of
// bundles served there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/file_io.h"
#include "platform/content/disk_cache.h"
#include "platform/content/system.h"
#include "platform/engine/engine.h"
#include "src/boot/content_system.h"
#include "tests/content/http_test_server.h"

namespace content_test {

namespace fs = std::filesystem;

inline std::string ReadSourceFile(const std::string& relative) {
  return base::ReadWhole(fs::path(HOST_SOURCE_DIR) / relative);
}

// The files in a folder, by name.
inline std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
  return out;
}

class ContentFixture : public ::testing::Test {
 public:
  ContentFixture() {
    data_ = fs::temp_directory_path() /
            ("content_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data_);
    fs::create_directories(data_);
    engine::EngineOptions options;
    options.dataPath = data_;
    engine_ = std::make_unique<engine::Engine>(options);
    system().SetCacheFolder(CacheFolder());
  }
  ~ContentFixture() override {
    engine_.reset();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  engine::Engine& engine() { return *engine_; }
  content::System& system() { return ContentSystem(*engine_); }
  fs::path CacheFolder() const { return data_ / "cache"; }

  // Steps frames until the handle is done (bounded in real time).
  bool WaitDone(const std::shared_ptr<content::Operation>& op, std::chrono::milliseconds timeout = 10s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!op->IsDone() && std::chrono::steady_clock::now() < until) {
      engine_->Step();
      std::this_thread::sleep_for(1ms);
    }
    engine_->Step();
    return op->IsDone();
  }
  template <class Pred>
  bool StepUntil(Pred pred, std::chrono::milliseconds timeout = 10s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!pred() && std::chrono::steady_clock::now() < until) {
      engine_->Step();
      std::this_thread::sleep_for(1ms);
    }
    return pred();
  }

  // Serves `bytes` as a bundle and returns its catalog entry.
  static nlohmann::json BundleEntry(HttpTestServer& server, const std::string& name, const std::string& bytes,
                                    const std::string& url = {}) {
    server.Serve("/bundles/" + name, bytes);
    return {{"url", url.empty() ? "bundles/" + name : url},
            {"size", bytes.size()},
            {"sha256", content::Sha256Hex(bytes)}};
  }

  // Loads a catalog and expects it to succeed.
  std::shared_ptr<content::Operation> LoadCatalog(const std::string& pathOrUrl) {
    auto op = system().LoadCatalog(pathOrUrl);
    EXPECT_TRUE(WaitDone(op));
    EXPECT_EQ(op->Status(), content::OperationStatus::Succeeded) << op->Error().value_or("");
    return op;
  }

  fs::path data_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace content_test
