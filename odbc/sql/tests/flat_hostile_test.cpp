// Engine values fed with random input: date texts either parse or fail with
// one syntax error, and sort keys never spill past their length.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "flat_dates.h"
#include "flat_sort_key.h"
#include "sql_test_connection.h"

// Feeds 20,000 random inputs each to the date parser and to the sort-key functions, and checks
// rules that must hold whatever the input is. The fixed seeds repeat the same sequence on every
// run, so a failing round can be reproduced. Both tests call takeError in every round, after
// successes too, so that no error carries over into the next one.
TEST_F(EngineTest, RandomDateTexts) {
  std::mt19937 random(22111);
  static const char kAlphabet[] = "0123456789/:. -x\t";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    size_t length = random() % 30;
    // The size less one keeps the terminating zero out of the alphabet.
    for (size_t i = 0; i < length; ++i) text += kAlphabet[random() % (sizeof kAlphabet - 1)];
    double value = -1;
    QeStatus status = parseDateText(text.data(), static_cast<SQLLEN>(text.size()), static_cast<int16_t>(random() % 3),
                                    '/', &value);
    auto [state, message] = takeError();
    if (status == kQeSuccess) {
      EXPECT_EQ(state, "") << text;
      // Day 1721426 is 1 January of year 1 and 5373484 is 31 December 9999. The upper bound is
      // open so that a time on that last day still fits.
      EXPECT_TRUE(value == kFlatBlankDate || (value >= 1721426 && value < 5373485)) << text << " " << value;
    } else {
      EXPECT_EQ(state, "42000") << text;
      EXPECT_EQ(value, -1) << text;
    }
  }
}

TEST_F(EngineTest, RandomValuesMakeKeysOfTheirLength) {
  std::mt19937 random(22112);
  const SQLSMALLINT types[] = {SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_BINARY, SQL_VARBINARY, SQL_NUMERIC,
                               SQL_DECIMAL, SQL_BIGINT, SQL_INTEGER, SQL_SMALLINT, SQL_TINYINT, SQL_REAL, SQL_DOUBLE,
                               SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP, SQL_BIT};
  const InternalType sources[] = {kInternalChar, kInternalSLong, kInternalDouble, kInternalSBigInt, kInternalTimestamp};
  for (int round = 0; round < 20000; ++round) {
    SQLSMALLINT type = types[random() % (sizeof types / sizeof types[0])];
    SQLULEN precision = 1 + random() % 30;
    SQLULEN longWidth = random() % 40;
    unsigned char bytes[40];
    // Digits give text that can also be read as a number; the binary source types get the same
    // bytes as they stand.
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>('0' + random() % 10);
    FlatDataValue value;
    value.setValueBuffer(bytes, 0);
    value.internalType = sources[random() % (sizeof sources / sizeof sources[0])];
    // Text may be empty and has at most 39 of the 40 bytes.
    value.length = value.internalType == kInternalChar ? random() % 40 : sizeof bytes;
    if (value.internalType == kInternalTimestamp) {
      // Days stop at 28, so every month and year drawn makes a real date.
      TIMESTAMP_STRUCT stamp{static_cast<SQLSMALLINT>(1 + random() % 9999), static_cast<SQLUSMALLINT>(1 + random() % 12),
                             static_cast<SQLUSMALLINT>(1 + random() % 28), static_cast<SQLUSMALLINT>(random() % 24),
                             static_cast<SQLUSMALLINT>(random() % 60), static_cast<SQLUSMALLINT>(random() % 60),
                             static_cast<SQLUINTEGER>(random() % 1000000000)};
      std::memcpy(bytes, &stamp, sizeof stamp);
      value.length = sizeof stamp;
    }
    auto scale = static_cast<int16_t>(random() % 4);
    SQLLEN keyLength = sortKeyLength(type, precision, longWidth);
    unsigned char key[128];
    // The fill marks the bytes past the key, where any write shows up.
    std::memset(key, 0xCD, sizeof key);
    QeStatus status = valueToSortKey(value, type, precision, scale, random() % 2 == 0, key, longWidth);
    SCOPED_TRACE("round " + std::to_string(round));
    // Tested before the status, so a failed conversion must respect the key's length too.
    for (size_t i = static_cast<size_t>(keyLength); i < sizeof key; ++i) ASSERT_EQ(key[i], 0xCD) << "type " << type;
    if (status == kQeSuccess) {
      FlatDataValue back;
      unsigned char scratch[16];
      // A long text's key is sized by longWidth, the other types' by precision; decoding and
      // comparing take just this one width.
      SQLULEN width = (type == SQL_LONGVARCHAR) ? longWidth : precision;
      sortKeyToValue(key, type, width, false, &back, scratch);
      EXPECT_EQ(compareSortKeys(key, key, type, width, false, false), 0);
    } else {
      EXPECT_NE(takeError().first, "");
    }
    takeError();
  }
}
