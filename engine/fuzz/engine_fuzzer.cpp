// The engine on arbitrary file bytes: the bytes become a database file, which
// is checked (signature and structure), opened, walked entry by entry through
// every sub-tree, verified, and rebuilt. Nothing may crash, read outside a
// buffer or loop forever, and a rebuild that answers success must have
// written a file that passes the structural check.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "cache/block_cache.h"
#include "file/cursor_table.h"
#include "file/database_file.h"
#include "keys/key_operations.h"
#include "maintenance/maintenance.h"
#include "os/os_file_layer.h"
#include "rebuild/rebuild.h"
#include "tree/tree_checker.h"

namespace {

// Scratch files need not reach the disk: forcing them there would make the
// fuzzer wait on the disk instead of trying inputs.
bool NoForcing(OSHandle) { return true; }
const OSFileTransfers kUnforcedTransfers = {tabulo::engine::NativeReadAt, tabulo::engine::NativeWriteAt, NoForcing,
                                            tabulo::engine::NativeSetLength};

std::string Folder() {
  static const std::string folder = [] {
    // In memory where the system offers it: the inputs are files, made and deleted by the thousand.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                            : std::filesystem::temp_directory_path();
    auto path = base / ("tabulo_engine_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    static const std::string made = path.string();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return path.string() + "/";
  }();
  return folder;
}

QVFS SpecOf(const std::string& name) {
  QVFS spec = {};
  spec.nameLength = uint8_t(name.size());
  memcpy(spec.name, name.data(), name.size());
  std::string folder = Folder();
  memcpy(spec.folder, folder.data(), folder.size());
  return spec;
}

// Every entry below a cursor, sub-trees included; a budget bounds the walk.
void Walk(int16_t cursor, int depth, int64_t* budget) {
  int16_t inner = 0;
  LocalGetNewId(&inner);
  uint8_t key[80], value[1100];
  int32_t length = 0;
  while (--*budget > 0 && LocalNext(cursor, key, value, &length)) {
    if (length == 0 && value[0] == 2 && depth < 40) {
      LocalSetPtr(cursor, inner);
      Walk(inner, depth + 1, budget);
    }
  }
  LocalFreeId(inner);
}

bool OpenAndCheck(QVFS* spec, bool walkAndVerify) {
  int16_t owner = 0;
  LocalGetNewId(&owner);
  NetFileBlock file = {};
  bool sound = false;
  if (LocalOpen(owner, spec, &file, true) == kEngineNoErr) {
    sound = tabulo::engine::CheckTree(&file).empty();
    if (walkAndVerify) {
      int64_t budget = 200000;
      uint8_t first[3] = {2, 1, 0};
      uint8_t value[1100];
      int32_t length = 0;
      LocalGet(owner, first, value, &length);
      Walk(owner, 0, &budget);
      LocalVerify(owner);
    }
  }
  LocalFreeId(owner);
  return sound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started =
      InitCachePart1() && InitDEVO(320) && InitCachePart2(64) && SwapFileTransfers(&kUnforcedTransfers);
  if (!started) abort();
  std::string path = Folder() + "input.TQ5";
  std::filesystem::remove(Folder() + "input.TQ5-journal");
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) abort();
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  QVFS spec = SpecOf("input.TQ5");
  unsigned char version[256];
  // A damaged input may fail the header check: only a crash or a wrong answer below matters.
  static_cast<void>(LocalHBCheck(&spec, version));
  OpenAndCheck(&spec, true);
  std::filesystem::remove(Folder() + "rebuilt.TQ5");
  QVFS rebuilt = SpecOf("rebuilt.TQ5");
  RecoverInfo info = {};
  if (HB_RebuildFile(nullptr, &spec, &rebuilt, &info) == 0 && !OpenAndCheck(&rebuilt, false)) {
    std::fprintf(stderr, "the rebuild answered success with a file that fails the check\n");
    abort();
  }
  return 0;
}
