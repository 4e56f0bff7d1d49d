// Key operations and engine cursors: the byte forms of entries in a leaf, the
// value forms of get, stepping, sub-tree cursors and serial counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "engine_fixture.h"
#include "startup/engine_callbacks.h"
#include "tree/keyed_tree.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;
using testing::PathOf;

std::string Hex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Each test works on a new keys.TQ5 whose top level is reached through owner_. Tests that check
// bytes read the leaf itself, and the others go through the key calls.
class KeyOperations : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner_ = CreateFile("keys.TQ5", &file_);
  }
  void TearDown() override {
    LocalFreeId(owner_);
    EngineTest::TearDown();
  }
  // The first leaf's bytes after the signature entry (16 bytes), as hex.
  std::string LeafEntries() {
    // Block 2 is read as the first leaf, so the result covers all entries only while the tree is
    // small enough not to have split. The signature entry fills data[1] to data[16], and the last
    // used byte is data[bytesUsed].
    CacheBuffer* leaf = ReadBlock(&file_, 2);
    return Hex(leaf->data + 17, size_t(leaf->bytesUsed - 16));
  }
  void RunNestedKeyZeroWorkload(uint32_t seed, int16_t owner, NetFileBlock* file);
  int16_t NewCursor() {
    int16_t id = 0;
    LocalGetNewId(&id);
    return id;
  }

  NetFileBlock file_ = {};
  int16_t owner_ = 0;
};

TEST_F(KeyOperations, EntryEncodings) {
  Put(owner_, {"\x05"}, "\xAA");
  // 45 is 40 plus the key 05, followed by the length 01 and the value AA. The final C0 closes the
  // top level.
  EXPECT_EQ(LeafEntries(), "4501AA" "C0");  // a one-byte key below 64 sits in the header
  // Each case removes its entry before the next one, so the expected text can start at the leaf's
  // first entry.
  LocalDelete(owner_, Bytes(PathOf({"\x05"})));
  Put(owner_, {"\x05"}, "");
  EXPECT_EQ(LeafEntries(), "8105" "C0");  // a bare key
  LocalDelete(owner_, Bytes(PathOf({"\x05"})));
  Put(owner_, {"A"}, std::string(255, 'v'));
  // 01 is the key's length, 41 the key "A", FF the value's length and 76 the first "v".
  EXPECT_EQ(LeafEntries().substr(0, 8), "0141FF76");  // 255 bytes: one length byte
  LocalDelete(owner_, Bytes(PathOf({"A"})));
  Put(owner_, {"A"}, std::string(256, 'v'));
  EXPECT_EQ(LeafEntries().substr(0, 10), "FF01410100");  // 256 bytes: FF prefix, two length bytes
  LocalDelete(owner_, Bytes(PathOf({"A"})));
  Put(owner_, {"\x01", "\x02", "\x03"}, "\x77");
  // C1 opens a sub-tree with a one-byte key, so 01 and 02 open two levels, and 43 01 77 is key 03
  // with its value. One C0 closes each sub-tree and the last one the top level.
  EXPECT_EQ(LeafEntries(), "C101" "C102" "430177" "C0" "C0" "C0");
  ExpectSound(&file_);
}

TEST_F(KeyOperations, ValueForms) {
  Put(owner_, {"bare"}, "");
  std::string tree = PathOf({"tree"});
  int16_t inside = NewCursor();
  EXPECT_EQ(LocalPutPtr(owner_, Bytes(tree), inside), kEngineNoErr);
  uint8_t value[300];
  // With no length pointer the value comes back behind one length byte. A zero there means there
  // is no value, and the next byte tells why: 02 for a sub-tree, 01 for a bare key.
  ASSERT_TRUE(LocalGet(owner_, Bytes(tree), value, nullptr));
  EXPECT_EQ(Hex(value, 2), "0002");
  ASSERT_TRUE(LocalGet(owner_, Bytes(PathOf({"bare"})), value, nullptr));
  EXPECT_EQ(Hex(value, 2), "0001");
  std::string long300(300, '\0');
  for (size_t i = 0; i < long300.size(); ++i) long300[i] = char(i);
  Put(owner_, {"long"}, long300);
  ASSERT_TRUE(LocalGet(owner_, Bytes(PathOf({"long"})), value, nullptr));
  // One length byte cannot express 300, so this form returns the first 255 bytes. Get still
  // returns all 300.
  EXPECT_EQ(value[0], 255);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 1), 255), long300.substr(0, 255));
  EXPECT_EQ(Get(owner_, {"long"}), long300);
  EXPECT_EQ(Get(owner_, {"tree"}), "<kind 2>");
  EXPECT_EQ(Get(owner_, {"bare"}), "<kind 1>");
  EXPECT_FALSE(LocalGet(owner_, Bytes(PathOf({"bare", "x"})), value, nullptr));
  LocalFreeId(inside);
}

