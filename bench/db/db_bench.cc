// The SQLite layer against the same work done on the raw C API, in one run:
// 100,000 inserts of (integer, text, blob) with bound parameters inside one
// transaction, then a full scan reading every column. Both sides prepare,
// bind, step and finalize each insert, as the layer does; the raw side calls
// the library's entry points directly through its own dlopen handle.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "src/db/sqlite_command.h"
#include "src/db/sqlite_connection.h"
#include "src/db/sqlite_reader.h"

namespace {

constexpr int kRows = 100'000;
// SQLite result codes, spelled out because no SQLite header is included here: step gives 100 for a
// row that is ready and 101 once the statement has finished.
constexpr int kOk = 0, kRow = 100, kDone = 101;

// The commit's disk flush would only add noise to what both sides do alike.
constexpr const char* kNoSync = "pragma synchronous = off";
const std::string kText(32, 't');
// Text and blob are 32 bytes each, so a scanned row adds 64 to the sum on top of its integer.
const Bytes kBlob(32, 0xb5);

// The library's entry points, looked up once.
struct Raw {
  using Db = sqlite3;
  using Stmt = sqlite3_stmt;
  using Free = void (*)(void*);
  // Get casts whatever address dlsym returns to the slot's type, so nothing checks these
  // signatures against the library; each must match the C API by hand. The callback of exec is a
  // plain void* because only nullptr is passed for it.
  int (*open_v2)(const char*, Db**, int, const char*);
  int (*close)(Db*);
  int (*exec)(Db*, const char*, void*, void*, char**);
  int (*prepare_v2)(Db*, const char*, int, Stmt**, const char**);
  int (*bind_int)(Stmt*, int, int);
  int (*bind_text)(Stmt*, int, const char*, int, Free);
  int (*bind_blob)(Stmt*, int, const void*, int, Free);
  int (*step)(Stmt*);
  int (*finalize)(Stmt*);
  int (*column_int)(Stmt*, int);
  const unsigned char* (*column_text)(Stmt*, int);
  const void* (*column_blob)(Stmt*, int);
  int (*column_bytes)(Stmt*, int);

  // Fills every slot or throws, so code holding a Raw never meets a null entry point. RTLD_LOCAL
  // keeps the library's symbols from resolving references in libraries loaded later.
  Raw() : handle_(dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) throw std::runtime_error("libsqlite3.so.0 not found");
    Get(open_v2, "sqlite3_open_v2");
    Get(close, "sqlite3_close");
    Get(exec, "sqlite3_exec");
    Get(prepare_v2, "sqlite3_prepare_v2");
    Get(bind_int, "sqlite3_bind_int");
    Get(bind_text, "sqlite3_bind_text");
    Get(bind_blob, "sqlite3_bind_blob");
    Get(step, "sqlite3_step");
    Get(finalize, "sqlite3_finalize");
    Get(column_int, "sqlite3_column_int");
    Get(column_text, "sqlite3_column_text");
    Get(column_blob, "sqlite3_column_blob");
    Get(column_bytes, "sqlite3_column_bytes");
  }
  ~Raw() { dlclose(handle_); }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;

  // Loaded on the first call and kept until the process exits. The raw benchmarks call this ahead
  // of their loops, which keeps the lookup out of the measured time.
  static Raw& Get() {
    static Raw raw;
    return raw;
  }

 private:
  // F is deduced from the slot, so the cast follows the member's declared type.
  template <typename F>
  void Get(F& slot, const char* name) {
    slot = reinterpret_cast<F>(dlsym(handle_, name));
    if (slot == nullptr) throw std::runtime_error(std::string("missing ") + name);
  }
  void* handle_;
};

// The special destructor value that makes SQLite copy bound bytes during the bind call, so the
// caller's buffer need not outlive it.
const Raw::Free kTransient = reinterpret_cast<Raw::Free>(static_cast<intptr_t>(-1));

