// The content layer's dependency download against a raw Beast HTTP client,
// in one run, on the loopback test server: 200 bundles of 256 KiB, at
// request limits of 1, 8 and 500. The layer goes through its whole path
// (catalog lookup, the web-request queue, Beast on the I/O thread, the hash
// check and the cache write through a temporary file, completion on the main
// thread); the raw client keeps the same number of requests in flight on
// one I/O thread and fetches the bodies into memory. The cache is emptied
// before each layer iteration, outside the timing. Repetitions are
// interleaved at random; at the end the layer/raw ratios of the medians are
// printed. The goal: the layer keeps at least 70% of the raw throughput.
//
// Beside it, a full load (LoadAssets: download, hash check, read, decode) of
// the first 100 bundles at 8 requests at once against their download alone
// at the same limit. The goal: the load takes at most 1.2 times as long.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/ratio_reporter.h"
#include "platform/content/disk_cache.h"
#include "platform/content/system.h"
#include "platform/content/web_request_queue.h"
#include "platform/engine/engine.h"
#include "tests/content/http_test_server.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;

constexpr int kBundles = 200;
constexpr std::size_t kBundleSize = 256 * 1024;
constexpr std::int64_t kBytes = static_cast<std::int64_t>(kBundles) * kBundleSize;
// The full-load comparison: the first ones, under the label "hundred".
constexpr int kLoadBundles = 100;
constexpr int kLoadLimit = 8;

std::string PathOf(int i) { return "/bundles/b" + std::to_string(i) + ".bin"; }

content_test::HttpTestServer& Server() {
  static content_test::HttpTestServer server;
  return server;
}

