// Storage keys: segment widths, serial arithmetic against an independently
// computed table, order, equality, copying and the hexadecimal key text.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "keys/key_operations.h"
#include "test_support.h"

namespace tabulo::core {
namespace {

using testing::HexKey;
using testing::KeyHex;

// Entry n is 0xFF shifted left by 8 - n and cut to one byte: n = 0 gives 0x00, n = 1 gives 0x80, n
// = 2 gives 0xC0. The same values are the lowest first bytes of serials of one to eight bytes, as
// 020100, 03028000 and 0403C00000 show in the shape checks below.
TEST(StoreKey, LeadBytesFollowTheShiftRule) {
  BuildSerialLeadBytes();
  EXPECT_EQ(testing::Hex(gSerialLeadBytes, 8), "0080C0E0F0F8FCFE");
}

// Byte 0 counts the bytes after it, and the segments, each a length byte plus that many bytes,
// must use up that count exactly. {5, 1, 7, 2, 0, 9} passes because (1 + 1) + (1 + 2) = 5.
TEST(StoreKey, AWellFormedKeyIsFilledByItsSegments) {
  struct Case {
    std::vector<uint8_t> key;
    bool wellFormed;
  };
  const Case cases[] = {
      {{0}, true},                      // the empty key
      {{2, 1, 7}, true},                // one one-byte segment
      {{5, 1, 7, 2, 0, 9}, true},       // two segments
      {{1, 7}, false},                  // a bare byte: a segment of 7 bytes that are not there
      {{3, 1, 7, 5}, false},            // the second segment runs past the end
      {{3, 0, 1, 7}, false},            // an empty segment
      {{4, 2, 1, 2, 9}, false},         // the second segment runs past the end too
  };
  for (const Case& c : cases) EXPECT_EQ(KeyIsWellFormed(c.key.data()), c.wellFormed) << int(c.key[0]);
}

TEST(StoreKey, NumberSegmentsOfEveryWidth) {
  StoreKey key;
  EXPECT_EQ(KeyHex(KeyFromByte(key, 0xC8)), "0201C8");
  EXPECT_EQ(KeyHex(KeyFromNumber(key, 0xFFFE)), "0302FFFE");
  EXPECT_EQ(KeyToNumber(key), 0xFFFE);
  KeyAddNumber(key, 3);  // wraps within 16 bits
  EXPECT_EQ(KeyHex(key), "03020001");
  KeyAddNumber(key, -2);
  EXPECT_EQ(KeyHex(key), "0302FFFF");
  EXPECT_EQ(KeyHex(KeyFromLong(key, 0x12345678)), "050412345678");
  EXPECT_EQ(KeyToLong(key), 0x12345678u);
  // A fixed-width number keeps its four bytes when it overflows, so 0xFFFFFFFF + 1 becomes 0. A
  // serial would grow by a byte instead.
  KeySetLong(key, 0xFFFFFFFF);
  KeyAddLong(key, 1);
  EXPECT_EQ(KeyHex(key), "050400000000");
}

// Every line of the table: the serial before, the amount, the serial after
// (or "none" when the sum needs more than eight bytes).
TEST(StoreKey, SerialArithmeticMatchesTheIndependentTable) {
  std::ifstream table(TABULO_TEST_DATA_DIR "/serial_table.txt");
  ASSERT_TRUE(table) << "serial_table.txt missing";
  std::string before, after;
  uint64_t amount = 0;
  int lines = 0;
  while (table >> before >> amount >> after) {
    ++lines;
    HexKey key(before);
    ASSERT_TRUE(KeyIsSerial(key)) << before;
    // The amount is read as 64 bits but passed on as 32, so amounts in the table have to stay
    // below 2^32. A larger one would be cut here while the sum checked below used it whole.
    bool added = KeyIncSerial(key, uint32_t(amount));
    if (after == "none") {
      EXPECT_FALSE(added) << before;
      EXPECT_EQ(KeyHex(key), before) << "a refused sum leaves the key unchanged";
    } else {
      EXPECT_TRUE(added) << before;
      EXPECT_EQ(KeyHex(key), after) << before << " + " << amount;
      EXPECT_TRUE(KeyIsSerial(key)) << after;
      EXPECT_EQ(SerialKeyToNumber(key), SerialKeyToNumber(HexKey(before)) + amount) << after;
    }
  }
  // A table whose first line cannot be parsed ends the loop at once; without this check the test
  // would then pass having compared nothing.
  EXPECT_GT(lines, 0);
}

TEST(StoreKey, SerialSuccessorAgreesWithTheEngineCounter) {
  // Walk across every width boundary of the first five lengths by single steps.
  const char* starts[] = {"020170", "0302BFF0", "0403DFFFF0", "0504EFFFFFF0", "0605F7FFFFFFF0"};
  // Each start lies 15 steps below the last value of its width. 020170 reaches 02017F after 15
  // steps, the 16th gives 03028000, and the remaining 24 walk on in the wider form.
  for (const char* start : starts) {
    HexKey ours(start);
    uint8_t engine[16] = {};
    // The length byte does not count itself, hence the + 1 here and in the comparison below.
    memcpy(engine, ours.bytes, size_t(ours.bytes[0]) + 1);
    for (int step = 0; step < 40; ++step) {
      ASSERT_TRUE(KeyIncSerial(ours));
      LocalIncSerNum(engine, 1);
      ASSERT_EQ(KeyHex(ours), testing::Hex(engine, size_t(engine[0]) + 1)) << start << " step " << step;
    }
  }
}

TEST(StoreKey, SerialNumbersOfTheFirstValuesOfEachLength) {
  EXPECT_EQ(SerialKeyToNumber(HexKey("02017F")), 127u);
  EXPECT_EQ(SerialKeyToNumber(HexKey("03028000")), 128u);
  // One byte holds 128 serials, 0 to 127, and two bytes hold 2^14 more, because two of their 16
  // bits mark the width. The first three-byte serial is therefore 128 + 16384 = 16512.
  EXPECT_EQ(SerialKeyToNumber(HexKey("0403C00000")), 128u + 16384u);
  EXPECT_EQ(SerialKeyToNumber(HexKey("0504E0000000")), 128u + 16384u + 2097152u);
  EXPECT_EQ(SerialKeyToNumber(HexKey("03027F00")), 0u) << "not a serial";
}

TEST(StoreKey, EmptyKeyCountsAsSerialZero) {
  // The successor is serial 1, 020101, and not the first serial 020100: the empty key already
  // stands for 0.
  StoreKey key = {0, 0};
  ASSERT_TRUE(KeyIncSerial(key));
  EXPECT_EQ(KeyHex(key), "020101");
}

TEST(StoreKey, SerialShapeChecks) {
  struct Case { const char* key; bool serial; };
  // The first byte fixes how many bytes a serial has, and the single segment must have just that
  // width. In 020180 the byte 0x80 calls for two bytes and one is there; in 03027F00 the byte 0x7F
  // calls for one and two are there. 0xFF belongs to no width, and the empty key has no first byte
  // to judge by.
  const Case cases[] = {
      {"020100", true},       {"02017F", true},         {"03028000", true},     {"0302BFFF", true},
      {"0403C00000", true},   {"0403DFFFFF", true},     {"0504E0000000", true}, {"0605F000000000", true},
      {"0706F80000000000", true}, {"0807FC000000000000", true}, {"0908FE00000000000000", true},
      {"03027F00", false},    {"020180", false},        {"0302C000", false},    {"0403BF0000", false},
      {"0908FF00000000000000", false}, {"030105", false},      {"00", false},
      {"050105010701", false},
  };
  for (const Case& c : cases) {
    StoreKey key = {};
    for (size_t i = 0; c.key[i * 2]; ++i) key[i] = uint8_t(std::stoi(std::string(c.key + i * 2, 2), nullptr, 16));
    EXPECT_EQ(KeyIsSerial(key), c.serial) << c.key;
  }
}

TEST(StoreKey, NormalisingCutsToTheLengthTheFirstByteCallsFor) {
  uint8_t key[8] = {5, 1, 0x05, 1, 0x07};
  // The result is the new length byte. 0x05 calls for a one-byte serial, so everything behind it
  // goes, the second segment included.
  EXPECT_EQ(KeyNormSerial(key), 2);
  EXPECT_EQ(KeyHex(key), "020105");
  // 0xC0 calls for three bytes, so the fourth, 0x03, is cut and both length bytes drop by one.
  HexKey wide("0504C0010203");
  KeyNormSerial(wide);
  EXPECT_EQ(KeyHex(wide), "0403C00102");
  HexKey right("03028001");
  KeyNormSerial(right);
  EXPECT_EQ(KeyHex(right), "03028001");
  StoreKey empty = {0, 0};
  EXPECT_EQ(KeyNormSerial(empty), 0);
}

// Segment lists compared as lists of byte strings: a second road to the order.
std::vector<std::string> SegmentsOf(const uint8_t* key) {
  // Strings built with an explicit length keep zero bytes, and std::string compares its characters
  // as unsigned bytes. Comparing the vectors then puts a list before any longer list that it
  // begins.
  std::vector<std::string> segments;
  for (int pos = 1; pos <= key[0]; pos += key[pos] + 1)
    segments.emplace_back(reinterpret_cast<const char*>(key + pos + 1), key[pos]);
  return segments;
}

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(StoreKey, OrderIsSegmentBySegmentWithPrefixesFirst) {
  EXPECT_LT(KeyOrder(HexKey("020105"), HexKey("0401050100")), 0);
  EXPECT_GT(KeyOrder(HexKey("03028000"), HexKey("02017F")), 0);  // a longer serial sorts after
  EXPECT_GT(KeyOrder(HexKey("020105"), HexKey("03020000")), 0);  // bytes decide before lengths
  // The fixed seed repeats the same keys on each run. Lengths and byte values of 0 to 2 make equal
  // keys, shared prefixes and empty segments frequent, which is where the order is easiest to get
  // wrong.
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    StoreKey keys[2];
    for (StoreKey& key : keys) {
      int segments = 1 + int(random() % 3);
      key[0] = 0;
      for (int s = 0; s < segments; ++s) {
        int length = int(random() % 3);
        // key[0] is the number of bytes written so far, so the next segment's length byte goes to
        // key[0] + 1 and its bytes start at key[0] + 2. key[0] may move on only after those bytes
        // are in place.
        key[key[0] + 1] = uint8_t(length);
        for (int b = 0; b < length; ++b) key[key[0] + 2 + b] = uint8_t(random() % 3);
        key[0] = uint8_t(key[0] + 1 + length);
      }
    }
    int expected = SegmentsOf(keys[0]) < SegmentsOf(keys[1]) ? -1 : SegmentsOf(keys[0]) == SegmentsOf(keys[1]) ? 0 : 1;
    ASSERT_EQ(Sign(KeyOrder(keys[0], keys[1])), expected) << KeyHex(keys[0]) << " " << KeyHex(keys[1]);
    ASSERT_EQ(KeyAfter(keys[0], keys[1]), expected > 0);
  }
}

TEST(StoreKey, EqualityComparesTheLengthByteAndItsBytes) {
  EXPECT_TRUE(KeyCompare(HexKey("00"), HexKey("0002")));  // [0][0] and [0][2]: only lengths count
  EXPECT_TRUE(KeyCompare(HexKey("020105"), HexKey("020105")));
  EXPECT_TRUE(KeyDiffers(HexKey("020105"), HexKey("020106")));
  EXPECT_TRUE(KeyDiffers(HexKey("020105"), HexKey("03010501")));
  // The length bytes 2 and 10 already differ, so the answer needs none of the bytes beyond this
  // three-byte array.
  static const uint8_t shortKey[3] = {2, 1, 5};  // exactly as long as its length says
  EXPECT_FALSE(KeyCompare(shortKey, HexKey("0A010501050105010501")));
}

TEST(StoreKey, CopyingTheEmptyKeyWritesTwoBytes) {
  uint8_t source[2] = {0, 0x77};
  uint8_t destination[4] = {9, 9, 9, 9};
  KeyCopy(destination, source);
  EXPECT_EQ(testing::Hex(destination, 4), "00770909");
  HexKey three("020105");
  // KeyCopyTo takes the source first, the reverse of KeyCopy. Three bytes are written, the length
  // byte and the two it counts, so the final 09 survives.
  KeyCopyTo(three, destination);
  EXPECT_EQ(testing::Hex(destination, 4), "02010509");
  KeyAssign(destination, destination);
  EXPECT_EQ(KeyHex(destination), "020105");
  KeyClear(destination);
  EXPECT_EQ(testing::Hex(destination, 2), "0000");
  // With length 0 the byte after it still carries meaning: 2 marks "none" and 1 does not, although
  // both are empty keys to KeyCompare. That is why copying an empty key must take two bytes.
  EXPECT_TRUE(KeyIsNone(HexKey("0002")));
  EXPECT_FALSE(KeyIsNone(HexKey("0001")));
}

TEST(StoreKey, JoiningKeepsKeysWhole) {
  StoreKey joined;
  ASSERT_TRUE(KeyJoin3(joined, HexKey("020103"), HexKey("020105"), HexKey("03020001")));
  EXPECT_EQ(KeyHex(joined), "0701030105020001");
  StoreKey big;
  // 200 empty segments make a key of the greatest simple bulk: two of them need 400 bytes, more
  // than a length byte can count. The refused append must leave the target's length at 200.
  big[0] = 200;
  for (int i = 1; i <= 200; ++i) big[i] = 0;
  StoreKey target;
  KeyCopy(target, big);
  EXPECT_FALSE(KeyAppend(target, big));  // 400 bytes do not fit
  EXPECT_EQ(target[0], 200);
  EXPECT_FALSE(KeyJoin2(joined, big, big));
}

TEST(StoreKey, HexTextGivesKeyBytesWithTheLengthByte) {
  // The text includes the length byte, which must equal the number of bytes that follow: 03020000
  // says 3 and has three. Digits of either case are accepted.
  StoreKey key;
  ASSERT_TRUE(KeyFromHexText("03020000", key));
  EXPECT_EQ(KeyHex(key), "03020000");
  ASSERT_TRUE(KeyFromHexText("0302fffe", key));
  EXPECT_EQ(KeyHex(key), "0302FFFE");
  EXPECT_FALSE(KeyFromHexText("0302FF", key));   // the length byte disagrees
  EXPECT_FALSE(KeyFromHexText("03020G00", key));
  EXPECT_FALSE(KeyFromHexText("030200000", key));  // odd digit count
}

}  // namespace
}  // namespace tabulo::core
