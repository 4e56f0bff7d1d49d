// Sort keys: their exact images, the round trip back to values, and an order
// that agrees with the values' own order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "flat_sort_key.h"
#include "sql_test_connection.h"

namespace {

using Key = std::vector<unsigned char>;

// Encodes values into byte keys and checks the exact bytes, the order the keys compare in and the
// values read back from them. The path is the same throughout: setText or setBytes fills a
// FlatDataValue, keyOf sizes a key with sortKeyLength and fills it through valueToSortKey, and
// then compareKeys orders two keys or sortKeyToValue decodes one. A key does not describe itself,
// so the type, precision and unsigned flag it was built with must be given again to compare or
// decode it. A default FlatDataValue stands for null, which sorts before every value it is
// compared with here.
Key keyOf(FlatDataValue& value, SQLSMALLINT type, SQLULEN precision, int16_t scale = 0, bool unsignedFlag = false,
          SQLULEN longWidth = 8) {
  // The filler 0xAA makes a byte that the encoder leaves unwritten show up in the exact images.
  // Zeros would hide it, since a null key is all zeros.
  Key key(static_cast<size_t>(sortKeyLength(type, precision, longWidth)), 0xAA);
  // EXPECT and not ASSERT, because a fatal gtest assertion can only be used in a function that
  // returns void.
  EXPECT_EQ(valueToSortKey(value, type, precision, scale, unsignedFlag, key.data(), longWidth), kQeSuccess);
  return key;
}

// The length leaves out the terminating zero, so "" is a present value of length 0, which is
// different from null.
void setText(FlatDataValue& value, const char* text) {
  value.setValueBuffer(const_cast<char*>(text), 0);
  value.length = std::strlen(text);
  value.internalType = kInternalChar;
}

// The size must be that of the C type named by the internal type, such as 4 for kInternalSLong or
// the whole struct for a date.
void setBytes(FlatDataValue& value, const void* data, size_t size, InternalType type) {
  value.setValueBuffer(const_cast<void*>(data), 0);
  value.length = size;
  value.internalType = type;
}

int compareKeys(const Key& a, const Key& b, SQLSMALLINT type, SQLULEN precision, bool unsignedFlag = false) {
  return compareSortKeys(a.data(), b.data(), type, precision, unsignedFlag, false);
}

}  // namespace

