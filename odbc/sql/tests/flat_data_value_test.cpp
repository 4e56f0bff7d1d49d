// The engine's typed value: ownership, fitting to columns and keeping the
// tail of a borrowed chunk.
#include <gtest/gtest.h>

#include <cstring>

#include "flat_data_value.h"
#include "qe_memory.h"
#include "sql_test_connection.h"

namespace {

// Exercises FlatDataValue, which carries a data pointer with its length, type and flags, and may
// own its buffer or only borrow it. setText() lends a string that must outlive its use, while
// setNumber() hands over a fresh allocation that the value frees later. The tests then fit such
// values to column types and keep the tail of a borrowed chunk.
void setText(FlatDataValue& value, const char* text) {
  value.setValueBuffer(const_cast<char*>(text), 0);
  value.length = std::strlen(text);
  value.internalType = kInternalChar;
}

// The copy comes from ramAlloc because the value takes it over (the 1 below) and frees it when it
// is replaced or destroyed.
template <typename Number>
void setNumber(FlatDataValue& value, Number number, InternalType type) {
  void* bytes = ramAlloc(sizeof number);
  std::memcpy(bytes, &number, sizeof number);
  value.setValueBuffer(bytes, 1);
  value.length = sizeof number;
  value.internalType = type;
}

}  // namespace

TEST_F(EngineTest, NewValueAndOwnership) {
  FlatDataValue value;
  EXPECT_TRUE(value.isNull());
  EXPECT_EQ(value.chunkRequest, -1);
  EXPECT_EQ(value.remaining, 0);
  EXPECT_EQ(value.chunkOffset, 0u);
  setNumber(value, int32_t{5}, kInternalSLong);
  EXPECT_FALSE(value.isNull());
  EXPECT_NE(value.flags & kFlatValueOwnsData, 0u);
  setNumber(value, int32_t{6}, kInternalSLong);  // the first buffer is freed here (the sanitizer checks)
  value.flags |= kFlatValueChunked;
  setText(value, "borrowed");
  // Setting a new buffer clears the chunk mark as well as ownership, so nothing from the earlier
  // value carries over.
  EXPECT_EQ(value.flags & (kFlatValueOwnsData | kFlatValueChunked), 0u);
}

