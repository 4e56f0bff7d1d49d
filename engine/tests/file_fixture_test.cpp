// The file format is the same in both builds: a reproducible workload written
// here must give exactly the bytes of the checked-in file (written by the
// engine), and that file must open, check and walk identically in either build.
// Set TABULO_WRITE_FIXTURES=1 to write the checked-in file again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine_fixture.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;
using testing::PathOf;

const std::string kFixtureName = "workload.TQ5";

std::string FixturePath() { return std::string(TABULO_TEST_DATA_DIR) + "/" + kFixtureName; }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Inserts, replacements and deletes over a few sub-trees, the same everywhere.
void RunWorkload(int16_t owner) {
  std::mt19937 random(20261214u);
  for (int i = 0; i < 2500; ++i) {
    std::string top(1, char('a' + random() % 4));
    std::string key = "key" + std::to_string(random() % 700);
    std::string path = PathOf({top, key});
    if (random() % 5 == 0) {
      LocalDelete(owner, Bytes(path));
    } else {
      std::string value(size_t(1 + random() % 60), char('A' + random() % 26));
      int32_t length = int32_t(value.size());
      EXPECT_EQ(LocalPut(owner, Bytes(path), Bytes(value), &length), kEngineNoErr);
    }
  }
}

// Every entry below the top level, as "path=value" lines.
std::string WalkText(int16_t owner) {
  std::string text;
  uint8_t key[70], value[300];
  int32_t length = 0;
  int16_t inside = 0;
  LocalGetNewId(&inside);
  for (char top = 'a'; top <= 'd'; ++top) {
    if (!LocalGetPtr(owner, Bytes(PathOf({std::string(1, top)})), inside)) continue;
    while (LocalNext(inside, key, value, &length))
      text += std::string(1, top) + "/" + std::string(reinterpret_cast<char*>(key + 2), key[1]) + "=" +
              std::string(reinterpret_cast<char*>(value), size_t(length)) + "\n";
  }
  LocalFreeId(inside);
  return text;
}

class FileFixture : public EngineTest {};

TEST_F(FileFixture, WorkloadWritesTheCheckedInBytes) {
  NetFileBlock file = {};
  int16_t owner = CreateFile("workload.TQ5", &file);
  RunWorkload(owner);
  ExpectSound(&file);
  std::string walk = WalkText(owner);
  LocalFreeId(owner);
  std::string written = ReadWhole(folder_.PathOf("workload.TQ5"));
  if (std::getenv("TABULO_WRITE_FIXTURES")) {
    std::filesystem::copy_file(folder_.PathOf("workload.TQ5"), FixturePath(),
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(std::string(TABULO_TEST_DATA_DIR) + "/workload.walk", std::ios::binary) << walk;
  }
  std::string fixture = ReadWhole(FixturePath());
  ASSERT_FALSE(fixture.empty());
  EXPECT_EQ(written.size(), fixture.size());
  EXPECT_TRUE(written == fixture) << "the workload's file differs from the checked-in one";
  EXPECT_EQ(walk, ReadWhole(std::string(TABULO_TEST_DATA_DIR) + "/workload.walk"));
}

TEST_F(FileFixture, CheckedInFileReadsTheSame) {
  std::filesystem::copy_file(FixturePath(), folder_.PathOf("copy.TQ5"));
  QVFS spec = folder_.Spec("copy.TQ5");
  unsigned char version[256];
  ASSERT_EQ(LocalHBCheck(&spec, version), kEngineNoErr);
  NetFileBlock file = {};
  int16_t owner = OpenFile("copy.TQ5", &file, true);
  TreeFigures figures;
  EXPECT_EQ(CheckTree(&file, &figures), "");
  EXPECT_GE(figures.levels, 3);
  EXPECT_EQ(WalkText(owner), ReadWhole(std::string(TABULO_TEST_DATA_DIR) + "/workload.walk"));
  LocalFreeId(owner);
}

}  // namespace
}  // namespace tabulo::engine
