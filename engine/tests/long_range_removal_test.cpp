// Removing a sub-tree that spans many blocks at every level of the tree.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "startup/engine_callbacks.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;
using testing::PathOf;

std::vector<int16_t> gReported;

class LongRangeRemoval : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gReported.clear();
    OSInitSupport([](int16_t message, const QVFS*) { gReported.push_back(message); }, nullptr);
  }
  void TearDown() override {
    OSInitSupport(nullptr, nullptr);
    EngineTest::TearDown();
  }

  // The group key of entry i: a word of 5 to 8 letters, distinct for each i.
  static std::string Group(int i) {
    std::string word;
    for (int n = i + 1; n > 0; n /= 26) word += char('a' + n % 26);
    while (word.size() < size_t(5 + i % 4)) word += 'x';
    return word;
  }
  // Values of 60 bytes: a dozen entries a leaf, so that the list's separators
  // fill several index blocks.
  static std::string Value(int i) { return std::string(60, char('A' + i % 26)); }
  static std::string Id(int i) { return std::string{char(0x80 | (i >> 8)), char(i & 0xFF)}; }

  // A list as the core stores a sorted record list: [08][01], then one
  // sub-tree a group, each holding one record id (here with a value). The groups
  // are put in a shuffled order, as the records' words come: index blocks
  // then split between a group's begin and its first separator.
  void PutList(int16_t owner, int count) {
    std::vector<int> order(size_t(count), 0);
    for (int i = 0; i < count; ++i) order[size_t(i)] = i;
    uint32_t state = 2611;
    for (int i = count - 1; i > 0; --i) {
      state = state * 1103515245u + 12345u;
      std::swap(order[size_t(i)], order[size_t((state >> 8) % uint32_t(i + 1))]);
    }
    for (int i : order) {
      std::string path = PathOf({"\x08", "\x01", Group(i), Id(i)});
      std::string value = Value(i);
      int32_t length = int32_t(value.size());
      ASSERT_EQ(LocalPut(owner, Bytes(path), Bytes(value), &length), kEngineNoErr) << "entry " << i;
    }
  }
};

// A list of N groups is put, removed, put and removed again, for list sizes
// from tens of leaves to a tree of three levels. Each removal of the whole list
// must leave a sound tree (every block holding exactly one separator one
// level up) with no damage reported, the list gone and the entry beside it
// kept; after each put sampled entries read back. The removal empties
// index blocks from their start and so leaves some holding one entry, a
// sub-tree begin or the [FF FF] separator, whose separator path the next
// block already has; that one must not be taken over (it was: the tree lost
// a separator, and a later removal reported the range end lost).
TEST_F(LongRangeRemoval, ASubTreeSpanningManyBlocksIsRemovedTwice) {
  const int kCounts[] = {300, 1000, 2000};
  for (int count : kCounts) {
    SCOPED_TRACE("groups " + std::to_string(count));
    NetFileBlock file{};
    int16_t owner = CreateFile("list" + std::to_string(count) + ".TQ5", &file);
    Put(owner, {"\x07"}, "beside");
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      PutList(owner, count);
      ExpectSound(&file);
      for (int i = 0; i < count; i += count / 7)
        ASSERT_EQ(Get(owner, {"\x08", "\x01", Group(i), Id(i)}), Value(i)) << "entry " << i;
      std::string list = PathOf({"\x08"});
      EXPECT_TRUE(LocalDelete(owner, Bytes(list)));
      EXPECT_EQ(gReported, std::vector<int16_t>{});
      ExpectSound(&file);
      EXPECT_EQ(Get(owner, {"\x08"}), "<missing>");
      EXPECT_EQ(Get(owner, {"\x07"}), "beside");
    }
    EXPECT_EQ(LocalClose(owner), kEngineNoErr);
    LocalFreeId(owner);
  }
}

}  // namespace
}  // namespace tabulo::engine