TEST_F(EngineTest, TextKeyImages) {
  FlatDataValue value;
  setText(value, "ab");
  // A fixed-length key is a mark byte, 1 for a present value, and then the text padded to the
  // precision: 1 + 5 bytes here. Character types pad with blanks, binary with zeros.
  EXPECT_EQ(keyOf(value, SQL_CHAR, 5), (Key{1, 'a', 'b', ' ', ' ', ' '}));
  Key varchar = keyOf(value, SQL_VARCHAR, 5);
  uint16_t length;
  std::memcpy(&length, varchar.data(), 2);
  EXPECT_EQ(length, 2);
  // A varying-length key has a two-byte length in place of the mark, and 0xFF fills the unused
  // places.
  EXPECT_EQ(Key(varchar.begin() + 2, varchar.end()), (Key{'a', 'b', 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(keyOf(value, SQL_BINARY, 4), (Key{1, 'a', 'b', 0, 0}));
  FlatDataValue null;
  Key nullChar = keyOf(null, SQL_CHAR, 5);
  Key nullVarchar = keyOf(null, SQL_VARCHAR, 5);
  EXPECT_EQ(nullChar, Key(6, 0));
  EXPECT_EQ(nullVarchar, Key(7, 0));
  EXPECT_EQ(compareKeys(nullChar, keyOf(value, SQL_CHAR, 5), SQL_CHAR, 5), -1);
  EXPECT_EQ(compareKeys(nullVarchar, nullVarchar, SQL_VARCHAR, 5), 0);
  setText(value, "");
  Key empty = keyOf(value, SQL_VARCHAR, 5);
  // An empty text has no characters, so the filler begins at byte 2, where a null key holds 0.
  EXPECT_EQ(empty[2], 0xFF);
  EXPECT_EQ(compareKeys(nullVarchar, empty, SQL_VARCHAR, 5), -1);
  setText(value, "a");
  // The filler 0xFF is greater than 'a', so comparing the bytes after the length one by one would
  // put "" last. The length has to take part in the comparison.
  EXPECT_EQ(compareKeys(empty, keyOf(value, SQL_VARCHAR, 5), SQL_VARCHAR, 5), -1);
  setText(value, "abcdefghijk");
  // For a long type the width argument sets the size, not the precision of 100: 2 + 8 bytes, so
  // the 11 characters are cut to 8.
  Key longKey = keyOf(value, SQL_LONGVARCHAR, 100, 0, false, 8);
  ASSERT_EQ(longKey.size(), 10u);
  std::memcpy(&length, longKey.data(), 2);
  EXPECT_EQ(length, 8);
}

TEST_F(EngineTest, ChunkedTextFillsTheKeyPieceByPiece) {
  FlatDataValue value;
  Key key(static_cast<size_t>(sortKeyLength(SQL_VARCHAR, 6, 0)), 0);
  setText(value, "abc");
  value.remaining = 3;
  ASSERT_EQ(valueToSortKey(value, SQL_VARCHAR, 6, 0, false, key.data(), 0), kQeSuccess);
  setText(value, "defg");
  // The second piece goes into the same key after the first three characters. Only three of its
  // four fit in the precision of 6, so "g" is dropped and the length stays at 6.
  value.chunkOffset = 3;
  value.remaining = 0;
  ASSERT_EQ(valueToSortKey(value, SQL_VARCHAR, 6, 0, false, key.data(), 0), kQeSuccess);
  uint16_t length;
  std::memcpy(&length, key.data(), 2);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(std::string(key.begin() + 2, key.end()), "abcdef");
}

TEST_F(EngineTest, PackedKeysOrderBySignThenMagnitude) {
  const int32_t numbers[] = {-10, -5, 0, 3, 42};
  std::vector<Key> keys;
  FlatDataValue value;
  for (int32_t n : numbers) {
    setBytes(value, &n, 4, kInternalSLong);
    keys.push_back(keyOf(value, SQL_NUMERIC, 5, 1));
  }
  // With scale 1, -5 is 50 tenths: the five digits 00050 and the sign D fill three bytes. The
  // digits of -10 are larger than those of -5, so for negative numbers the comparison must turn
  // the order of the magnitudes round.
  EXPECT_EQ(keys[1], (Key{0x00, 0x05, 0x0D}));
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    EXPECT_EQ(compareKeys(keys[i], keys[i + 1], SQL_NUMERIC, 5), -1) << numbers[i];
    EXPECT_EQ(compareKeys(keys[i + 1], keys[i], SQL_NUMERIC, 5), 1) << numbers[i];
  }
  FlatDataValue null;
  EXPECT_EQ(compareKeys(keyOf(null, SQL_NUMERIC, 5), keys[0], SQL_NUMERIC, 5), -1);
}

TEST_F(EngineTest, NumericKeysAgreeWithNumericOrder) {
  std::mt19937 random(22111);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  std::vector<int32_t> numbers;
  // Every third number is divided down to at most 21474 in size, so neighbours often differ widely
  // in their number of digits. The fixed seed repeats the same numbers on each run.
  for (int i = 0; i < 200; ++i) numbers.push_back(any(random) / (i % 3 == 0 ? 100000 : 1));
  struct Column { SQLSMALLINT type; SQLULEN precision; };
  const Column columns[] = {{SQL_INTEGER, 10}, {SQL_BIGINT, 19}, {SQL_DECIMAL, 12}, {SQL_DOUBLE, 15}, {SQL_REAL, 7}};
  for (const Column& column : columns) {
    for (size_t i = 0; i + 1 < numbers.size(); ++i) {
      FlatDataValue a, b;
      setBytes(a, &numbers[i], 4, kInternalSLong);
      setBytes(b, &numbers[i + 1], 4, kInternalSLong);
      Key left = keyOf(a, column.type, column.precision);
      Key right = keyOf(b, column.type, column.precision);
      // A float cannot hold every 32-bit integer: 16777216 and 16777217 become the same value. For
      // SQL_REAL the expected order therefore comes from the rounded numbers.
      float fa = static_cast<float>(numbers[i]), fb = static_cast<float>(numbers[i + 1]);
      int expected = column.type == SQL_REAL ? (fa < fb ? -1 : fa > fb ? 1 : 0)
                                             : (numbers[i] < numbers[i + 1] ? -1 : numbers[i] > numbers[i + 1] ? 1 : 0);
      EXPECT_EQ(compareKeys(left, right, column.type, column.precision), expected)
          << column.type << ": " << numbers[i] << " vs " << numbers[i + 1];
    }
  }
}

TEST_F(EngineTest, DateKeysRoundTripAndOrder) {
  TIMESTAMP_STRUCT early{1999, 12, 31, 23, 59, 59, 100};
  TIMESTAMP_STRUCT later{1999, 12, 31, 23, 59, 59, 200};
  FlatDataValue a, b;
  setBytes(a, &early, sizeof early, kInternalTimestamp);
  setBytes(b, &later, sizeof later, kInternalTimestamp);
  Key left = keyOf(a, SQL_TYPE_TIMESTAMP, 23);
  Key right = keyOf(b, SQL_TYPE_TIMESTAMP, 23);
  // The century is stored one higher, so 1999 becomes 20 and 99. The fraction takes the last four
  // bytes, highest first, which lets 100 sort before 200 byte by byte.
  EXPECT_EQ(left, (Key{20, 99, 12, 31, 23, 59, 59, 0, 0, 0, 100}));
  EXPECT_EQ(compareKeys(left, right, SQL_TYPE_TIMESTAMP, 23), -1);
  unsigned char scratch[16];
  FlatDataValue back;
  sortKeyToValue(right.data(), SQL_TYPE_TIMESTAMP, 23, false, &back, scratch);
  ASSERT_EQ(back.internalType, kInternalTimestamp);
  TIMESTAMP_STRUCT decoded;
  std::memcpy(&decoded, back.data, sizeof decoded);
  // The struct is six two-byte fields and a four-byte fraction with no padding between them, so
  // memcmp compares nothing but the fields.
  EXPECT_EQ(std::memcmp(&decoded, &later, sizeof decoded), 0);

  DATE_STRUCT date{2024, 2, 29};
  setBytes(a, &date, sizeof date, kInternalDate);
  Key dateKey = keyOf(a, SQL_TYPE_DATE, 10);
  EXPECT_EQ(dateKey, (Key{21, 24, 2, 29}));
  sortKeyToValue(dateKey.data(), SQL_TYPE_DATE, 10, false, &back, scratch);
  DATE_STRUCT decodedDate;
  std::memcpy(&decodedDate, back.data, sizeof decodedDate);
  EXPECT_EQ(decodedDate.year, 2024);
  EXPECT_EQ(decodedDate.day, 29);
  // A time key has no century byte, so here the hour is the one stored one higher. In the
  // timestamp key above, hour 23 stayed 23.
  TIME_STRUCT midnight{0, 0, 0};
  setBytes(a, &midnight, sizeof midnight, kInternalTime);
  EXPECT_EQ(keyOf(a, SQL_TYPE_TIME, 8), (Key{1, 0, 0}));  // a present midnight is not the null mark
}

TEST_F(EngineTest, OtherKeysRoundTrip) {
  FlatDataValue value;
  unsigned char scratch[16];
  FlatDataValue back;
  setText(value, "xyz");
  Key text = keyOf(value, SQL_VARCHAR, 6);
  sortKeyToValue(text.data(), SQL_VARCHAR, 6, false, &back, scratch);
  EXPECT_EQ(std::string(static_cast<char*>(back.data), back.length), "xyz");
  // The key must therefore outlive the decoded value. The offset of 2 skips the length bytes.
  EXPECT_EQ(back.data, text.data() + 2);  // points into the key
  int32_t number = -123456;
  setBytes(value, &number, 4, kInternalSLong);
  // The scale goes into the digits, -12345600 hundredths, but sortKeyToValue is not given it. The
  // conversion to text below has to supply the scale of 2 again.
  Key packed = keyOf(value, SQL_DECIMAL, 9, 2);
  sortKeyToValue(packed.data(), SQL_DECIMAL, 9, false, &back, scratch);
  char shown[32];
  SQLLEN length = 0;
  ASSERT_EQ(BaseConvertNum(back.internalType, back.data, static_cast<SQLLEN>(back.length), kInternalChar, shown,
                           &length, 31, 2, kTruncateWarns, 0),
            kQeSuccess);
  EXPECT_EQ(std::string(shown, static_cast<size_t>(length)), "-123456.00");
  unsigned char bit = 1;
  setBytes(value, &bit, 1, kInternalBit);
  Key bitKey = keyOf(value, SQL_BIT, 1);
  EXPECT_EQ(bitKey, Key{2});
  sortKeyToValue(bitKey.data(), SQL_BIT, 1, false, &back, scratch);
  EXPECT_EQ(*static_cast<unsigned char*>(back.data), 1);
  // 65000 does not fit a signed 16-bit number and would read back as -536, so both encoding and
  // decoding are given the unsigned flag.
  uint16_t big = 65000;
  setBytes(value, &big, 2, kInternalUShort);
  Key unsignedKey = keyOf(value, SQL_SMALLINT, 5, 0, true);
  sortKeyToValue(unsignedKey.data(), SQL_SMALLINT, 5, true, &back, scratch);
  EXPECT_EQ(back.internalType, kInternalUShort);
  uint16_t decoded;
  std::memcpy(&decoded, back.data, 2);
  EXPECT_EQ(decoded, 65000);
  FlatDataValue null;
  Key nullKey = keyOf(null, SQL_INTEGER, 10);
  sortKeyToValue(nullKey.data(), SQL_INTEGER, 10, false, &back, scratch);
  EXPECT_TRUE(back.isNull());
}
