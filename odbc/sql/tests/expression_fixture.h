// An expression class over one in-memory row of named columns, and a fixture
// that compiles a text, evaluates it and prints the result the way the
// differential tables write sqlite3's answers.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "flat_dates.h"
#include "flat_expr_compiler.h"
#include "flat_expression.h"
#include "flat_op_stream.h"
#include "qe_text.h"
#include "sql_test_connection.h"

// Runs an expression text against one row held in memory and turns the outcome into a short string
// that a test can compare. ExpressionTest::run builds a RowExpression over row_ and compiles the
// text, during which resolveColumn writes a column's index into the op stream; evaluation then
// hands that index back to getColumnValue, which fetches the same entry. The row must therefore
// keep its order between the two phases. Failures travel through the connection's diagnostic list,
// which lastMessage reads and empties.
struct TestColumn {
  std::string name;
  int16_t sqlType;
  SQLULEN precision;
  bool isNull;
  std::string bytes;  // the value in its internal form
  InternalType internalType;
  size_t chunk = 0;  // deliver in pieces of this size (0: whole)
};

inline TestColumn textColumn(const char* name, int16_t type, SQLULEN size, const char* text) {
  return {name, type, size, text == nullptr, text == nullptr ? "" : text, kInternalChar};
}

// Takes a pointer so that nullptr can stand for NULL. The eight bytes of the double are copied, so
// the caller's variable may go away afterwards. Integers, dates and logicals are all held this
// way; only the SQL type tells them apart.
inline TestColumn numberColumn(const char* name, int16_t type, const double* number) {
  std::string bytes = number == nullptr ? "" : std::string(reinterpret_cast<const char*>(number), 8);
  return {name, type, 15, number == nullptr, bytes, kInternalDouble};
}

class RowExpression : public FlatExpression {
 public:
  RowExpression(FlatOpStreamGlobalInfo* context, std::vector<TestColumn>* row) : FlatExpression(context), row_(row) {}

  QeStatus parsePrimary(FlatParseTable*, const char*, size_t*, unsigned char*, size_t* emitted, int16_t*,
                        int32_t*) override {
    *emitted = 0;
    return kQeSuccess;
  }
  QeStatus resolveColumn(void*, const char*, const char* column, unsigned char* output, size_t* emitted,
                         int32_t* length, int16_t* type) override {
    for (size_t i = 0; i < row_->size(); ++i) {
      const TestColumn& entry = (*row_)[i];
      // strEqualCi answers non-zero for a match, so zero means another name.
      if (strEqualCi(entry.name.c_str(), column) == 0) continue;
      // The instruction takes seven bytes: the op code at 0, the source number at 1 and the column
      // index at 5. Column "x" is entry 2 of the fixture's row, so its index bytes hold 2. The
      // numbers go in by memcpy because offsets 1 and 5 are not aligned.
      output[0] = kOpGetField;
      uint32_t source = 1;
      auto field = static_cast<uint16_t>(i);
      std::memcpy(output + 1, &source, 4);
      std::memcpy(output + 5, &field, 2);
      *emitted = 7;
      *length = static_cast<int32_t>(entry.precision);
      *type = entry.sqlType;
      return kQeSuccess;
    }
    addOdbcError(kState42000, 3903) << column;
    return kQeFailure;
  }
  QeStatus getColumnValue(const unsigned char* item, FlatDataValue* value, int16_t* sqlType, SQLULEN* precision,
                          int16_t* scale) override {
    const TestColumn& entry = (*row_)[flatColumnNumber(item)];
    // Counts every call, NULLs and single pieces included, so a test can tell how often columns
    // were read.
    ++fetches;
    *sqlType = entry.sqlType;
    *precision = entry.precision;
    *scale = 0;
    if (entry.isNull) {
      value->setNull();
      return kQeSuccess;
    }
    // The offset says where the wanted piece starts. It is kept here before the value is refilled
    // and written back below for a column in pieces.
    size_t offset = value->chunkOffset;
    size_t size = entry.bytes.size();
    value->setValueBuffer(const_cast<char*>(entry.bytes.data()) + offset, 0);
    value->length = size - offset;
    value->internalType = entry.internalType;
    if (entry.chunk > 0) {
      // Delivered in pieces, as a cursor delivers long values.
      value->length = size - offset < entry.chunk ? size - offset : entry.chunk;
      // With 1,000 bytes and pieces of 64, offset 0 gives length 64 and 936 remaining; offset 960
      // gives the last 40 and 0 remaining.
      value->remaining = static_cast<SQLLEN>(size - offset - value->length);
      value->flags |= kFlatValueChunked;
      value->chunkOffset = offset;
    }
    return kQeSuccess;
  }
  QeStatus setParameterType(int16_t, unsigned) override {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  const char* userName() override { return "ann"; }

  int fetches = 0;

 private:
  std::vector<TestColumn>* row_;
};

// The printed form of a result: NULL; numbers without a fraction as
// integers, others with 12 significant digits; dates as yyyy-mm-dd; logicals
// as 1 or 0; text as it is.
inline std::string printNumber(double number) {
  char text[64];
  // Below 1e15 a whole double converts to long long exactly. Larger ones, infinities and NaN fail
  // the test and take the other form, so 1e15 prints as 1e+15.
  if (std::floor(number) == number && std::fabs(number) < 1e15)
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(number));
  else
    std::snprintf(text, sizeof text, "%.12g", number);
  return text;
}