// The path depends on the name alone, which lets main rebuild it for the final removal.
std::string DbPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("db-bench-") + name + ".db")).string();
}

// A fresh file with the empty table.
std::string FreshDb(const char* name) {
  const std::string path = DbPath(name);
  // Leftovers of an earlier run or iteration would make the create statement fail; removing a file
  // that does not exist is no error.
  std::filesystem::remove(path);
  SQLiteConnection conn(path);
  conn.Execute("create table t(a integer, b text, c blob)");
  return path;
}

// Unlike assert, this is active in every build, so calls placed in its argument always run.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

void BM_Insert_Layer(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto conn = std::make_shared<SQLiteConnection>(FreshDb("insert-layer"));
    // Has to come before the transaction begins: SQLite refuses to change this setting inside one.
    conn->Execute(kNoSync);
    state.ResumeTiming();
    conn->BeginTransaction();
    // One command, its values bound afresh for each row.
    auto insert = conn->CreateCommand("insert into t values (?, ?, ?)");
    for (int i = 0; i < kRows; ++i) {
      insert->ClearBind();
      insert->Bind(int32_t{i});
      insert->Bind(kText);
      insert->Bind(kBlob);
      insert->ExecuteNonQuery();
    }
    // The commit stays inside the timed part on both sides; creating, opening and closing the file
    // do not.
    conn->Commit();
    state.PauseTiming();
    conn->Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Insert_Raw(benchmark::State& state) {
  Raw& raw = Raw::Get();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = FreshDb("insert-raw");
    Raw::Db* db = nullptr;
    Check(raw.open_v2(path.c_str(), &db, 6, nullptr) == kOk, "open");
    Check(raw.exec(db, kNoSync, nullptr, nullptr, nullptr) == kOk, "pragma");
    state.ResumeTiming();
    Check(raw.exec(db, "begin transaction", nullptr, nullptr, nullptr) == kOk, "begin");
    static const char kSql[] = "insert into t values (?, ?, ?)";
    for (int i = 0; i < kRows; ++i) {
      Raw::Stmt* stmt = nullptr;
      // kSql is an array, so sizeof counts its terminating zero: 31 - 1 passes the 30 bytes of the
      // statement.
      Check(raw.prepare_v2(db, kSql, sizeof kSql - 1, &stmt, nullptr) == kOk, "prepare");
      // Bind positions count from 1, while the column positions in the scans count from 0.
      raw.bind_int(stmt, 1, i);
      raw.bind_text(stmt, 2, kText.data(), static_cast<int>(kText.size()), kTransient);
      raw.bind_blob(stmt, 3, kBlob.data(), static_cast<int>(kBlob.size()), kTransient);
      Check(raw.step(stmt) == kDone, "step");
      // Needed for each row, since sqlite3_close refuses to close a connection that still has
      // unfinalized statements.
      raw.finalize(stmt);
    }
    Check(raw.exec(db, "commit", nullptr, nullptr, nullptr) == kOk, "commit");
    state.PauseTiming();
    raw.close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The table both scans read.
const std::string& ScanDb() {
  // Built once, by whichever scan benchmark runs first, and before that benchmark's timed loop
  // starts.
  static const std::string path = [] {
    const std::string p = FreshDb("scan");
    auto conn = std::make_shared<SQLiteConnection>(p);
    // One transaction around all rows; otherwise every insert would commit by itself.
    conn->RunInTransaction([&] {
      for (int i = 0; i < kRows; ++i) conn->Execute("insert into t values (?, ?, ?)", {int32_t{i}, kText, kBlob});
    });
    return p;
  }();
  return path;
}

void BM_Scan_Layer(benchmark::State& state) {
  auto conn = std::make_shared<SQLiteConnection>(ScanDb());
  for (auto _ : state) {
    auto reader = conn->CreateCommand("select a, b, c from t")->ExecuteReader();
    // 64 bits are needed: the integers 0 to 99,999 add up to 4,999,950,000, and the lengths add
    // another 6,400,000.
    int64_t sum = 0;
    int rows = 0;
    while (reader->Read()) {
      sum += reader->GetInt32(0);
      // ScanDb stores no nulls, which is why b and c are dereferenced below without a test.
      const std::optional<std::string> b = reader->GetString(1);
      const std::optional<Bytes> c = reader->GetBytes(2);
      sum += static_cast<int64_t>(b->size() + c->size());
      ++rows;
    }
    reader->Dispose();
    Check(rows == kRows, "rows");
    // Keeps the compiler from dropping the sum and the reads that feed it.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Scan_Raw(benchmark::State& state) {
  Raw& raw = Raw::Get();
  Raw::Db* db = nullptr;
  Check(raw.open_v2(ScanDb().c_str(), &db, 6, nullptr) == kOk, "open");
  for (auto _ : state) {
    static const char kSql[] = "select a, b, c from t";
    Raw::Stmt* stmt = nullptr;
    Check(raw.prepare_v2(db, kSql, sizeof kSql - 1, &stmt, nullptr) == kOk, "prepare");
    int64_t sum = 0;
    int rows = 0;
    // An error ends this loop just as the last row does; the row count check below tells the two
    // apart.
    while (raw.step(stmt) == kRow) {
      sum += raw.column_int(stmt, 0);
      // Copied out, as any caller that keeps the values must.
      const char* text = reinterpret_cast<const char*>(raw.column_text(stmt, 1));
      // The length is asked for after column_text, as that call may convert the value and change
      // its size. The pointer holds only until the next step or finalize.
      const std::string b(text, static_cast<size_t>(raw.column_bytes(stmt, 1)));
      const int n = raw.column_bytes(stmt, 2);
      const auto* blob = static_cast<const uint8_t*>(raw.column_blob(stmt, 2));
      const Bytes c(blob, blob + n);
      sum += static_cast<int64_t>(b.size() + c.size());
      ++rows;
    }
    raw.finalize(stmt);
    Check(rows == kRows, "rows");
    benchmark::DoNotOptimize(sum);
  }
  raw.close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The fastest of several repetitions, interleaved at random with the other
// side's, keeps the ratio steady on a busy machine.
#define DB_BENCH(fn, iterations)                                                                 \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Iterations(iterations)->Repetitions(12)->ComputeStatistics( \
      "min", bench::Fastest)->ReportAggregatesOnly(true)
// An insert iteration fills a whole new file, so one makes a repetition; a scan repetition
// averages five passes over the shared table.
DB_BENCH(BM_Insert_Raw, 1);
DB_BENCH(BM_Insert_Layer, 1);
DB_BENCH(BM_Scan_Raw, 5);
DB_BENCH(BM_Scan_Layer, 5);

// The fastest time of each benchmark, raw against layer for each kind of work.
class LayerRatios : public bench::FastestRatios {
 public:
  // The values are times, so raw over layer gives the throughput kept: 80 ms raw against 100 ms
  // layer prints 80.0%. A kind of work with either side missing, as under a benchmark filter, is
  // skipped.
  void PrintRatios() const override {
    for (const char* work : {"Insert", "Scan"}) {
      const double* raw = Find(std::string("BM_") + work + "_Raw");
      const double* layer = Find(std::string("BM_") + work + "_Layer");
      if (raw == nullptr || layer == nullptr) continue;
      std::printf("%-6s layer keeps %.1f%% of the raw throughput (goal: at least 80%%)\n", work,
                  100.0 * *raw / *layer);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  LayerRatios reporter;
  const int rc = bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOn);
  if (rc != 0) return rc;
  // Reached only after a run that returned 0; otherwise the databases stay on disk. Names whose
  // benchmark did not run are harmless here, as a missing file is not an error.
  for (const char* name : {"insert-layer", "insert-raw", "scan"}) std::filesystem::remove(DbPath(name));
  return 0;
}