TEST_F(EngineTest, FitToColumn) {
  FlatDataValue value;
  int16_t result = -1;
  // The first two numbers are the value's own precision and scale; the column's type, precision
  // and scale follow, then whether the column is unsigned.
  ASSERT_EQ(value.fitToColumn(0, 0, SQL_INTEGER, 10, 0, false, &result), kQeSuccess);
  EXPECT_EQ(result, kFitsAsItIs);  // null fits

  setText(value, "abcdef");
  ASSERT_EQ(value.fitToColumn(0, 0, SQL_CHAR, 4, 0, false, &result), kQeSuccess);
  EXPECT_EQ(result, kFitsWithLoss);
  // Text is shortened through its length alone: six characters become four.
  EXPECT_EQ(value.length, 4u);

  // A small integer ends at 32767, so 70000 lies above the range and -70000 below it.
  setNumber(value, int32_t{70000}, kInternalSLong);
  ASSERT_EQ(value.fitToColumn(10, 0, SQL_SMALLINT, 5, 0, false, &result), kQeSuccess);
  EXPECT_EQ(result, kAboveRange);
  setNumber(value, int32_t{-70000}, kInternalSLong);
  ASSERT_EQ(value.fitToColumn(10, 0, SQL_SMALLINT, 5, 0, false, &result), kQeSuccess);
  EXPECT_EQ(result, kBelowRange);
  EXPECT_EQ(takeError().first, "");  // the trial's diagnostic is cleared
  // Without a result to fill in, a misfit becomes a failure and its diagnostic stays. With one,
  // the call succeeds and the result carries the outcome.
  EXPECT_EQ(value.fitToColumn(10, 0, SQL_SMALLINT, 5, 0, false, nullptr), kQeFailure);
  EXPECT_EQ(takeError().first, "22003");
  setNumber(value, int32_t{-7}, kInternalSLong);
  ASSERT_EQ(value.fitToColumn(10, 0, SQL_INTEGER, 10, 0, false, &result), kQeSuccess);
  EXPECT_EQ(result, kFitsAsItIs);
  // The same -7 that fitted a signed column falls below the range of an unsigned one.
  ASSERT_EQ(value.fitToColumn(10, 0, SQL_INTEGER, 10, 0, true, &result), kQeSuccess);
  EXPECT_EQ(result, kBelowRange);
  ASSERT_EQ(value.fitToColumn(10, 0, SQL_DOUBLE, 15, 0, false, &result), kQeSuccess);
  EXPECT_EQ(result, kFitsWithLoss);
  ASSERT_EQ(value.fitToColumn(10, 0, SQL_TIMESTAMP, 19, 0, false, &result), kQeSuccess);
  EXPECT_EQ(result, kFitsAsItIs);
  ASSERT_EQ(value.fitToColumn(10, 0, SQL_DECIMAL, 3, 1, false, &result), kQeSuccess);
  EXPECT_EQ(result, kFitsWithLoss);
  // Precision 2 with scale 1 leaves one digit before the point, so the lowest value is -9.9 and
  // -70 is below it. Precision 3 above left two digits, enough for -7.
  setNumber(value, int32_t{-70}, kInternalSLong);
  ASSERT_EQ(value.fitToColumn(10, 0, SQL_DECIMAL, 2, 1, false, &result), kQeSuccess);
  EXPECT_EQ(result, kBelowRange);

  const unsigned char packed[] = {0x12, 0x3C};  // 12.3 at precision 3, scale 1
  value.setValueBuffer(const_cast<unsigned char*>(packed), 0);
  value.length = 2;
  value.internalType = kInternalPacked;
  ASSERT_EQ(value.fitToColumn(3, 1, SQL_NUMERIC, 3, 1, false, &result), kQeSuccess);
  EXPECT_EQ(result, kFitsAsItIs);
  EXPECT_EQ(value.internalType, kInternalPacked);
  // An integer column cannot hold the .3, hence the loss. The call also changes the value itself,
  // not just the result.
  ASSERT_EQ(value.fitToColumn(3, 1, SQL_INTEGER, 10, 0, false, &result), kQeSuccess);
  EXPECT_EQ(value.internalType, kInternalDecimal);  // a packed value is first made a decimal number
  EXPECT_EQ(result, kFitsWithLoss);
}

TEST_F(EngineTest, ChunkedValueIsCutByRemaining) {
  FlatDataValue value;
  setText(value, "0123456789");
  value.flags |= kFlatValueChunked;
  // The chunk has 10 bytes and 50 are said to remain. The column takes 30, so remaining drops to
  // 30 while the chunk, being shorter, keeps its length.
  value.remaining = 50;
  int16_t result = -1;
  ASSERT_EQ(value.fitToColumn(0, 0, SQL_LONGVARCHAR, 30, 0, false, &result), kQeSuccess);
  EXPECT_EQ(result, kFitsWithLoss);
  EXPECT_EQ(value.remaining, 30);
  EXPECT_EQ(value.length, 10u);
}

TEST_F(EngineTest, KeepFromOffset) {
  char borrowed[] = "abcdefgh";
  FlatDataValue value;
  setText(value, borrowed);
  value.chunkOffset = 100;
  // The chunk starts at offset 100, so keeping from 103 drops three bytes and copies the other
  // five, starting at d.
  ASSERT_EQ(value.keepFromOffset(103), kQeSuccess);
  EXPECT_EQ(value.chunkOffset, 103u);
  EXPECT_EQ(value.length, 5u);
  EXPECT_NE(value.flags & kFlatValueOwnsData, 0u);
  // Changing the source afterwards shows that the value now holds its own copy.
  borrowed[3] = 'X';
  EXPECT_EQ(std::string(static_cast<char*>(value.data), value.length), "defgh");
  ASSERT_EQ(value.keepFromOffset(105), kQeSuccess);  // owned already: nothing to do
  EXPECT_EQ(value.chunkOffset, 103u);
  setText(value, borrowed);
  value.chunkOffset = 0;
  // Eight bytes from offset 0 end at offset 7, so 8 is just past them. The call succeeds, copies
  // nothing and leaves the value borrowing.
  ASSERT_EQ(value.keepFromOffset(8), kQeSuccess);  // outside the chunk
  EXPECT_EQ(value.data, borrowed);
}