class ExpressionTest : public EngineTest {
 protected:
  ExpressionTest() {
    static const double five = 5, twoAndHalf = 2.5, newYear = BaseDateToJulian(2024, 1, 1), one = 1;
    // The memo column has to stay last, because the lines below fill it in through row_.back().
    // The CHAR value is padded with blanks to its full length of 8.
    row_ = {numberColumn("n", SQL_INTEGER, nullptr),
            numberColumn("i5", SQL_INTEGER, &five),
            numberColumn("x", SQL_DOUBLE, &twoAndHalf),
            textColumn("s", SQL_VARCHAR, 20, "abcdef"),
            textColumn("c", SQL_CHAR, 8, "ab      "),
            textColumn("t", SQL_VARCHAR, 20, nullptr),
            numberColumn("d", SQL_TYPE_DATE, &newYear),
            numberColumn("nd", SQL_TYPE_DATE, nullptr),
            numberColumn("b", SQL_BIT, &one),
            textColumn("blank", SQL_VARCHAR, 10, "   "),
            textColumn("memo", SQL_LONGVARCHAR, 1000, nullptr)};
    // A long text of 1,000 digits 0 to 9 over and over, in pieces of 64.
    std::string digits;
    for (int i = 0; i < 1000; ++i) digits += static_cast<char>('0' + i % 10);
    // The column was made from nullptr and so is marked NULL; left like that, getColumnValue would
    // return before it reached the pieces.
    row_.back().isNull = false;
    row_.back().bytes = digits;
    row_.back().chunk = 64;
    context_.flags = kFlatExactComparison;
  }

  // Compiles and evaluates; a failure prints "error <message number>".
  std::string run(const std::string& text) {
    RowExpression expression(&context_, &row_);
    // Cleared first, so that a text that does not compile leaves 0 here and not the type of the
    // run before.
    lastType_ = 0;
    if (flatCompileText(&expression, &table_, nullptr, text.c_str()) != kQeSuccess) return "error " + lastMessage();
    lastType_ = expression.resultType;
    lastLength_ = expression.resultLength;
    FlatDataValue value;
    if (evaluateToValue(&expression, &value) != kQeSuccess) return "error " + lastMessage();
    if (value.isNull()) return "NULL";
    switch (value.internalType) {
      case kInternalBit: return static_cast<const unsigned char*>(value.data)[0] != 0 ? "1" : "0";
      case kInternalDouble: {
        double number;
        std::memcpy(&number, value.data, sizeof number);
        // A date is held as a double too, so only the result type separates it from a plain
        // number. Any time of day is left out of the printed text.
        if (expression.resultType == 91 || expression.resultType == 93) {
          SQLSMALLINT year;
          SQLUSMALLINT month, day;
          JulianToYrMoDy(number, &year, &month, &day);
          char date[32];
          std::snprintf(date, sizeof date, "%04d-%02u-%02u", year, unsigned{month}, unsigned{day});
          return date;
        }
        return printNumber(number);
      }
      // The value's length bounds the text, not a terminating zero.
      default: return std::string(static_cast<const char*>(value.data), value.length);
    }
  }

  // Answers from the first diagnostic only, then empties the list, so the next failure is not
  // mistaken for this one. A second call in a row gives "none".
  std::string lastMessage() {
    BaseErrorList& list = connection_.errorList();
    std::string number = list.count() > 0 ? std::to_string(list.at(0)->messageNumber()) : "none";
    list.clear();
    return number;
  }

  std::vector<TestColumn> row_;
  FlatOpStreamGlobalInfo context_;
  FlatParseTable table_;
  int16_t lastType_ = 0;
  SQLULEN lastLength_ = 0;
};
