// Files of the old format (512-byte blocks, 2-byte child numbers, no separate
// header) are read through on-the-fly conversion, and only read-only.
#include <gtest/gtest.h>

#include <fstream>

#include "engine_fixture.h"

namespace tabulo::engine {
namespace {

using testing::EngineTest;

// One old block: five big-endian 16-bit fields, then the data, padded to 512.
std::string OldBlock(int level, int prev, int next, int used, const std::string& data) {
  std::string block;
  for (int field : {level, prev, next, 1, used}) {
    block += char((field >> 8) & 0xFF);
    block += char(field & 0xFF);
  }
  block += data;
  block.resize(512, '\0');
  return block;
}

class OldFormat : public EngineTest {
 protected:
  void WriteOldFile(const std::string& name) {
    // Root: the empty key -> block 2, key "A" -> block 3, end marker.
    std::string root("\x00\x02\x00\x02" "\x01" "A" "\x02\x00\x03" "\xC0", 10);
    std::string firstLeaf = std::string("\x00\x0E\x00" "DEVO2016AUG95", 16) + "\x01" "0" "\x01" "x";
    std::string secondLeaf = std::string("\x01" "A" "\x01" "z" "\xC0", 5);
    std::ofstream out(folder_.PathOf(name), std::ios::binary);
    out << OldBlock(1, 0, 3, int(root.size()), root) << OldBlock(0, 0, 3, int(firstLeaf.size()), firstLeaf)
        << OldBlock(0, 2, 0, int(secondLeaf.size()), secondLeaf);
  }
};

TEST_F(OldFormat, IndexBlocksWidenTheirChildNumbers) {
  WriteOldFile("old.tq3");
  NetFileBlock file = {};
  int16_t owner = OpenFile("old.tq3", &file, true);
  EXPECT_TRUE(file.flags & kFileOldSmallBlocks);
  CacheBuffer* root = ReadBlock(&file, 1);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->bytesUsed, 10 + 2 * 2);  // two entries grew by two bytes each
  EXPECT_EQ(std::string(reinterpret_cast<char*>(root->data + 1), 14),
            std::string("\x00\x04\x00\x00\x00\x02" "\x01" "A" "\x04\x00\x00\x00\x03" "\xC0", 14));
  EXPECT_EQ(Get(owner, {"A"}), "z");
  EXPECT_EQ(Get(owner, {"0"}), "x");
  EXPECT_EQ(CheckTree(&file), "");
  LocalFreeId(owner);
}

TEST_F(OldFormat, OpensOnlyReadOnly) {
  WriteOldFile("old.tq3");
  NetFileBlock file = {};
  OpenFile("old.tq3", &file, false, kErrNotDatabase);
  NetFileBlock reader = {};
  LocalFreeId(OpenFile("old.tq3", &reader, true));
}

}  // namespace
}  // namespace tabulo::engine