TEST_F(KeyOperations, EqualLengthRewritesInPlace) {
  Put(owner_, {"a"}, "1234");
  Put(owner_, {"b"}, "xy");
  std::string before = LeafEntries();
  Put(owner_, {"a"}, "9876");
  std::string after = LeafEntries();
  // Comparing the whole leaf shows that just the four value bytes changed and that neither entry
  // moved.
  EXPECT_EQ(after, std::string(before).replace(before.find("31323334"), 8, "39383736"));
  Put(owner_, {"a"}, "12345");  // another length: removed and inserted again
  EXPECT_EQ(Get(owner_, {"a"}), "12345");
  EXPECT_EQ(Get(owner_, {"b"}), "xy");
}

TEST_F(KeyOperations, SteppingInsideAndAroundSubTrees) {
  int16_t inside = NewCursor();
  Put(owner_, {"m"}, "before");
  EXPECT_EQ(LocalPutPtr(owner_, Bytes(PathOf({"s"})), inside), kEngineNoErr);
  Put(inside, {"1"}, "one");
  Put(inside, {"2"}, "two");
  Put(owner_, {"z"}, "after");
  int16_t walker = NewCursor();
  // The walker is placed inside the sub-tree but before its first entry, so the first step forward
  // returns key "1".
  ASSERT_TRUE(LocalGetPtr(owner_, Bytes(PathOf({"s"})), walker));
  uint8_t key[70], value[300];
  int32_t length = 0;
  ASSERT_TRUE(LocalNext(walker, key, value, &length));  // the sub-tree's first entry
  EXPECT_EQ(Hex(key, 3), "020131");
  ASSERT_TRUE(LocalNext(walker, key, value, &length));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value), size_t(length)), "two");
  EXPECT_FALSE(LocalNext(walker, key, value, &length));  // end of the sub-tree: the cursor stays
  // The failed step left the cursor on "2", so one step back gives "1". Had it moved past the end,
  // this would return "2" again.
  ASSERT_TRUE(LocalPrev(walker, key, value, &length));
  EXPECT_EQ(Hex(key, 3), "020131");
  EXPECT_FALSE(LocalPrev(walker, key, value, &length));  // first entry of the sub-tree
  // At the top level the sub-tree is one entry.
  ASSERT_TRUE(LocalGet(owner_, Bytes(PathOf({"z"})), value, nullptr));
  // Stepping back from "z" returns "s" itself with the sub-tree form 00 02, and does not enter it
  // to return "two".
  ASSERT_TRUE(LocalPrev(owner_, key, value, nullptr));
  EXPECT_EQ(Hex(key, 3), "020173");
  EXPECT_EQ(Hex(value, 2), "0002");
  ASSERT_TRUE(LocalPrev(owner_, key, value, nullptr));
  EXPECT_EQ(Hex(key, 3), "02016D");
  ASSERT_TRUE(LocalNext(owner_, key, value, nullptr));
  ASSERT_TRUE(LocalNext(owner_, key, value, nullptr));  // steps over the whole sub-tree
  EXPECT_EQ(Hex(key, 3), "02017A");
  LocalFreeId(walker);
  LocalFreeId(inside);
}