// The catalog: one location per bundle, all under the label "all".
const std::string& CatalogPath() {
  static const std::string path = [] {
    nlohmann::json bundles = nlohmann::json::object();
    nlohmann::json locations = nlohmann::json::array();
    for (int i = 0; i < kBundles; ++i) {
      std::string bytes(kBundleSize, '\0');
      for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<char>((j * 31 + static_cast<std::size_t>(i)) & 0xff);
      const std::string name = "b" + std::to_string(i) + ".bin";
      bundles[name] = {{"url", Server().Url(PathOf(i))}, {"size", bytes.size()}, {"sha256", content::Sha256Hex(bytes)}};
      nlohmann::json labels = {"all"};
      if (i < kLoadBundles) labels.push_back("hundred");
      locations.push_back({{"key", "k" + std::to_string(i)}, {"labels", labels}, {"kind", "TextAsset"}, {"bundle", name}});
      Server().Serve(PathOf(i), std::move(bytes));
    }
    const fs::path file = fs::temp_directory_path() / ("content_bench_catalog_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << nlohmann::json{{"bundles", bundles}, {"locations", locations}}.dump();
    return file.string();
  }();
  return path;
}

// The raw side: keeps `limit` GETs in flight on one io_context thread.
class RawFetcher {
 public:
  RawFetcher(asio::io_context& io, int limit) : io_(io), limit_(limit) {}

  std::int64_t Run() {
    next_ = 0;
    bytes_ = 0;
    for (int i = 0; i < limit_ && next_ < kBundles; ++i) Start(next_++);
    io_.restart();
    io_.run();
    return bytes_;
  }

 private:
  struct Get {
    explicit Get(asio::io_context& io) : stream(io) {}
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    http::request<http::empty_body> request;
    http::response_parser<http::string_body> parser;
  };

  void Start(int i) {
    auto get = std::make_shared<Get>(io_);
    get->request = {http::verb::get, PathOf(i), 11};
    get->request.set(http::field::host, "127.0.0.1:" + std::to_string(Server().Port()));
    get->request.set(http::field::connection, "close");
    get->parser.body_limit(kBundleSize);
    const tcp::endpoint peer(asio::ip::make_address("127.0.0.1"), Server().Port());
    get->stream.async_connect(peer, [this, get](beast::error_code ec) {
      if (ec) return Done(get, ec);
      http::async_write(get->stream, get->request, [this, get](beast::error_code ec, std::size_t) {
        if (ec) return Done(get, ec);
        http::async_read(get->stream, get->buffer, get->parser,
                         [this, get](beast::error_code ec, std::size_t) { Done(get, ec); });
      });
    });
  }

  void Done(const std::shared_ptr<Get>& get, beast::error_code ec) {
    if (!ec && get->parser.get().result() == http::status::ok) bytes_ += static_cast<std::int64_t>(get->parser.get().body().size());
    beast::error_code ignored;
    get->stream.socket().close(ignored);
    if (next_ < kBundles) Start(next_++);
  }

  asio::io_context& io_;
  int limit_;
  int next_ = 0;
  std::int64_t bytes_ = 0;
};

void BM_Raw(benchmark::State& state, int limit) {
  asio::io_context io;
  RawFetcher fetcher(io, limit);
  for (auto _ : state) {
    if (fetcher.Run() != kBytes) {
      state.SkipWithError("the raw client missed bytes");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// Runs `step` (which gives a handle to wait for) each iteration over an empty
// cache, at the request limit.
template <class Step>
void RunLayer(benchmark::State& state, int limit, std::int64_t bytes, Step step) {
  const fs::path data = fs::temp_directory_path() / ("content_bench_" + std::to_string(::getpid()));
  fs::create_directories(data);
  engine::EngineOptions options;
  options.dataPath = data;
  engine::Engine engine(options);
  auto& system = content::System::Of(engine);
  system.SetCacheFolder(data / "cache");
  content::WebRequestQueue::Instance().SetMaxConcurrentRequests(limit);
  auto catalog = system.LoadCatalog(CatalogPath());
  while (!catalog->IsDone()) engine.Step();
  if (catalog->Status() != content::OperationStatus::Succeeded) {
    state.SkipWithError(catalog->Error()->c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(data / "cache");
    state.ResumeTiming();
    auto op = step(system);
    while (!op->IsDone()) engine.Step();
    if (op->Status() != content::OperationStatus::Succeeded) {
      state.SkipWithError(op->Error()->c_str());
      return;
    }
    system.Release(op);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  content::WebRequestQueue::Instance().SetMaxConcurrentRequests(500);
  fs::remove_all(data);
}

void BM_Layer(benchmark::State& state, int limit) {
  RunLayer(state, limit, kBytes, [](content::System& system) {
    return system.DownloadDependencies({content::Key{"all"}}, 0, false);
  });
}

constexpr std::int64_t kLoadBytes = static_cast<std::int64_t>(kLoadBundles) * kBundleSize;

void BM_Download100(benchmark::State& state) {
  RunLayer(state, kLoadLimit, kLoadBytes, [](content::System& system) {
    return system.DownloadDependencies({content::Key{"hundred"}}, 0, false);
  });
}

void BM_Load100(benchmark::State& state) {
  RunLayer(state, kLoadLimit, kLoadBytes, [](content::System& system) {
    return system.LoadAll(content::AssetKind::TextAsset, {content::Key{"hundred"}}, 0, nullptr);
  });
}

constexpr int kLimits[] = {1, 8, 500};

void Register() {
  for (const int limit : kLimits) {
    for (const auto& [side, fn] : {std::pair{"Raw", &BM_Raw}, std::pair{"Layer", &BM_Layer}}) {
      benchmark::RegisterBenchmark(("BM_" + std::string(side) + "_limit" + std::to_string(limit)).c_str(),
                                   [fn = fn, limit](benchmark::State& state) { fn(state, limit); })
          ->UseRealTime()
          ->MinTime(0.5)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }
  const std::string suffix = "_limit" + std::to_string(kLoadLimit);
  for (const auto& [name, fn] : {std::pair{"BM_Download100", &BM_Download100}, std::pair{"BM_Load100", &BM_Load100}}) {
    // More repetitions than above: the two are compared with each other, and
    // one load is short enough that a busy machine moves single runs a lot.
    benchmark::RegisterBenchmark((name + suffix).c_str(), fn)
        ->UseRealTime()
        ->MinTime(0.5)
        ->Repetitions(11)
        ->ReportAggregatesOnly(true);
  }
}

// The median bytes per second of each benchmark, layer against raw Beast.
class LayerRatios : public bench::RatioReporter {
 public:
  void PrintRatios() const override {
    std::printf("\nlayer / raw Beast, medians (goal: at least 0.70 of the raw throughput)\n");
    for (const int limit : kLimits) {
      const double* raw = Find("BM_Raw_limit" + std::to_string(limit));
      const double* layer = Find("BM_Layer_limit" + std::to_string(limit));
      if (raw == nullptr || layer == nullptr || *raw <= 0) continue;
      const double ratio = *layer / *raw;
      std::printf("  limit %-4d %.2f  %s\n", limit, ratio, ratio >= 0.7 ? "(meets the goal)" : "(below the goal)");
    }
    const std::string suffix = "_limit" + std::to_string(kLoadLimit);
    const double* download = Find("BM_Download100" + suffix);
    const double* load = Find("BM_Load100" + suffix);
    if (download != nullptr && load != nullptr && *load > 0) {
      // Throughputs of equal byte counts: their inverse ratio is that of the times.
      const double ratio = *download / *load;
      std::printf("\nfull load / download alone, %d bundles at %d requests, medians (goal: at most 1.20)\n",
                  kLoadBundles, kLoadLimit);
      std::printf("  %.2f  %s\n", ratio, ratio <= 1.2 ? "(meets the goal)" : "(above the goal)");
    }
  }

 protected:
  std::optional<double> Keep(const Run& run) const override {
    if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") return std::nullopt;
    const auto it = run.counters.find("bytes_per_second");
    if (it == run.counters.end()) return std::nullopt;
    return it->second.value;
  }
};

}  // namespace

int main(int argc, char** argv) {
  LayerRatios reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOn, [] {
    (void)CatalogPath();
    Register();
  });
}
