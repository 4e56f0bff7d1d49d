// The fixed result of the test statement: people with a number, a name, a
// birth date, a score and a note; the first note is long, so that it can be
// read in pieces, and some values are NULL.
#include "driver_test_statement.h"

#include <cctype>
#include <cstring>

#include "base_error.h"

namespace {

// getData hands the addresses of id, born and score to baseValueToApplication with a fixed
// internal type and byte length, so a change of a member's type here needs the matching change
// there: id must stay 4 bytes and score 8.
struct Person {
  int32_t id;
  const char* name;
  DATE_STRUCT born;
  double score;
  const char* note;  // null: NULL
};

// The array takes its length from kTestPeopleRows. More entries than that do not compile; fewer
// would leave zeroed rows at the end, whose null name getData would pass to strlen.
constexpr Person kPeople[kTestPeopleRows] = {
    {1, "Ada", {1815, 12, 10}, 9.5, "Wrote the first program for an engine that was never finished."},
    {2, "Brendan", {1961, 7, 4}, 7.25, nullptr},
    {3, "Carla", {1970, 1, 1}, 8.0, "short"},
    {4, "Dmitri", {1834, 2, 8}, 6.5, nullptr},
    {5, "Edsger", {1930, 5, 11}, 9.0, "goto"},
    {6, "Frances", {1932, 8, 4}, 7.75, nullptr},
    {7, "Grace", {1906, 12, 9}, 9.25, "bug"},
    {8, "Hedy", {1914, 11, 9}, 8.5, nullptr},
    {9, "Ivan", {1938, 3, 1}, 5.5, "pointer"},
    {10, "Joan", {1927, 4, 12}, 6.0, nullptr},
};

struct Column {
  const char* name;
  SQLSMALLINT sqlType;
  SQLULEN size;
  SQLSMALLINT scale;
  SQLSMALLINT nullable;
  const char* typeName;
};

// Column n of the result is entry n - 1. The order must match the cases of the switch in getData,
// which picks the member of Person by column number.
constexpr Column kColumns[] = {
    {"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS, "INTEGER"},
    {"NAME", SQL_VARCHAR, 30, 0, SQL_NULLABLE, "VARCHAR"},
    {"BORN", SQL_TYPE_DATE, 10, 0, SQL_NULLABLE, "DATE"},
    {"SCORE", SQL_DOUBLE, 15, 0, SQL_NULLABLE, "DOUBLE"},
    {"NOTE", SQL_LONGVARCHAR, 65536, 0, SQL_NULLABLE, "LONGVARCHAR"},
};

// The text without case and with runs of blanks as one, without a final ";".
std::string normalised(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      // A blank is added only after a non-blank, so leading blanks vanish and a run counts once: "
      // SELECT *  FROM People ; " ends as "select * from people" after the loop below strips the
      // tail.
      if (!result.empty() && result.back() != ' ') result += ' ';
    } else {
      // The cast to unsigned char matters for bytes above 127: tolower and isspace are undefined
      // for other negative values than EOF.
      result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  while (!result.empty() && (result.back() == ' ' || result.back() == ';')) result.pop_back();
  return result;
}

}  // namespace

QeStatus DriverTestStatement::prepareCompile(const BaseSqlString& text) {
  // Blanks are merged but not inserted, so "select*from people" is refused.
  if (normalised(text.text()) != "select * from people") {
    addNativeError(kState42000, 0, "The test engine answers only SELECT * FROM people.");
    return kQeFailure;
  }
  constexpr uint16_t count = sizeof(kColumns) / sizeof(kColumns[0]);
  setResultColumns(count);
  for (uint16_t i = 0; i < count; ++i) {
    // Descriptor records count from 1, as ODBC numbers its columns, while kColumns counts from 0.
    BaseDescRecord& record = ird()->record(i + 1u);
    record.name = kColumns[i].name;
    record.baseColumnName = kColumns[i].name;
    record.tableName = "people";
    record.conciseType = kColumns[i].sqlType;
    record.intervalCode = baseIntervalCode(kColumns[i].sqlType);
    record.length = kColumns[i].size;
    record.scale = kColumns[i].scale;
    record.nullable = kColumns[i].nullable;
    record.typeName = kColumns[i].typeName;
  }
  return kQeSuccess;
}

QeStatus DriverTestStatement::executePreparedStmt() {
  // Executing again starts the rows over: 0 stands before the first row, and the first fetchRow
  // moves to 1.
  row_ = 0;
  return kQeSuccess;
}

QeStatus DriverTestStatement::fetchRow(bool& endOfData) {
  // The end is tested before the move. From row 9 the call moves to 10 and reports data; the next
  // call reports the end and leaves row_ at 10.
  endOfData = row_ >= kTestPeopleRows;
  if (!endOfData) ++row_;
  return kQeSuccess;
}

QeStatus DriverTestStatement::fetchRandomRow(SQLLEN row, uint16_t& status, bool) {
  // A row number outside 1 to 10 is no error: the status tells the caller that there is no such
  // row, and the current row stays where it was.
  if (row < 1 || row > kTestPeopleRows) {
    status = SQL_ROW_NOROW;
    return kQeSuccess;
  }
  row_ = row;
  status = SQL_ROW_SUCCESS;
  return kQeSuccess;
}

QeStatus DriverTestStatement::getNumRows(SQLLEN& count) {
  count = kTestPeopleRows;
  return kQeSuccess;
}

QeStatus DriverTestStatement::getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) {
  // Before the first fetch row_ is 0, which would index kPeople at -1; the caller gets the invalid
  // cursor state error instead.
  if (row_ < 1 || row_ > kTestPeopleRows) {
    addOdbcError(kState24000);
    return kQeFailure;
  }
  const Person& person = kPeople[row_ - 1];
  SQLSMALLINT sqlType = kColumns[column - 1].sqlType;
  SQLLEN offset = pieceOffset();
  bool odbc3 = isOdbc3();
  switch (column) {
    case 1: return baseValueToApplication(kInternalSLong, &person.id, 4, sqlType, cType, out, offset, odbc3);
    case 2:
      return baseValueToApplication(kInternalChar, person.name, static_cast<SQLLEN>(strlen(person.name)), sqlType,
                                    cType, out, offset, odbc3);
    case 3:
      return baseValueToApplication(kInternalDate, &person.born, sizeof(DATE_STRUCT), sqlType, cType, out, offset,
                                    odbc3);
    case 4: return baseValueToApplication(kInternalDouble, &person.score, 8, sqlType, cType, out, offset, odbc3);
    default:
      // A NULL note is passed on as a null pointer with length 0, since strlen must not see a null
      // pointer.
      return baseValueToApplication(kInternalChar, person.note,
                                    person.note != nullptr ? static_cast<SQLLEN>(strlen(person.note)) : 0, sqlType,
                                    cType, out, offset, odbc3);
  }
}

QeStatus DriverTestStatement::rowCount(SQLLEN& count) {
  // -1 is ODBC's answer for a count that is not available; getNumRows gives the real number of
  // rows.
  count = -1;
  return kQeSuccess;
}

