// Damaged files: bytes of the checked-in file are overwritten at random and
// the engine must report damage or go on, but never read outside a block,
// crash or loop forever (the sanitizers of the native build watch every read).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine_fixture.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;
using testing::PathOf;

class DamagedFile : public EngineTest {
 protected:
  // Copies the checked-in file and overwrites `count` random bytes of its blocks.
  void MakeDamagedCopy(const std::string& name, std::mt19937& random, int count) {
    std::string path = folder_.PathOf(name);
    std::filesystem::copy_file(std::string(TABULO_TEST_DATA_DIR) + "/workload.TQ5", path,
                               std::filesystem::copy_options::overwrite_existing);
    auto size = std::filesystem::file_size(path);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    for (int i = 0; i < count; ++i) {
      file.seekp(std::streamoff(2048 + random() % (size - 2048)));
      file.put(char(random()));
    }
  }

  // Walks every sub-tree the workload made; the number of entries seen.
  int Walk(int16_t owner) {
    int seen = 0;
    int16_t inside = 0;
    LocalGetNewId(&inside);
    uint8_t key[70], value[70000];
    int32_t length = 0;
    for (char top = 'a'; top <= 'd'; ++top) {
      if (!LocalGetPtr(owner, Bytes(PathOf({std::string(1, top)})), inside)) continue;
      while (LocalNext(inside, key, value, &length) && seen < 100000) ++seen;
      while (LocalPrev(inside, key, value, &length) && seen < 200000) ++seen;
    }
    LocalFreeId(inside);
    return seen;
  }
};

TEST_F(DamagedFile, DamageIsReportedNeverACrash) {
  std::mt19937 random(99);
  int damagedFound = 0;
  const int copies = 200;
  for (int copy = 0; copy < copies; ++copy) {
    std::string name = "damaged" + std::to_string(copy) + ".TQ5";
    MakeDamagedCopy(name, random, 1 + int(random() % 40));
    NetFileBlock file = {};
    specs_.push_back(folder_.Spec(name));
    int16_t owner = 0;
    LocalGetNewId(&owner);
    if (LocalOpen(owner, &specs_.back(), &file, copy % 2 == 0) != kEngineNoErr) {
      LocalFreeId(owner);
      ++damagedFound;
      continue;
    }
    if (!CheckTree(&file).empty()) ++damagedFound;
    Walk(owner);
    for (int i = 0; i < 100; ++i) {
      std::string path = PathOf({std::string(1, char('a' + random() % 4)), "key" + std::to_string(random() % 700)});
      int32_t length = 5;
      switch (random() % 3) {
        case 0: LocalGet(owner, Bytes(path), nullptr, nullptr); break;
        case 1: static_cast<void>(LocalPut(owner, Bytes(path), Bytes("value"), &length)); break;  // may be refused
        default: LocalDelete(owner, Bytes(path)); break;
      }
    }
    CheckTree(&file);
    LocalFreeId(owner);
  }
  // Most overwritten bytes land in entries and headers that the check reads.
  EXPECT_GT(damagedFound, copies / 2);
}

TEST_F(DamagedFile, UndamagedCopyIsSound) {
  std::mt19937 random(1);
  MakeDamagedCopy("sound.TQ5", random, 0);
  NetFileBlock file = {};
  int16_t owner = OpenFile("sound.TQ5", &file, true);
  EXPECT_EQ(CheckTree(&file), "");
  EXPECT_GT(Walk(owner), 1000);
  LocalFreeId(owner);
}

}  // namespace
}  // namespace tabulo::engine
