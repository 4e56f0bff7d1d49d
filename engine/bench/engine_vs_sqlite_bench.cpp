// The engine against SQLite on the same workload, at 100,000, 1,000,000 and
// 4,000,000 entries: inserts of 16-byte keys with 16-byte values in key order
// and in random order (each ended by one flush or commit), random point reads
// of every key, a full walk in key order, and the file size after each
// insert. The comparison is kept fair: both use 1,024-byte pages and the same
// cache (kCachePages pages), SQLite writes in one transaction into a WITHOUT
// ROWID table keyed the same way, and its reads and walk run inside one read
// transaction (as the engine's do: it has no per-read locking). Not a test:
// build it in a release tree without sanitizers, e.g.
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target engine_bench && build/bench/engine/engine_bench
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cache/block_cache.h"
#include "file/cursor_table.h"
#include "file/database_file.h"
#include "keys/key_operations.h"

namespace {

constexpr int kKeyBytes = 16;
// 2 MB of 1,024-byte pages for both.
constexpr int kCachePages = 2048;

std::string Folder() {
  static std::string folder = [] {
    auto path = std::filesystem::temp_directory_path() / "tabulo_bench";
    std::filesystem::create_directories(path);
    return path.string() + "/";
  }();
  return folder;
}

std::string NameOf(const char* kind, int64_t count, const char* extension) {
  return std::string(kind) + "_" + std::to_string(count) + extension;
}

// Key i: 16 bytes, big-endian i in the last 8, so byte order is number order.
std::string KeyOf(uint64_t i) {
  std::string key(kKeyBytes, 'k');
  for (int b = 0; b < 8; ++b) key[size_t(kKeyBytes - 1 - b)] = char((i >> (8 * b)) & 0xFF);
  return key;
}

std::vector<uint64_t> Order(int64_t count, bool random) {
  std::vector<uint64_t> order(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) order[size_t(i)] = uint64_t(i);
  if (random) std::shuffle(order.begin(), order.end(), std::mt19937_64(42));
  return order;
}

struct EngineFile {
  QVFS spec = {};
  NetFileBlock file = {};
  int16_t id = 0;
  explicit EngineFile(const std::string& name, bool create) {
    std::string folder = Folder();
    spec.nameLength = uint8_t(name.size());
    memcpy(spec.name, name.data(), name.size());
    memcpy(spec.folder, folder.data(), folder.size());
    LocalGetNewId(&id);
    if (create) {
      std::filesystem::remove(folder + name);
      LocalCreate(id, &spec, &file);
    } else {
      LocalOpen(id, &spec, &file, false);
    }
  }
  ~EngineFile() { LocalFreeId(id); }
};

void StartEngineOnce() {
  static bool started = [] { return InitCachePart1() && InitDEVO(320) && InitCachePart2(kCachePages); }();
  (void)started;
}

sqlite3* OpenSqlite(const std::string& name) {
  sqlite3* db = nullptr;
  sqlite3_open((Folder() + name).c_str(), &db);
  sqlite3_exec(db, ("PRAGMA cache_size=" + std::to_string(kCachePages)).c_str(), nullptr, nullptr, nullptr);
  return db;
}

void SqliteExec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void EngineInsert(benchmark::State& state, bool random, const char* kind) {
  StartEngineOnce();
  int64_t count = state.range(0);
  auto order = Order(count, random);
  std::string name = NameOf(kind, count, ".TQ5");
  for (auto _ : state) {
    EngineFile db(name, true);
    uint8_t path[2 + kKeyBytes] = {kKeyBytes + 1, kKeyBytes};
    for (uint64_t i : order) {
      std::string key = KeyOf(i);
      memcpy(path + 2, key.data(), kKeyBytes);
      int32_t length = kKeyBytes;
      LocalPut(db.id, path, reinterpret_cast<const uint8_t*>(key.data()), &length);
    }
    LocalFlushFile(db.id);
  }
  state.counters["file_bytes"] = double(std::filesystem::file_size(Folder() + name));
}

void SqliteInsert(benchmark::State& state, bool random, const char* kind) {
  int64_t count = state.range(0);
  auto order = Order(count, random);
  std::string name = NameOf(kind, count, ".sqlite");
  for (auto _ : state) {
    std::filesystem::remove(Folder() + name);
    sqlite3* db = nullptr;
    sqlite3_open((Folder() + name).c_str(), &db);
    SqliteExec(db, "PRAGMA page_size=1024");
    SqliteExec(db, ("PRAGMA cache_size=" + std::to_string(kCachePages)).c_str());
    SqliteExec(db, "CREATE TABLE t(k BLOB PRIMARY KEY, v BLOB) WITHOUT ROWID");
    SqliteExec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
    for (uint64_t i : order) {
      std::string key = KeyOf(i);
      sqlite3_bind_blob(insert, 1, key.data(), kKeyBytes, SQLITE_STATIC);
      sqlite3_bind_blob(insert, 2, key.data(), kKeyBytes, SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    SqliteExec(db, "COMMIT");
    sqlite3_close(db);
  }
  state.counters["file_bytes"] = double(std::filesystem::file_size(Folder() + name));
}

void EngineReads(benchmark::State& state) {
  StartEngineOnce();
  int64_t count = state.range(0);
  auto order = Order(count, true);
  EngineFile db(NameOf("random", count, ".TQ5"), false);
  uint8_t path[2 + kKeyBytes] = {kKeyBytes + 1, kKeyBytes};
  uint8_t value[256];
  int64_t found = 0;
  for (auto _ : state) {
    for (uint64_t i : order) {
      std::string key = KeyOf(i);
      memcpy(path + 2, key.data(), kKeyBytes);
      int32_t length = 0;
      found += LocalGet(db.id, path, value, &length);
    }
  }
  state.counters["found"] = double(found);
}

void SqliteReads(benchmark::State& state) {
  int64_t count = state.range(0);
  auto order = Order(count, true);
  sqlite3* db = OpenSqlite(NameOf("random", count, ".sqlite"));
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT v FROM t WHERE k = ?", -1, &select, nullptr);
  int64_t found = 0;
  for (auto _ : state) {
    SqliteExec(db, "BEGIN");
    for (uint64_t i : order) {
      std::string key = KeyOf(i);
      sqlite3_bind_blob(select, 1, key.data(), kKeyBytes, SQLITE_STATIC);
      found += sqlite3_step(select) == SQLITE_ROW;
      sqlite3_reset(select);
    }
    SqliteExec(db, "COMMIT");
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.counters["found"] = double(found);
}

void EngineWalk(benchmark::State& state) {
  StartEngineOnce();
  EngineFile db(NameOf("random", state.range(0), ".TQ5"), false);
  int64_t seen = 0;
  for (auto _ : state) {
    uint8_t first[3] = {2, 1, 0};
    uint8_t key[70], value[256];
    int32_t length = 0;
    LocalGet(db.id, first, value, &length);
    while (LocalNext(db.id, key, value, &length)) ++seen;
  }
  state.counters["entries"] = double(seen);
}

void SqliteWalk(benchmark::State& state) {
  sqlite3* db = OpenSqlite(NameOf("random", state.range(0), ".sqlite"));
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(db, "SELECT k, v FROM t ORDER BY k", -1, &scan, nullptr);
  int64_t seen = 0;
  for (auto _ : state) {
    SqliteExec(db, "BEGIN");
    while (sqlite3_step(scan) == SQLITE_ROW) ++seen;
    sqlite3_reset(scan);
    SqliteExec(db, "COMMIT");
  }
  sqlite3_finalize(scan);
  sqlite3_close(db);
  state.counters["entries"] = double(seen);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(100000)->Arg(1000000)->Arg(4000000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(EngineInsert, in_key_order, false, "ordered")->Apply(Sizes);
BENCHMARK_CAPTURE(SqliteInsert, in_key_order, false, "ordered")->Apply(Sizes);
BENCHMARK_CAPTURE(EngineInsert, in_random_order, true, "random")->Apply(Sizes);
BENCHMARK_CAPTURE(SqliteInsert, in_random_order, true, "random")->Apply(Sizes);
BENCHMARK(EngineReads)->Apply(Sizes);
BENCHMARK(SqliteReads)->Apply(Sizes);
BENCHMARK(EngineWalk)->Apply(Sizes);
BENCHMARK(SqliteWalk)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
