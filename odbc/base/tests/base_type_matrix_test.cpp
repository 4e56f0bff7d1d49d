// The C/SQL conversion matrices, and every allowed pair of number and date
// types carried through the conversion core with values at the edges of the
// SQL type.
#include <cstring>
#include <string>
#include <vector>

#include "base_type_matrix.h"
#include "convert_fixture.h"

namespace {

// Tests two things about the base layer: which pairs of C and SQL types it lets through, and
// whether the number, text and date pairs among them really convert. Three tests compare chosen
// rows of the fetch, parameter and default-type mappings with expected answers. The last one
// crosses the two lists below, turns both sides into internal types and runs the edge values
// through BaseConvertDateTime. Errors queue in the list_ of ConvertTest, where the tests read them
// back.
const SQLSMALLINT kCTypes[] = {SQL_C_CHAR, SQL_C_NUMERIC, SQL_C_LONG, SQL_C_SHORT, SQL_C_FLOAT, SQL_C_DOUBLE,
                               SQL_C_TYPE_DATE, SQL_C_TYPE_TIME, SQL_C_TYPE_TIMESTAMP, SQL_C_DEFAULT, SQL_C_BINARY,
                               SQL_C_TINYINT, SQL_C_BIT, SQL_C_SSHORT, SQL_C_SLONG, SQL_C_USHORT, SQL_C_ULONG,
                               SQL_C_SBIGINT, SQL_C_STINYINT, SQL_C_UBIGINT, SQL_C_UTINYINT, 101, 103, 107, 110};
// The binary types and the bare numbers at the end have no case in internalTypeOfSqlType, so the
// sweep skips them as sources. The row tests above it cover several of them instead.
const SQLSMALLINT kSqlTypes[] = {SQL_CHAR, SQL_NUMERIC, SQL_DECIMAL, SQL_INTEGER, SQL_SMALLINT, SQL_FLOAT, SQL_REAL,
                                 SQL_DOUBLE, SQL_VARCHAR, SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP,
                                 SQL_LONGVARCHAR, SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY, SQL_BIGINT,
                                 SQL_TINYINT, SQL_BIT, 101, 103, 107, 110};

// The internal form a column of an SQL type holds, for the pairs the core converts.
int32_t internalTypeOfSqlType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: return kInternalChar;
    case SQL_NUMERIC: case SQL_DECIMAL: return kInternalDecimal;
    case SQL_INTEGER: return kInternalSLong;
    case SQL_SMALLINT: return kInternalSShort;
    case SQL_TINYINT: return kInternalSTinyInt;
    case SQL_BIGINT: return kInternalSBigInt;
    // In ODBC, SQL_FLOAT is a double-precision type like SQL_DOUBLE; only SQL_REAL is single
    // precision.
    case SQL_FLOAT: case SQL_DOUBLE: return kInternalDouble;
    case SQL_REAL: return kInternalFloat;
    case SQL_BIT: return kInternalBit;
    case SQL_TYPE_DATE: return kInternalDate;
    case SQL_TYPE_TIME: return kInternalTime;
    case SQL_TYPE_TIMESTAMP: return kInternalTimestamp;
    // A negative answer tells the sweep to leave this SQL type out. A type added to kSqlTypes is
    // therefore not tested until it has a case here and values in edgeValues.
    default: return -1;
  }
}