TEST_F(KeyOperations, PutPtrEmptiesASubTreeAndEqPtrComparesBases) {
  int16_t first = NewCursor(), second = NewCursor();
  EXPECT_EQ(LocalPutPtr(owner_, Bytes(PathOf({"s"})), first), kEngineNoErr);
  Put(first, {"k"}, "v");
  EXPECT_EQ(Get(owner_, {"s", "k"}), "v");
  // Putting the pointer again over an existing sub-tree removes its entries but keeps the
  // sub-tree, so "k" is gone while "s" still reads as kind 2.
  EXPECT_EQ(LocalPutPtr(owner_, Bytes(PathOf({"s"})), first), kEngineNoErr);
  EXPECT_EQ(Get(owner_, {"s", "k"}), "<missing>");
  EXPECT_EQ(Get(owner_, {"s"}), "<kind 2>");
  ASSERT_TRUE(LocalGetPtr(owner_, Bytes(PathOf({"s"})), second));
  EXPECT_TRUE(LocalEqPtr(first, second));
  EXPECT_FALSE(LocalEqPtr(first, owner_));
  LocalCopyPtr(owner_, second);
  EXPECT_TRUE(LocalEqPtr(owner_, second));
  EXPECT_FALSE(LocalGetPtr(owner_, Bytes(PathOf({"missing"})), second));
  LocalFreeId(first);
  LocalFreeId(second);
}

TEST_F(KeyOperations, FreeingTheOwningSlotDetachesTheOthers) {
  int16_t other = NewCursor();
  EXPECT_EQ(LocalPutPtr(owner_, Bytes(PathOf({"s"})), other), kEngineNoErr);
  LocalFreeId(owner_);
  EXPECT_EQ(Slot(other)->slotState, kSlotAllocated);
  // The other cursor's slot stays allocated but no longer has a file, so it must still be freed
  // below.
  EXPECT_EQ(LocalGetFilePtr(other), nullptr);
  // Opened again into owner_ so that TearDown has a valid cursor to free, and to show that the
  // sub-tree reached the file.
  owner_ = OpenFile("keys.TQ5", &file_, false);
  EXPECT_EQ(Get(owner_, {"s"}), "<kind 2>");
  LocalFreeId(other);
}

TEST_F(KeyOperations, SerialCounters) {
  struct Step { std::string before; int16_t delta; std::string after; };
  // The serial's form widens at each limit: 7F is the last one-byte number, 80 00 stands for 128,
  // and BF FF is followed by the three-byte C0 00 00. An empty counter steps to 1, and a negative
  // step counts down.
  const Step steps[] = {
      {"02017E", 1, "02017F"}, {"02017F", 1, "03028000"}, {"03028000", 1, "03028001"},
      {"0302BFFF", 1, "0403C00000"}, {"00", 1, "020101"}, {"020105", -2, "020103"},
  };
  for (const Step& step : steps) {
    uint8_t counter[16] = {};
    for (size_t i = 0; i < step.before.size() / 2; ++i)
      counter[i] = uint8_t(std::stoi(step.before.substr(i * 2, 2), nullptr, 16));
    LocalIncSerNum(counter, step.delta);
    EXPECT_EQ(Hex(counter, size_t(counter[0]) + 1), step.after) << step.before;
  }
  uint8_t wide[8] = {4, 3, 0x12, 0x34, 0x56};
  // The bytes 34 and 56 are cut off and both counts reduced, from 04 03 to 02 01. The second call
  // finds nothing more to cut and returns false.
  EXPECT_TRUE(LocalTruncSer(wide));  // first byte 12 calls for one byte
  EXPECT_EQ(Hex(wide, 3), "020112");
  EXPECT_FALSE(LocalTruncSer(wide));
  int16_t inside = NewCursor();
  EXPECT_EQ(LocalPutPtr(owner_, Bytes(PathOf({"records"})), inside), kEngineNoErr);
  uint8_t counter[16];
  EXPECT_EQ(LocalGetSerNum(inside, counter), kEngineNoErr);
  EXPECT_EQ(Hex(counter, 3), "020101");  // the first number of an empty sub-tree is 1
  for (int i = 0; i < 130; ++i) EXPECT_EQ(LocalGetSerNum(inside, counter), kEngineNoErr);
  EXPECT_EQ(Hex(counter, 4), "03028003");  // 131 = 80 03 in the two-byte range
  // The sub-tree keeps its last number under the key 00, stored without the counter's leading
  // length byte: 03 02 80 03 is kept as 02 80 03.
  EXPECT_EQ(Get(owner_, {"records", std::string(1, '\0')}), "\x02\x80\x03");
  LocalFreeId(inside);
}

