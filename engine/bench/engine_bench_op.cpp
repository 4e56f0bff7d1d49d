// One operation of the engine-against-SQLite workload in a process of its
// own, so that the caller can read the process's peak memory beside the
// time it prints:
//   engine_bench_op engine|sqlite insert-ordered|insert-random|walk|reads|compact COUNT FOLDER [READS]
// The walk, the reads and the compaction (which changes it, then walks it)
// use the file the random insert made. One line
// out: seconds=S entries=N found=N value_bytes=N file_bytes=N peak_kb=N,
// the last the process's own peak resident memory (VmHWM).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_workload.h"

using namespace tabulo::bench;

// The peak resident memory of this process in kilobytes, -1 when unknown.
long long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  return -1;
}

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s engine|sqlite insert-ordered|insert-random|walk|reads|compact COUNT FOLDER [READS]\n",
                 argv[0]);
    return 2;
  }
  const bool engine = std::strcmp(argv[1], "engine") == 0;
  const std::string operation = argv[2];
  const int64_t count = std::atoll(argv[3]);
  std::string folder = argv[4];
  if (folder.empty() || folder.back() != '/') folder += '/';
  const int64_t reads = argc > 5 ? std::atoll(argv[5]) : 100000;
  if (count <= 0 || reads <= 0) return 2;

  const bool ordered = operation == "insert-ordered";
  const std::string path = FileName(folder, ordered ? "ordered" : "random", count, engine);
  std::vector<uint64_t> keys;
  if (operation == "insert-ordered" || operation == "insert-random") {
    keys = Order(count, !ordered);
  } else if (operation == "reads") {
    keys = ReadKeys(count, reads);
  } else if (operation != "walk" && operation != "compact") {
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  Outcome outcome;
  if (operation == "walk") {
    outcome = engine ? EngineWalk(path) : SqliteWalk(path);
  } else if (operation == "compact") {
    outcome = engine ? EngineCompact(path) : SqliteCompact(path);
  } else if (operation == "reads") {
    outcome = engine ? EngineReads(path, keys) : SqliteReads(path, keys);
  } else {
    outcome = engine ? EngineInsert(path, keys) : SqliteInsert(path, keys);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path, error);
  std::printf("seconds=%.6f entries=%lld found=%lld value_bytes=%lld file_bytes=%lld peak_kb=%lld\n", seconds,
              static_cast<long long>(outcome.entries), static_cast<long long>(outcome.found),
              static_cast<long long>(outcome.valueBytes), error ? -1LL : static_cast<long long>(bytes), PeakKilobytes());
  return 0;
}
