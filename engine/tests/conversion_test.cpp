// Conversion of old 512-byte-block files (made by the test writer) into
// current files: the converted file walks like the old one read through the
// old view, has a fresh index and the current signature; damaged old files
// and cancelling leave no new file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "convert/small_block_conversion.h"
#include "engine_fixture.h"
#include "old_file_writer.h"
#include "os/os_file_layer.h"
#include "startup/engine_callbacks.h"
#include "tree_model.h"

namespace tabulo::engine {
namespace {

using namespace testing;
using namespace testing::model;

// Old leaves hold 502 bytes: values are kept short.
void ShortenValues(std::map<std::string, Node>* entries) {
  for (auto& [key, node] : *entries) {
    if (node.value.size() > 60) node.value.resize(60);
    ShortenValues(&node.children);
  }
}

std::map<std::string, Node> OldModel(uint32_t seed, int count) {
  std::mt19937 random(seed);
  std::map<std::string, Node> model = RandomModel(random, 0, count);
  ShortenValues(&model);
  return model;
}

class Conversion : public EngineTest {
 protected:
  // Opening the stream truncates the file, so one test can write several versions in turn. The
  // stream closes on return, before Convert opens the file.
  void WriteOld(const std::string& bytes) {
    std::ofstream out(folder_.PathOf("old.tq3"), std::ios::binary);
    out << bytes;
  }
  // The signature entry has an empty key, which sorts before the model's keys, so it has to lead
  // the stream.
  std::string OldStream(const std::map<std::string, Node>& model) { return OldSignatureEntry() + Encode(model); }

