// A read-only walk of a file a killed writer left with its journal, against
// the same walk of the same file once a writable opening has rolled it back.
// A reader of the killed file sees it as last flushed through the journal's
// saved images laid over the file's blocks; that view is built once when the
// file opens, so both walks should cost about the same. Each file holds the
// workload's keys (bench_workload.h) inserted in random order; a child
// process then puts every key again with another value through a small cache
// (so most leaves are written and journaled) and dies without closing. Not a
// test; build it without sanitizers for figures, e.g.
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target engine_read_after_kill_bench
//   build/bench/engine/engine_read_after_kill_bench
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_workload.h"
#include "cache/block_cache.h"

namespace {

using namespace tabulo::bench;
namespace fs = std::filesystem;

// The writer's cache: small, so that its changes reach the file before any flush.
constexpr int kKilledWriterCachePages = 64;

std::string Folder() {
  static std::string folder = [] {
    auto path = fs::temp_directory_path() / "tabulo_read_after_kill_bench";
    fs::create_directories(path);
    return path.string() + "/";
  }();
  return folder;
}

// The killed file of `count` entries (with its journal), made once.
std::string KilledFile(int64_t count) {
  const std::string path = FileName(Folder(), "killed", count, true);
  if (fs::exists(path + "-journal")) return path;
  EngineInsert(path, Order(count, true));
  const pid_t child = fork();
  if (child == 0) {
    if (!InitCachePart2(kKilledWriterCachePages)) _exit(2);
    EnginePutUnflushed(path, Order(count, true));
    _exit(0);  // no close, no flush: the journal stays as a kill leaves it
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? path : std::string();
}

// A copy of the killed file and its journal, so that every run starts alike.
std::string CopyOf(const std::string& killed, const char* kind) {
  const std::string copy = Folder() + kind + "_" + fs::path(killed).filename().string();
  fs::copy_file(killed, copy, fs::copy_options::overwrite_existing);
  fs::copy_file(killed + "-journal", copy + "-journal", fs::copy_options::overwrite_existing);
  return copy;
}

void Walk(benchmark::State& state, bool rolledBack) {
  const int64_t count = state.range(0);
  const std::string killed = KilledFile(count);
  if (killed.empty()) {
    state.SkipWithError("the killed writer failed");
    return;
  }
  const std::string path = CopyOf(killed, rolledBack ? "rolled_back" : "read_only");
  if (rolledBack) EngineWalk(path, false);  // the writable opening rolls the journal back
  if (fs::exists(path + "-journal") == rolledBack) {
    state.SkipWithError(rolledBack ? "the journal was not rolled back" : "the killed writer left no journal");
    return;
  }
  const auto journalBytes = rolledBack ? 0 : fs::file_size(path + "-journal");
  Outcome outcome;
  for (auto _ : state) outcome = EngineWalk(path, true);
  // Both must see the flushed state: every key, with its first value.
  if (outcome.entries != count) state.SkipWithError("the walk did not see every flushed entry");
  state.counters["entries"] = double(outcome.entries);
  state.counters["journal_bytes"] = double(journalBytes);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(70000)->Arg(300000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Walk, read_only_with_live_journal, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Walk, read_only_after_roll_back, true)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