// Sub-trees whose first entries are themselves sub-trees or values with the
// key 00 (as serial counters are) give separators that share their start;
// block boundaries falling between them must still leave one separator per block.
TEST_F(KeyOperations, NestedKeyZeroSubTreesAcrossSplits) {
  for (uint32_t seed = 5; seed < 10; ++seed) {
    SCOPED_TRACE(seed);
    NetFileBlock file = {};
    int16_t owner = CreateFile("nested" + std::to_string(seed) + ".TQ5", &file);
    RunNestedKeyZeroWorkload(seed, owner, &file);
    LocalFreeId(owner);
    // A failed ASSERT inside the workload returns only from that function, so the loop has to stop
    // itself.
    if (HasFatalFailure()) return;
  }
}

// Applies random puts to the tree and to a plain map side by side, then compares them. The fixed
// seed makes a failure repeatable.
void KeyOperations::RunNestedKeyZeroWorkload(uint32_t seed, int16_t owner, NetFileBlock* file) {
  std::mt19937 random(seed);
  std::map<std::vector<std::string>, std::string> expected;
  const std::string zero(1, '\0');
  for (int i = 0; i < 4000; ++i) {
    // A path is a key from 1 to 8, then up to three 00 keys, then a key from 0 to 2, for example
    // 3/0/0/1. With so few choices, paths often repeat or are prefixes of each other.
    std::vector<std::string> path = {std::string(1, char(random() % 8 + 1))};
    for (int depth = int(random() % 4); depth > 0; --depth) path.push_back(zero);
    path.push_back(std::string(1, char(random() % 3)));
    std::string value(size_t(random() % 300 + 1), char('a' + random() % 26));
    Put(owner, path, value);
    // A value put on a path cuts off whatever stood below a shorter prefix.
    for (auto it = expected.begin(); it != expected.end();) {
      // Putting 3/0 drops 3/0/1 as below it, and putting 3/0/1 drops 3/0 as above it. An equal
      // path is neither, and is simply overwritten afterwards.
      bool below = it->first.size() > path.size() && std::equal(path.begin(), path.end(), it->first.begin());
      bool above = it->first.size() < path.size() && std::equal(it->first.begin(), it->first.end(), path.begin());
      it = below || above ? expected.erase(it) : std::next(it);
    }
    expected[path] = value;
    if (i % 500 == 0) ExpectSound(file);
  }
  ExpectSound(file);
  for (auto& [path, value] : expected) ASSERT_EQ(Get(owner, path), value);
}

TEST_F(KeyOperations, ManyCursorsAndAllSlotsInUse) {
  std::vector<int16_t> ids;
  for (int i = 0; i < 319; ++i) ids.push_back(NewCursor());  // the owner holds the 320th
  // Static, so that the lambda can use it without a capture and still convert to a plain function
  // pointer. It outlives the test, so it is cleared first in case the test runs again in the same
  // process.
  static std::vector<int16_t> reported;
  reported.clear();
  OSInitSupport([](int16_t message, const QVFS*) { reported.push_back(message); }, nullptr);
  // Starts at -1 so that the 0 expected below must have been written by the failed call.
  int16_t none = -1;
  LocalGetNewId(&none);
  // The callback is removed before the cursors are freed, so later messages cannot reach the list.
  OSInitSupport(nullptr, nullptr);
  EXPECT_EQ(reported, std::vector<int16_t>{10023});
  EXPECT_EQ(none, 0);
  for (int16_t id : ids) LocalFreeId(id);
}

}  // namespace
}  // namespace tabulo::engine