  int16_t Convert() {
    QVFS oldSpec = folder_.Spec("old.tq3");
    OSHandle handle = nullptr;
    EXPECT_EQ(OSOpen(&oldSpec, &handle, 1), kEngineNoErr);
    specs_.push_back(folder_.Spec("new.tq5"));
    int16_t result = HB_ConvertSmallBlockFile(handle, &specs_.back());
    // The test opened the old file and closes it here, so the conversion must leave the handle
    // open, after a failure too.
    EXPECT_EQ(OSClose(handle), kEngineNoErr);
    return result;
  }
  std::string WalkOf(const std::string& name, NetFileBlock* file) {
    int16_t owner = OpenFile(name, file, true);
    std::string text = NestedWalkText(owner);
    // Each walk also checks the tree, where an empty text means that nothing was found wrong. The
    // old file passes through the same check as the new one.
    EXPECT_EQ(CheckTree(file), "") << name;
    LocalFreeId(owner);
    return text;
  }
  bool NewExists() { return std::filesystem::exists(folder_.PathOf("new.tq5")); }
};

TEST_F(Conversion, ConvertedFileWalksLikeTheOldOne) {
  std::map<std::string, Node> model = OldModel(21, 40);
  OldFileLayout layout;
  ASSERT_TRUE(LayOutOldLeaves(OldStream(model), 480, &layout));
  // Guards the test itself: with too few leaves it would hardly exercise following the chain.
  ASSERT_GT(layout.leaves.size(), 5u);
  std::string bytes = OldFileBytes(layout);
  ASSERT_FALSE(bytes.empty());
  WriteOld(bytes);
  NetFileBlock oldFile = {};
  std::string before = WalkOf("old.tq3", &oldFile);
  ASSERT_GT(before.size(), 1000u);
  ASSERT_EQ(Convert(), 0);
  NetFileBlock newFile = {};
  // The walk starts with the signature entry, whose format digit changed.
  std::string expected = before;
  ASSERT_EQ(expected.substr(0, 17), std::string("[]=\0DEVO2016AUG95", 17));
  // Three characters of brackets and equals sign, a zero byte and DEVO come first, so index 8 is
  // the digit after DEVO, the one difference allowed between the walks.
  expected[8] = '3';
  // Compared inside EXPECT_TRUE, so that a failure does not print both long texts.
  EXPECT_TRUE(WalkOf("new.tq5", &newFile) == expected);
  QVFS spec = folder_.Spec("new.tq5");
  unsigned char version[256];
  EXPECT_EQ(LocalHBCheck(&spec, version), kEngineNoErr);
  std::ifstream in(folder_.PathOf("new.tq5"), std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file.substr(3089, 13), "DEVO3016AUG95");
}

TEST_F(Conversion, LargeFilesGetSeveralIndexLevels) {
  std::map<std::string, Node> model;
  for (int i = 0; i < 3000; ++i) {
    Node node;
    node.value = std::string(20, char('a' + i % 26));
    char key[12];
    snprintf(key, sizeof key, "key%06d", i);
    model[key] = node;
  }
  OldFileLayout layout;
  ASSERT_TRUE(LayOutOldLeaves(OldStream(model), 500, &layout));
  // The writer's one-block root cannot index this many leaves: write the
  // leaves under a root that names only the first, and walk the leaf chain.
  std::string file = OldBlockBytes(1, 0, int(layout.leaves.size()) + 1, 1, std::string("\x00\x02\x00\x02\xC0", 5));
  for (size_t i = 0; i < layout.leaves.size(); ++i) {
    int number = int(i) + 2;
    // Neighbouring leaves are linked both ways by block number, and 0 marks either end of the
    // chain. The first leaf therefore has 0 before it, not the root.
    file += OldBlockBytes(0, i ? number - 1 : 0, i + 1 < layout.leaves.size() ? number + 1 : 0,
                          layout.firstEntry[i], layout.leaves[i]);
  }
  WriteOld(file);
  ASSERT_EQ(Convert(), 0);
  NetFileBlock newFile = {};
  int16_t owner = OpenFile("new.tq5", &newFile, true);
  TreeFigures figures;
  EXPECT_EQ(CheckTree(&newFile, &figures), "");
  EXPECT_GE(figures.levels, 3);
  // 1234 % 26 is 12, so the value is twenty times the letter m; finding it shows that the new
  // index leads to a leaf the old root did not name.
  EXPECT_EQ(Get(owner, {"key001234"}), std::string(20, char('a' + 1234 % 26)));
  LocalFreeId(owner);
}

TEST_F(Conversion, SingleLeafGivesARootAndOneLeaf) {
  std::map<std::string, Node> model;
  model["A"].value = "one";
  OldFileLayout layout;
  ASSERT_TRUE(LayOutOldLeaves(OldStream(model), 500, &layout));
  ASSERT_EQ(layout.leaves.size(), 1u);
  WriteOld(OldFileBytes(layout));
  ASSERT_EQ(Convert(), 0);
  EXPECT_EQ(std::filesystem::file_size(folder_.PathOf("new.tq5")), 4096u);
  NetFileBlock newFile = {};
  int16_t owner = OpenFile("new.tq5", &newFile, true);
  EXPECT_EQ(Get(owner, {"A"}), "one");
  // The walk shows the signature under an empty key, but looking up that key must not return it.
  EXPECT_EQ(Get(owner, {""}), "<missing>");
  CacheBuffer* root = ReadBlock(&newFile, 1);
  EXPECT_EQ(root->level, 1);
  EXPECT_EQ(root->nextBlock, 2);
  // The root's one entry has an empty key and a four-byte value, block number 2, followed by the
  // closing C0. The old root written in the test above uses two-byte block numbers.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(root->data + 1), size_t(root->bytesUsed)),
            std::string("\x00\x04\x00\x00\x00\x02\xC0", 7));
  EXPECT_EQ(CheckTree(&newFile), "");
  LocalFreeId(owner);
}

TEST_F(Conversion, ThreeSmallOldLeavesShareOneNewLeaf) {
  std::map<std::string, Node> model;
  for (char c = 'a'; c <= 'i'; ++c) model[std::string(1, c)].value = std::string(90, c);
  OldFileLayout layout;
  ASSERT_TRUE(LayOutOldLeaves(OldStream(model), 300, &layout));
  ASSERT_EQ(layout.leaves.size(), 3u);
  WriteOld(OldFileBytes(layout));
  ASSERT_EQ(Convert(), 0);
  // The same size as the file with a single small leaf, so the three old leaves did not each get a
  // block of their own.
  EXPECT_EQ(std::filesystem::file_size(folder_.PathOf("new.tq5")), 4096u);
  NetFileBlock newFile = {};
  // The explicit length of 18 keeps the zero byte before DEVO and all that follows it; without a
  // length the string would end at that byte.
  EXPECT_EQ(WalkOf("new.tq5", &newFile), std::string("[]=\0DEVO3016AUG95;", 18) + "[a]=" + std::string(90, 'a') + ";[b]=" + std::string(90, 'b') +
                                             ";[c]=" + std::string(90, 'c') + ";[d]=" + std::string(90, 'd') + ";[e]=" +
                                             std::string(90, 'e') + ";[f]=" + std::string(90, 'f') + ";[g]=" +
                                             std::string(90, 'g') + ";[h]=" + std::string(90, 'h') + ";[i]=" +
                                             std::string(90, 'i') + ";");
}

TEST_F(Conversion, DamagedOldFilesLeaveNoNewFile) {
  std::map<std::string, Node> model = OldModel(22, 30);
  OldFileLayout layout;
  ASSERT_TRUE(LayOutOldLeaves(OldStream(model), 400, &layout));
  std::string good = OldFileBytes(layout);
  ASSERT_FALSE(good.empty());
  std::string notALeaf = good;
  // Old block n starts at 512 * (n - 1), so block 3 starts at 1024, and byte 1 of a block is its
  // level. Each kind of damage below starts from a fresh copy of the good file, so that one fault
  // is tested at a time.
  notALeaf[512 * 2 + 1] = 1;  // old block 3 claims level 1
  WriteOld(notALeaf);
  EXPECT_EQ(Convert(), 2000);
  EXPECT_FALSE(NewExists());
  std::string looping = good;
  looping[512 * 2 + 4] = 0;
  // Blocks 2 and 3 now point at each other; a conversion that followed the links without a limit
  // would not end.
  looping[512 * 2 + 5] = 2;  // old block 3's next link back to block 2
  WriteOld(looping);
  EXPECT_EQ(Convert(), 2000);
  EXPECT_FALSE(NewExists());
  std::string tooLong = good;
  // Byte 8 is the high byte of the count, so the block claims at least 0x7F00 = 32512 used bytes,
  // against the 502 a leaf can hold.
  tooLong[512 * 2 + 8] = 0x7F;  // bytes used beyond the block
  WriteOld(tooLong);
  EXPECT_EQ(Convert(), 2000);
  EXPECT_FALSE(NewExists());
  std::string intoAnEntry = good;
  intoAnEntry[512 + 7] = 2;  // old block 2's first entry position inside its first entry
  WriteOld(intoAnEntry);
  // Here any result but success will do, whereas the other damaged files must give exactly 2000.
  EXPECT_NE(Convert(), 0);
  EXPECT_FALSE(NewExists());
  // Cuts at a block boundary, so the three blocks that remain are whole.
  std::string cut = good.substr(0, 512 * 3);
  WriteOld(cut);
  EXPECT_EQ(Convert(), 2000);
  EXPECT_FALSE(NewExists());
}

TEST_F(Conversion, CancellingLeavesNoNewFile) {
  OldFileLayout layout;
  ASSERT_TRUE(LayOutOldLeaves(OldStream(OldModel(23, 30)), 400, &layout));
  WriteOld(OldFileBytes(layout));
  // Static, because a lambda without captures can use it and still convert to a function pointer.
  static int steps;
  // Three checks let the conversion go on and the fourth stops it, which Convert reports as 1.
  steps = 3;
  ProgressProcs procs = {};
  procs.checkUserAbort = [](ProgressHandle, int32_t) { return --steps >= 0; };
  InitAssistsCallbacks(&procs);
  EXPECT_EQ(Convert(), 1);
  // The engine holds a pointer to the local procs, so it is withdrawn before the test returns.
  InitAssistsCallbacks(nullptr);
  EXPECT_FALSE(NewExists());
}

}  // namespace
}  // namespace tabulo::engine