// Values at the edges of an SQL type, in its internal form.
std::vector<std::vector<unsigned char>> edgeValues(SQLSMALLINT sqlType) {
  // Copies the raw bytes of a value, so the argument's type fixes the size, and that size later
  // goes to the converter as the source length. It suits plain data only, not types that own
  // memory.
  auto bytesOf = [](const auto& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    return std::vector<unsigned char>(p, p + sizeof v);
  };
  // Twenty digits, more than a signed 64-bit integer holds (at most 9223372036854775807) but still
  // within an unsigned one (at most 18446744073709551615).
  BaseDecimalNumber big{20, 20, 0, {}};
  std::memcpy(big.digits, "12345678901234567891", 20);
  BaseDecimalNumber small{0, 2, kDecimalNegative, {'2', '5'}};
  switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: {
      // Neither text suits every target: the first is no timestamp and the second no number, so
      // some conversions must end in 22018. The vectors hold no terminating zero; only the length
      // marks the end.
      std::string a = "-12.5", b = "2000-01-01 12:00:00";
      return {{a.begin(), a.end()}, {b.begin(), b.end()}};
    }
    case SQL_NUMERIC: case SQL_DECIMAL: return {bytesOf(big), bytesOf(small)};
    case SQL_INTEGER: return {bytesOf(INT32_MIN), bytesOf(INT32_MAX)};
    // The braced types matter: a plain -32768 is an int and would give four bytes where the
    // internal form has two.
    case SQL_SMALLINT: return {bytesOf(int16_t{-32768}), bytesOf(int16_t{32767})};
    case SQL_TINYINT: return {bytesOf(int8_t{-128}), bytesOf(int8_t{127})};
    case SQL_BIGINT: return {bytesOf(INT64_MIN), bytesOf(INT64_MAX)};
    // The first value is far outside the range of float and of the integer types; the second has a
    // fraction that an integer target cannot keep.
    case SQL_FLOAT: case SQL_DOUBLE: return {bytesOf(-1.5e300), bytesOf(0.25)};
    // 3.4e38f lies just below the largest float, about 3.4028e38. The f suffix keeps the value at
    // four bytes.
    case SQL_REAL: return {bytesOf(3.4e38f), bytesOf(-0.5f)};
    case SQL_BIT: return {{0}, {1}};
    case SQL_TYPE_DATE: return {bytesOf(DATE_STRUCT{1, 1, 1}), bytesOf(DATE_STRUCT{9999, 12, 31})};
    case SQL_TYPE_TIME: return {bytesOf(TIME_STRUCT{0, 0, 0}), bytesOf(TIME_STRUCT{23, 59, 59})};
    // The first value has a time of noon, which a date target cannot hold; the second is a leap
    // day at midnight, with no time to lose.
    case SQL_TYPE_TIMESTAMP:
      return {bytesOf(TIMESTAMP_STRUCT{2000, 1, 1, 12, 0, 0, 0}), bytesOf(TIMESTAMP_STRUCT{2000, 2, 29, 0, 0, 0, 0})};
    default: return {};
  }
}

}  // namespace

TEST_F(ConvertTest, FetchMatrixRows) {
  struct Case { SQLSMALLINT sqlType; SQLSMALLINT cType; bool allowed; };
  const Case cases[] = {
      {SQL_INTEGER, SQL_C_DOUBLE, true},          {SQL_INTEGER, SQL_C_TYPE_DATE, false},
      {SQL_INTEGER, 103, true},                   {SQL_INTEGER, 110, false},
      {SQL_DOUBLE, 101, false},                   {SQL_BIT, SQL_C_UBIGINT, true},
      {SQL_TYPE_DATE, SQL_C_TYPE_TIME, false},    {SQL_TYPE_TIME, SQL_C_TYPE_TIMESTAMP, true},
      {SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIME, true}, {SQL_TYPE_DATE, SQL_C_LONG, false},
      {SQL_VARBINARY, SQL_C_LONG, false},         {SQL_VARBINARY, SQL_C_CHAR, true},
      {SQL_LONGVARCHAR, SQL_C_TYPE_TIME, true},   {101, SQL_C_SLONG, true},
      {101, 103, false},                          {103, 110, true},
      {107, 101, true},                           {107, SQL_C_LONG, false},
      {110, 103, true},                           {110, 101, false},
  };
  // The stream tail names the pair, since a failure in a loop would otherwise not show which row
  // it came from.
  for (const Case& c : cases)
    EXPECT_EQ(baseFetchConversionAllowed(c.sqlType, c.cType), c.allowed) << c.sqlType << " to " << c.cType;
  // SQL_TYPE_DATE is 91 and SQL_C_LONG is 4, the numbers expected in the message below. Reading
  // record 0 also relies on the yes-or-no queries of the loop having queued nothing.
  EXPECT_EQ(baseCheckFetchConversion(3, SQL_TYPE_DATE, SQL_C_LONG), kQeFailure);
  auto* record = static_cast<BaseError*>(list_.at(0));
  EXPECT_EQ(record->sqlState(), "07006");
  EXPECT_EQ(record->text(), "Unable to convert column 3.  Cannot convert from SQL type 91 to C type 4.");
}

