// The per-block invariants the debug build asserts after every tree change:
// blocks written by hand from the entry encoding are sound when their keys
// ascend within each sub-tree (a sub-tree begun in the context prefix
// included) and their entries fill the used bytes exactly, and each fault the
// checker is there to see makes a block unsound: keys out of order at the top
// or inside a sub-tree, a key not above the context's open sub-tree, bytes
// used past the last entry, a first entry inside the context prefix, a
// header outside the block. Only the last three break the block's form,
// which the debug build asserts after every change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree/block_invariants.h"
#include "tree/entry_codec.h"

namespace tabulo::engine {
namespace {

using Piece = std::vector<uint8_t>;

Piece Value(const std::string& key) {
  uint8_t out[kBlockDataSize];
  const uint8_t value[] = {7};
  const int length = EncodeValueEntry(reinterpret_cast<const uint8_t*>(key.data()), int(key.size()), value, 1, out);
  return Piece(out, out + length);
}
Piece Begin(const std::string& key) {
  uint8_t out[kBlockDataSize];
  const int length = EncodeEmptySubTree(reinterpret_cast<const uint8_t*>(key.data()), int(key.size()), out);
  return Piece(out, out + length - 1);  // without its end marker
}
Piece End() { return Piece{kEndMarker}; }

struct Case {
  const char* name;
  std::vector<Piece> prefix;  // the context prefix
  std::vector<Piece> entries;
  bool sound;
  int extraUsed = 0;  // bytes counted as used past the last entry
};

class BlockBytes {
 public:
  explicit BlockBytes(const Case& c) : data_(kBlockDataSize + 2, 0) {
    block_ = {};
    block_.data = data_.data();
    int at = 1;
    for (const Piece& piece : c.prefix) at = Put(piece, at);
    block_.firstEntryPos = int16_t(at);
    for (const Piece& piece : c.entries) at = Put(piece, at);
    block_.bytesUsed = int16_t(at - 1 + c.extraUsed);
  }
  CacheBuffer* block() { return &block_; }

 private:
  int Put(const Piece& piece, int at) {
    for (uint8_t byte : piece) data_[size_t(at++)] = byte;
    return at;
  }
  std::vector<uint8_t> data_;
  CacheBuffer block_;
};

TEST(BlockInvariants, SoundBlocksPassAndEachFaultIsSeen) {
  const Case cases[] = {
      {"ascending top-level keys", {}, {Value("a"), Value("b"), Value("c"), End()}, true},
      {"a sub-tree between its neighbours", {}, {Value("a"), Begin("b"), Value("x"), Value("y"), End(), Value("c")}, true},
      {"inside a context sub-tree, then past it", {Begin("k")}, {Value("a"), Value("b"), End(), Value("m")}, true},
      {"top-level keys out of order", {}, {Value("b"), Value("a")}, false},
      {"equal keys", {}, {Value("a"), Value("a")}, false},
      {"keys out of order inside a sub-tree", {}, {Begin("b"), Value("y"), Value("x"), End()}, false},
      {"after the context's sub-tree, a key below it", {Begin("k")}, {Value("a"), End(), Value("c")}, false},
      {"bytes used past the last entry", {}, {Value("a")}, false, 3},
  };
  for (const Case& c : cases) {
    BlockBytes bytes(c);
    EXPECT_EQ(BlockIsSound(bytes.block()), c.sound) << c.name;
    // Well formed whatever the key order; only the bytes past the last entry break that.
    EXPECT_EQ(BlockIsWellFormed(bytes.block()), c.sound || c.extraUsed == 0) << c.name;
  }
}

TEST(BlockInvariants, HeadersOutsideTheBlockAreUnsound) {
  BlockBytes bytes(Case{"", {Begin("k")}, {Value("a"), End()}, true});
  ASSERT_TRUE(BlockIsSound(bytes.block()));
  bytes.block()->firstEntryPos = 2;  // inside the prefix's begin marker
  EXPECT_FALSE(BlockIsSound(bytes.block()));
  bytes.block()->firstEntryPos = int16_t(bytes.block()->bytesUsed + 2);
  EXPECT_FALSE(BlockIsSound(bytes.block()));
  bytes.block()->firstEntryPos = 1;
  bytes.block()->bytesUsed = int16_t(kBlockDataSize + 1);
  EXPECT_FALSE(BlockIsSound(bytes.block()));
}

}  // namespace
}  // namespace tabulo::engine
