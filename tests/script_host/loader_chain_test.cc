// The loader chain, the in-memory loader and the file loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "src/script_host/buffer_loader.h"
#include "src/script_host/file_loader.h"
#include "src/script_host/package_loader.h"

namespace {

using js_manager_nested::BufferLoader;
using js_manager_nested::FileLoader;
using js_manager_nested::PackageLoader;

// A loader that records every path it is asked for and answers with its name.
class NamedLoader : public script::ILoader, public script::IDisposable {
 public:
  explicit NamedLoader(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  bool FileExists(const std::string& path) override {
    log_->push_back(name_ + "?" + path);
    return false;
  }
  std::optional<std::string> ReadFile(const std::string& path, std::string& debugpath) override {
    log_->push_back(name_ + ":" + path);
    debugpath = name_;
    return std::nullopt;
  }
  void Dispose() override { log_->push_back(name_ + " disposed"); }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

TEST(PackageLoader, AsksLoadersByAscendingIndexWithLoweredPath) {
  std::vector<std::string> log;
  PackageLoader chain;
  chain.AddLoader(std::make_shared<NamedLoader>("default", &log), 2147483647);
  chain.AddLoader(std::make_shared<NamedLoader>("boot", &log), 0);
  chain.AddLoader(std::make_shared<NamedLoader>("late", &log), 2147483647);
  chain.AddLoader(std::make_shared<NamedLoader>("negative", &log), -5);
  // Stable among equal indexes: the later one at INT_MAX comes after the default loader.
  std::string debugpath;
  EXPECT_FALSE(chain.ReadFile("App/Update.JS", debugpath));
  EXPECT_EQ(log, (std::vector<std::string>{"negative:app/update.js", "boot:app/update.js",
                                           "default:app/update.js", "late:app/update.js"}));
  EXPECT_EQ(debugpath, "app/update.js");
  EXPECT_FALSE(chain.FileExists("X"));
}

TEST(PackageLoader, DuplicatesRemoveFromTheEndAndDisposeOncePerEntry) {
  std::vector<std::string> log;
  PackageLoader chain;
  auto a = std::make_shared<NamedLoader>("a", &log);
  auto b = std::make_shared<NamedLoader>("b", &log);
  chain.AddLoader(a, 1);
  chain.AddLoader(b, 2);
  chain.AddLoader(a, 3);
  EXPECT_TRUE(chain.RemoveLoader(a));
  ASSERT_EQ(chain.packages().size(), 2u);
  EXPECT_EQ(chain.packages()[0].loader, a);  // the earlier entry stays
  EXPECT_TRUE(chain.RemoveLoader(a));
  EXPECT_FALSE(chain.RemoveLoader(a));
  chain.AddLoader(b, 0);
  chain.Dispose();
  EXPECT_EQ(log, (std::vector<std::string>{"b disposed", "b disposed"}));
  EXPECT_TRUE(chain.packages().empty());
  EXPECT_THROW(chain.AddLoader(nullptr, 0), std::invalid_argument);
}

TEST(PackageLoader, EmptyTextIsPassedOverAndGetLoadersSelectsByType) {
  std::vector<std::string> log;
  PackageLoader chain;
  auto empty = std::make_shared<BufferLoader>();
  empty->AddScript("m.js", "");
  auto full = std::make_shared<BufferLoader>();
  full->AddScript("m.js", "full");
  chain.AddLoader(empty, 0);
  chain.AddLoader(std::make_shared<NamedLoader>("n", &log), 1);
  chain.AddLoader(full, 2);
  std::string debugpath;
  EXPECT_EQ(chain.ReadFile("M.js", debugpath), "full");
  EXPECT_EQ(debugpath, "m.js");
  EXPECT_EQ(chain.GetLoaders<BufferLoader>().size(), 2u);
  EXPECT_EQ(chain.GetLoaders<script::ILoader>().size(), 3u);
  EXPECT_TRUE(chain.GetLoaders<FileLoader>().empty());
}

TEST(BufferLoader, RootPathKeysAndDebugPaths) {
  struct Case {
    const char* ask;
    const char* direct_debugpath;
  };
  BufferLoader loader;
  loader.rootPath = "Js";
  loader.AddScript("main.js", "text");
  for (const Case& c : {Case{"main.js", "Js/main.js"}, Case{"MAIN.JS", "Js/MAIN.JS"}}) {
    std::string debugpath;
    EXPECT_EQ(loader.ReadFile(c.ask, debugpath), "text") << c.ask;
    EXPECT_EQ(debugpath, c.direct_debugpath);
    EXPECT_TRUE(loader.FileExists(c.ask));
  }
  PackageLoader chain;
  auto shared = std::make_shared<BufferLoader>(loader);
  chain.AddLoader(shared, 0);
  for (const char* ask : {"main.js", "MAIN.JS"}) {
    std::string debugpath;
    EXPECT_EQ(chain.ReadFile(ask, debugpath), "text");
    EXPECT_EQ(debugpath, "Js/main.js");
  }
  loader.rootPath = "root/";
  loader.AddScript("/abs/x.js", "abs");
  std::string debugpath;
  EXPECT_EQ(loader.ReadFile("/ABS/X.js", debugpath), "abs");
  EXPECT_EQ(debugpath, "/ABS/X.js");
}

TEST(BufferLoader, AbsentOrEmptyTextIsNoModuleAndLastAddWins) {
  BufferLoader loader;
  loader.AddScript("a.js", std::nullopt);
  loader.AddScript("b.js", "");
  std::string debugpath;
  for (const char* p : {"a.js", "b.js"}) {
    EXPECT_FALSE(loader.FileExists(p));
    EXPECT_FALSE(loader.ReadFile(p, debugpath));
  }
  loader.AddScript("A.js", "one");
  loader.AddScript("a.JS", "two");
  EXPECT_EQ(loader.ReadFile("a.js", debugpath), "two");
  EXPECT_TRUE(loader.RemoveScript("A.JS"));
  EXPECT_FALSE(loader.RemoveScript("a.js"));
  loader.AddScript("c.js", "c");
  loader.Dispose();
  EXPECT_FALSE(loader.FileExists("c.js"));
}

TEST(BufferLoader, LowerCasingIsNotAsciiOnly) {
  BufferLoader loader;
  loader.AddScript("ÄRGER/Ω.js", "unicode");
  EXPECT_TRUE(loader.FileExists("ärger/ω.js"));
}

class FileLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("file_loader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Mixed");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Write(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  std::filesystem::path dir_;
};

TEST_F(FileLoaderTest, ReadsFilesDecodingByteOrderMarks) {
  Write(dir_ / "plain.js", "x = 'é';");
  Write(dir_ / "bom8.js", "\xEF\xBB\xBFy");
  Write(dir_ / "bom16.js", std::string("\xFF\xFEz\0", 4));
  Write(dir_ / "bom16be.js", std::string("\xFE\xFF\0w", 4));
  FileLoader loader;
  std::string debugpath;
  EXPECT_EQ(loader.ReadFile((dir_ / "plain.js").string(), debugpath), "x = 'é';");
  EXPECT_EQ(debugpath, (dir_ / "plain.js").string());
  EXPECT_EQ(loader.ReadFile((dir_ / "bom8.js").string(), debugpath), "y");
  EXPECT_EQ(loader.ReadFile((dir_ / "bom16.js").string(), debugpath), "z");
  EXPECT_EQ(loader.ReadFile((dir_ / "bom16be.js").string(), debugpath), "w");
  EXPECT_FALSE(loader.FileExists(dir_.string()));  // a directory is no module
  EXPECT_FALSE(loader.ReadFile((dir_ / "missing.js").string(), debugpath));
}

TEST_F(FileLoaderTest, ChainLowerCasesSoMixedCaseFilesAreNotFound) {
  Write(dir_ / "Mixed" / "Mod.js", "m");
  Write(dir_ / "lower.js", "l");
  PackageLoader chain;
  chain.AddLoader(std::make_shared<FileLoader>(), 0);
  std::string debugpath;
  const std::string lower_dir = dir_.string();  // temp paths here are lower case
  EXPECT_TRUE(chain.FileExists(lower_dir + "/lower.js"));
  EXPECT_EQ(chain.ReadFile(lower_dir + "/LOWER.js", debugpath), "l");
  EXPECT_FALSE(chain.FileExists((dir_ / "Mixed" / "Mod.js").string()));
  EXPECT_TRUE(FileLoader().FileExists((dir_ / "Mixed" / "Mod.js").string()));
}

}  // namespace