// Rows are written C type first here, the reverse of the fetch test, because a parameter travels
// from the application to the data source. The final check expects the same order in the message,
// with SQL_C_DOUBLE shown as 8.
TEST_F(ConvertTest, ParameterMatrixRows) {
  struct Case { SQLSMALLINT cType; SQLSMALLINT sqlType; bool allowed; };
  const Case cases[] = {
      {SQL_C_SLONG, SQL_DOUBLE, true},        {SQL_C_SLONG, 101, true},    {SQL_C_DOUBLE, 101, false},
      {SQL_C_BIT, SQL_TINYINT, true},         {SQL_C_TYPE_DATE, SQL_TYPE_TIMESTAMP, true},
      {SQL_C_TYPE_DATE, SQL_TYPE_TIME, false}, {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIME, true},
      {SQL_C_LONG, SQL_VARBINARY, false},     {SQL_C_LONG, SQL_LONGVARCHAR, true},
      {SQL_C_BINARY, SQL_INTEGER, true},      {101, SQL_BIGINT, true},     {101, SQL_DOUBLE, false},
      {103, 110, true},                       {107, SQL_INTEGER, false},   {110, 103, true},
      {110, SQL_INTEGER, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(baseParameterConversionAllowed(c.cType, c.sqlType), c.allowed) << c.cType << " to " << c.sqlType;
  EXPECT_EQ(baseCheckParameterConversion(2, SQL_C_DOUBLE, 101), kQeFailure);
  EXPECT_EQ(static_cast<BaseError*>(list_.at(0))->text(),
            "Unable to convert parameter 2.  Cannot convert from C type 8 to SQL type 101.");
}

TEST_F(ConvertTest, DefaultCTypes) {
  struct Case { SQLSMALLINT sqlType; SQLSMALLINT cType; };
  const Case cases[] = {{SQL_INTEGER, SQL_C_LONG}, {SQL_SMALLINT, SQL_C_SHORT}, {SQL_FLOAT, SQL_C_DOUBLE},
                        {SQL_DOUBLE, SQL_C_DOUBLE}, {SQL_REAL, SQL_C_FLOAT}, {SQL_TYPE_DATE, SQL_C_TYPE_DATE},
                        {110, 110}, {SQL_BIT, SQL_C_BIT}, {SQL_TINYINT, SQL_C_TINYINT}, {SQL_VARBINARY, SQL_C_BINARY},
                        {SQL_NUMERIC, SQL_C_CHAR}, {SQL_BIGINT, SQL_C_CHAR}, {SQL_LONGVARCHAR, SQL_C_CHAR}};
  for (const Case& c : cases) EXPECT_EQ(BaseMapSqlTypeToCType(c.sqlType), c.cType) << c.sqlType;
  // The flag selects the unsigned form of a C type that does not state its sign: SQL_C_LONG
  // becomes kInternalULong with true, while SQL_C_TINYINT stays signed with false.
  EXPECT_EQ(baseInternalTypeForCType(SQL_C_LONG, true), kInternalULong);
  EXPECT_EQ(baseInternalTypeForCType(SQL_C_TINYINT, false), kInternalSTinyInt);
  EXPECT_EQ(baseInternalTypeForCType(SQL_C_NUMERIC, false), kInternalDecimal);
  // Binary has no internal form, and the sweep below relies on this -1 to pass over it.
  EXPECT_EQ(baseInternalTypeForCType(SQL_C_BINARY, false), -1);
}

// Every pair the fetch matrix allows between number, text and date types is
// one the conversion core carries out: values convert, or fail with a range,
// value or truncation state, never with "restricted data type".
TEST_F(ConvertTest, EveryAllowedPairConverts) {
  for (SQLSMALLINT sqlType : kSqlTypes) {
    int32_t from = internalTypeOfSqlType(sqlType);
    if (from < 0) continue;
    for (SQLSMALLINT cType : kCTypes) {
      // SQL_C_DEFAULT must first become a real C type: for SQL_INTEGER it turns into SQL_C_LONG.
      // The matrix query on the next line still gets the code as listed, so the default entry
      // itself is tested too.
      int32_t to = baseInternalTypeForCType(cType == SQL_C_DEFAULT ? BaseMapSqlTypeToCType(sqlType) : cType, false);
      if (to < 0 || !baseFetchConversionAllowed(sqlType, cType)) continue;
      if (from == kInternalChar && (to == kInternalDate || to == kInternalTime)) continue;  // text must hold a date
      for (const auto& value : edgeValues(sqlType)) {
        SCOPED_TRACE("SQL type " + std::to_string(sqlType) + " to C type " + std::to_string(cType));
        alignas(8) unsigned char out[128];
        SQLLEN length = 0;
        // Text and decimal targets get a size of 40, all others 0. With kTruncateWarns a lost
        // fraction may show up as 01S07, which the checks below accept.
        QeStatus status = BaseConvertDateTime(static_cast<InternalType>(from), value.data(),
                                              static_cast<SQLLEN>(value.size()), static_cast<InternalType>(to), out,
                                              &length, to == kInternalChar ? 40 : (to == kInternalDecimal ? 40 : 0),
                                              0, kTruncateWarns, kFetchOdbc3);
        // takeStates also empties the list, so each value is judged only by the states it queued
        // itself.
        for (const std::string& state : takeStates()) {
          EXPECT_NE(state, "07006");
          EXPECT_TRUE(state == "22003" || state == "01S07" || state == "22018") << state;
        }
        // Text targets are left out; for the others a plain success must also report a length
        // above zero.
        if (status == kQeSuccess && to != kInternalChar) {
          EXPECT_GT(length, 0);
        }
      }
    }
  }
}
