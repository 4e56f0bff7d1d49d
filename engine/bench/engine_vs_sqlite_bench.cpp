// The engine against SQLite on the workload of bench_workload.h, at 100,000,
// 1,000,000 and 4,000,000 entries: inserts in key order and in random order,
// a full walk and 100,000 random reads of the random file, with the file
// size after each insert. Not a test: build it in a release tree without
// sanitizers, e.g.
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target engine_bench && build/bench/engine/engine_bench
// (engine_bench_compare.py runs the two sides alternately, one process per
// operation, and adds each side's peak memory.)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_workload.h"

namespace {

using namespace tabulo::bench;

constexpr int64_t kReads = 100000;

std::string Folder() {
  static std::string folder = [] {
    auto path = std::filesystem::temp_directory_path() / "tabulo_bench";
    std::filesystem::create_directories(path);
    return path.string() + "/";
  }();
  return folder;
}

void Insert(benchmark::State& state, bool engine, bool random) {
  const int64_t count = state.range(0);
  const auto order = Order(count, random);
  const std::string path = FileName(Folder(), random ? "random" : "ordered", count, engine);
  Outcome outcome;
  for (auto _ : state) outcome = engine ? EngineInsert(path, order) : SqliteInsert(path, order);
  state.counters["entries"] = double(outcome.entries);
  state.counters["file_bytes"] = double(std::filesystem::file_size(path));
}

void Reads(benchmark::State& state, bool engine) {
  const int64_t count = state.range(0);
  const auto keys = ReadKeys(count, kReads);
  const std::string path = FileName(Folder(), "random", count, engine);
  Outcome outcome;
  for (auto _ : state) outcome = engine ? EngineReads(path, keys) : SqliteReads(path, keys);
  state.counters["found"] = double(outcome.found);
}

void Walk(benchmark::State& state, bool engine) {
  const std::string path = FileName(Folder(), "random", state.range(0), engine);
  Outcome outcome;
  for (auto _ : state) outcome = engine ? EngineWalk(path) : SqliteWalk(path);
  state.counters["entries"] = double(outcome.entries);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(100000)->Arg(1000000)->Arg(4000000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Insert, engine_in_key_order, true, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Insert, sqlite_in_key_order, false, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Insert, engine_in_random_order, true, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Insert, sqlite_in_random_order, false, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Reads, engine, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Reads, sqlite, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Walk, engine, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Walk, sqlite, false)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
