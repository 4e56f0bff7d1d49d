// The catalog functions of the base layer over an engine whose rows the test
// chooses: argument normalisation (metadata-id, quotes, escapes, limits),
// pattern filtering, completion and order of the rows, SQLSpecialColumns'
// emulation from SQLStatistics and SQLColumns, the data type table, and the
// wide forms, whose UTF-16 names reach the engine in the ANSI code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_catalog.h"
#include "statement_fixture.h"

namespace {

// The expected results below rest on these values: backslash as escape, backtick as quote,
// unquoted names folded to upper case, table names of at most 10 characters and column names of at
// most 12.
constexpr BaseInfoEntry kCatalogInfoEntries[] = {
    {SQL_SEARCH_PATTERN_ESCAPE, kInfoText, 0, "\\", nullptr},
    {SQL_IDENTIFIER_CASE, kInfoShort, SQL_IC_UPPER, nullptr, nullptr},
    {SQL_IDENTIFIER_QUOTE_CHAR, kInfoText, 0, "`", nullptr},
    {SQL_MAX_COLUMN_NAME_LEN, kInfoShort, 12, nullptr, nullptr},
    {SQL_MAX_CATALOG_NAME_LEN, kInfoShort, 0, nullptr, nullptr},
    {SQL_MAX_TABLE_NAME_LEN, kInfoShort, 10, nullptr, nullptr},
    {SQL_NULL_COLLATION, kInfoShort, SQL_NC_LOW, nullptr, nullptr},
};
constexpr BaseInfoTable kCatalogInfo = {kCatalogInfoEntries,
                                        sizeof kCatalogInfoEntries / sizeof kCatalogInfoEntries[0], &kStatementTestInfo};

BaseCatalogValue text(const char* value) { return BaseCatalogValue::ofText(value); }
BaseCatalogValue number(int32_t value) { return BaseCatalogValue::ofNumber(value); }

// An engine with two tables: ORDERS (ID not null, NOTE nullable, DAY a date)
// and MY_TABLE; ORDERS has a unique index on NOTE (A_NOTE), a unique one on
// ID (BY_ID) and a non-unique one on DAY (BY_DAY).
class CatalogStatement : public ListStatement {
 public:
  using ListStatement::ListStatement;

  // The arguments are ignored and every row is handed over, so filtering, ordering and dropping
  // duplicates are left to the base layer. The rows are chosen for that: ORDERS comes twice,
  // MYXTABLE differs from MY_TABLE just where a wildcard underscore matters, and ODD has a type
  // outside the usual ones. Cells count from 0, so r[2] is result column 3.
  QeStatus executeTables(BaseCatalogInfo& request) override {
    // Copied before rows are added, so `seen` holds the arguments exactly as the engine received
    // them.
    seen = request;
    auto row = [](const char* name, const char* type) {
      BaseCatalogRow r(5);
      r[2] = text(name);
      r[3] = text(type);
      return r;
    };
    for (const char* name : {"ORDERS", "MY_TABLE", "MYXTABLE", "Caf\xE9", "ORDERS"})
      request.rows.push_back(row(name, "TABLE"));
    request.rows.push_back(row("SUMMARY", "VIEW"));
    request.rows.push_back(row("CATALOG", "SYSTEM TABLE"));
    request.rows.push_back(row("ODD", "STRANGE"));
    return kQeSuccess;
  }
  // Only ORDERS and MY_TABLE get columns here, which forces the base layer to describe the other
  // tables by itself. Cells such as buffer length, digits and radix stay unset for it to fill in.
  QeStatus executeColumns(BaseCatalogInfo& request) override {
    seen = request;
    auto column = [&](const char* table, const char* name, int16_t type, int32_t size, int16_t nullable,
                      int32_t ordinal) {
      BaseCatalogRow r(18);
      r[2] = text(table);
      r[3] = text(name);
      r[4] = number(type);
      r[5] = text(type == SQL_VARCHAR ? "TEXT" : type == SQL_INTEGER ? "INTEGER" : "DATE");
      r[6] = number(size);
      r[10] = number(nullable);
      // With ordinal 0 the cell is left unset, so the position has to be counted by the base
      // layer.
      if (ordinal != 0) r[16] = number(ordinal);
      request.rows.push_back(r);
    };
    // The ordinals are left out: each column takes its place.
    column("ORDERS", "ID", SQL_INTEGER, 10, SQL_NO_NULLS, 0);
    column("ORDERS", "NOTE", SQL_VARCHAR, 40, SQL_NULLABLE, 0);
    column("ORDERS", "DAY", SQL_TYPE_DATE, 10, SQL_NULLABLE, 0);
    column("MY_TABLE", "NAME", SQL_VARCHAR, 20, SQL_NULLABLE, 1);
    return kQeSuccess;
  }
  // The rows are handed over out of order on purpose: the non-unique index comes first and the
  // table row last, so a correct order in the result can only come from sorting.
  QeStatus executeStatistics(BaseCatalogInfo& request) override {
    seen = request;
    auto index = [&](const char* name, const char* field, int nonUnique) {
      BaseCatalogRow r(13);
      r[2] = text("ORDERS");
      r[3] = number(nonUnique);
      r[5] = text(name);
      r[6] = number(SQL_INDEX_OTHER);
      r[7] = number(1);
      r[8] = text(field);
      request.rows.push_back(r);
    };
    index("BY_DAY", "DAY", 1);
    index("A_NOTE", "NOTE", 0);
    index("BY_ID", "ID", 0);
    // A table statistics row has no index name and no uniqueness value. Both stay null, which the
    // sorting and the unique-only filter have to cope with.
    BaseCatalogRow table(13);
    table[2] = text("ORDERS");
    table[6] = number(SQL_TABLE_STAT);
    request.rows.push_back(table);
    return kQeSuccess;
  }

  // Each engine call overwrites this copy, so a test must read it before it runs the next catalog
  // function.
  BaseCatalogInfo seen{kCatalogTables, kTablesLayout, 5};
};

class CatalogTest : public StatementFixture {
 protected:
  // The order matters: the profile needs its Driver entry before the connect, and the statement is
  // created and initialised on a connection that is already logged on. That connection is the
  // fixture's own, because it carries kCatalogInfo.
  void SetUp() override {
    profile.sources["Sales"]["Driver"] = "Test Driver";
    ASSERT_EQ(catalogConnection.SQLDriverConnectA(nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>("DSN=Sales")),
                                                  SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    stmt = std::make_unique<CatalogStatement>(&catalogConnection, std::vector<std::string>{"a", "b"});
    ASSERT_EQ(stmt->initialize(), kQeSuccess);
  }

  static SQLCHAR* s(const char* value) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(value)); }

  // Column `column` of every row, as text ("NULL" for null).
  std::vector<std::string> column(SQLUSMALLINT number) {
    std::vector<std::string> values;
    // all() uses up the result and closes the cursor, so a test that wants a second column has to
    // call the catalog function again. `number` counts from 1 as in ODBC, the vector from 0.
    std::vector<std::vector<std::string>> rows = all();
    for (const auto& row : rows) values.push_back(row[number - 1]);
    return values;
  }
  // Reads the remaining rows of the current result and closes the cursor, which is what allows the
  // next catalog call on the same statement. A value of more than 255 bytes would be cut without
  // failing the check.
  std::vector<std::vector<std::string>> all() {
    std::vector<std::vector<std::string>> rows;
    SQLSMALLINT count = 0;
    stmt->SQLNumResultCols(&count);
    // An error ends the loop just as SQL_NO_DATA does, so a failed fetch shows up as missing rows
    // in the caller's comparison.
    while (SQL_SUCCEEDED(stmt->SQLFetch())) {
      std::vector<std::string> row;
      for (SQLUSMALLINT c = 1; c <= count; ++c) {
        char buffer[256] = {};
        SQLLEN length = 0;
        EXPECT_TRUE(SQL_SUCCEEDED(stmt->SQLGetData(c, SQL_C_CHAR, buffer, sizeof buffer, &length)));
        row.push_back(length == SQL_NULL_DATA ? "NULL" : buffer);
      }
      rows.push_back(row);
    }
    stmt->SQLFreeStmt(SQL_CLOSE);
    return rows;
  }
  // The return code is not checked; if the describe writes nothing, the empty name fails the
  // caller's comparison. No row has to be fetched first.
  std::string describedName(SQLUSMALLINT number) {
    char name[64] = {};
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    stmt->SQLDescribeColA(number, reinterpret_cast<SQLCHAR*>(name), sizeof name, &length, &type, &size, &digits,
                          &nullable);
    return name;
  }

  // Declared before `stmt`, so it is destroyed after the statement that was given its address.
  LogonTestConnection catalogConnection{&env, profile, &kCatalogInfo};
  std::unique_ptr<CatalogStatement> stmt;
};

using Names = std::vector<std::string>;

TEST_F(CatalogTest, TablesKeepPatternMatchesOnceInTypeAndNameOrder) {
  struct Case {
    const char* table;
    const char* types;
    Names names;
  };
  // An escaped underscore matches itself alone, a bare one any character, which is why MY_TABLE
  // also finds MYXTABLE. ORDERS is expected once although the engine sends it twice. ODD passes
  // both type filters with its type STRANGE, and a type list works with or without quotes.
  const Case cases[] = {
      {"MY\\_TABLE", nullptr, {"MY_TABLE"}},
      {"MY_TABLE", nullptr, {"MY_TABLE", "MYXTABLE"}},
      {"%", nullptr, {"CATALOG", "Caf\xE9", "MY_TABLE", "MYXTABLE", "ODD", "ORDERS", "SUMMARY"}},
      {"%", "'VIEW','TABLE'", {"ODD", "Caf\xE9", "MY_TABLE", "MYXTABLE", "ORDERS", "SUMMARY"}},
      {"%", "SYSTEM TABLE", {"ODD", "CATALOG"}},
      {"O%", nullptr, {"ODD", "ORDERS"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(stmt->SQLTablesA(nullptr, 0, nullptr, 0, s(c.table), SQL_NTS, c.types ? s(c.types) : nullptr,
                               c.types ? SQL_NTS : 0),
              SQL_SUCCESS)
        << c.table;
    Names names = column(3);
    Names expected = c.names;
    // Rows sort by type first: the names within one type in the international order.
    EXPECT_EQ(names.size(), expected.size()) << c.table;
    // Sorting both sides by bytes takes the order out of this comparison: the loop checks which
    // names remain, and the order is checked after it.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << c.table << " " << (c.types ? c.types : "");
  }
  ASSERT_EQ(stmt->SQLTablesA(nullptr, 0, nullptr, 0, s("%"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
  // Types come in alphabetical order. Four TABLE rows are left of the five sent, because the
  // second ORDERS is dropped.
  EXPECT_EQ(column(4), (Names{"STRANGE", "SYSTEM TABLE", "TABLE", "TABLE", "TABLE", "TABLE", "VIEW"}));
  ASSERT_EQ(stmt->SQLTablesA(nullptr, 0, nullptr, 0, s("%"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
  Names tables;
  for (const auto& row : all())
    if (row[3] == "TABLE") tables.push_back(row[2]);
  // By bytes MYXTABLE would come first, since X is 0x58 and the underscore 0x5F. Expecting
  // MY_TABLE before it shows that a language-aware order is used.
  EXPECT_EQ(tables, (Names{"Caf\xE9", "MY_TABLE", "MYXTABLE", "ORDERS"}));
}

TEST_F(CatalogTest, ArgumentsAreNormalisedBeforeTheEngineSeesThem) {
  // The engine receives the literal name and the pattern with its escapes.
  ASSERT_EQ(stmt->SQLTablesA(nullptr, 0, nullptr, 0, s("MY\\_T\\AB%"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
  // The value loses both backslashes. The pattern keeps the one that protects the underscore and
  // drops the one before A, which protects nothing.
  EXPECT_EQ(stmt->seen.table.value, "MY_TAB%");
  EXPECT_EQ(stmt->seen.table.pattern, "MY\\_TAB%");
  // No type list means every type, expressed as a mask with the low seven bits set.
  EXPECT_EQ(stmt->seen.typeMask, 0x7Fu);
  // The result was not read through all(), so the cursor must be closed here; an open one makes
  // the next catalog call fail with 24000.
  stmt->SQLFreeStmt(SQL_CLOSE);
  // Metadata-id: blanks cut, unquoted names upper-cased, quoted ones kept, wildcards literal.
  ASSERT_EQ(stmt->SQLSetStmtAttrA(SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(SQL_TRUE), 0), SQL_SUCCESS);
  struct Case {
    const char* given;
    const char* value;
    const char* pattern;
  };
  // The third case shows how a name is made literal: the value is MY_T, while the pattern gets an
  // escape before the underscore so that later matching cannot treat it as a wildcard.
  for (const Case& c : {Case{"  orders  ", "ORDERS", "ORDERS"}, Case{"`Orders`", "Orders", "Orders"},
                        Case{"my_t", "MY_T", "MY\\_T"}}) {
    ASSERT_EQ(stmt->SQLTablesA(nullptr, 0, nullptr, 0, s(c.given), SQL_NTS, nullptr, 0), SQL_SUCCESS) << c.given;
    EXPECT_EQ(stmt->seen.table.value, c.value) << c.given;
    EXPECT_EQ(stmt->seen.table.pattern, c.pattern) << c.given;
    stmt->SQLFreeStmt(SQL_CLOSE);
  }
  ASSERT_EQ(stmt->SQLTablesA(nullptr, 0, nullptr, 0, s("my_table"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
  // MYXTABLE is absent, unlike in the same search with metadata-id off.
  EXPECT_EQ(column(3), (Names{"MY_TABLE"}));
  // A null table name with metadata-id on.
  EXPECT_EQ(stmt->SQLColumnsA(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_ERROR);
  EXPECT_EQ(firstState(*stmt), "HY009");
}

TEST_F(CatalogTest, LimitsAndRefusals) {
  // The name has 11 characters against a limit of 10. The message repeats both the name and the
  // limit, which is checked below.
  EXPECT_EQ(stmt->SQLTablesA(nullptr, 0, nullptr, 0, s("ELEVENCHARS"), SQL_NTS, nullptr, 0), SQL_ERROR);
  EXPECT_EQ(firstState(*stmt), "HY090");
  char message[256] = {};
  SQLCHAR state[6];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  stmt->errorList().SQLGetDiagRecA(1, state, &native, reinterpret_cast<SQLCHAR*>(message), sizeof message, &length);
  EXPECT_NE(std::string(message).find("The table name 'ELEVENCHARS' was larger than SQL_MAX_TABLE_NAME_LEN from "
                                      "SQLGetInfo (10)."),
            std::string::npos)
      << message;
  // Column names have their own limit: 13 characters against 12.
  EXPECT_EQ(stmt->SQLColumnsA(nullptr, 0, nullptr, 0, s("ORDERS"), SQL_NTS, s("THIRTEENCHARS"), SQL_NTS), SQL_ERROR);
  EXPECT_EQ(firstState(*stmt), "HY090");
  // An empty catalog name is not the same as a null one. Null passes in the other calls, while an
  // empty text is a real restriction and is refused with HYC00.
  EXPECT_EQ(stmt->SQLTablesA(s(""), 0, nullptr, 0, s("ORDERS"), SQL_NTS, nullptr, 0), SQL_ERROR);
  EXPECT_EQ(firstState(*stmt), "HYC00");
  // A catalog of % with empty schema and table names is ODBC's request to list the catalogs, which
  // this source does not support.
  EXPECT_EQ(stmt->SQLTablesA(s("%"), SQL_NTS, s(""), SQL_NTS, s(""), SQL_NTS, nullptr, 0), SQL_ERROR);
  EXPECT_EQ(firstState(*stmt), "HYC00");
  // SQLStatistics needs a table name even with metadata-id off.
  EXPECT_EQ(stmt->SQLStatisticsA(nullptr, 0, nullptr, 0, nullptr, 0, SQL_INDEX_ALL, SQL_QUICK), SQL_ERROR);
  EXPECT_EQ(firstState(*stmt), "HY009");
  // A catalog function on an open cursor fails and leaves the cursor.
  ASSERT_EQ(stmt->SQLTablesA(nullptr, 0, nullptr, 0, s("O%"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
  ASSERT_EQ(stmt->SQLFetch(), SQL_SUCCESS);
  EXPECT_EQ(stmt->SQLColumnsA(nullptr, 0, nullptr, 0, s("ORDERS"), SQL_NTS, nullptr, 0), SQL_ERROR);
  EXPECT_EQ(firstState(*stmt), "24000");
  // O% matches ODD and ORDERS. The first row was read before the refused call and the second is
  // still delivered after it, so the cursor kept its position.
  EXPECT_EQ(stmt->SQLFetch(), SQL_SUCCESS);
  EXPECT_EQ(stmt->SQLFetch(), SQL_NO_DATA);
}

TEST_F(CatalogTest, ColumnsAreCompletedAndOrderedByTableAndPosition) {
  ASSERT_EQ(stmt->SQLColumnsA(nullptr, 0, nullptr, 0, s("%"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
  EXPECT_EQ(describedName(15), "DATETIME_CODE");
  // The tables the engine gave no columns for are described by SELECT * over
  // each (the test engine's two columns); every table in name order.
  std::vector<std::vector<std::string>> rows;
  Names tables;
  for (const auto& row : all()) {
    // A name is added when it differs from the previous row's. If the rows of one table were not
    // adjacent, the name would appear twice and the comparison below would fail.
    if (tables.empty() || tables.back() != row[2]) tables.push_back(row[2]);
    if (row[2] == "ORDERS" || row[2] == "MY_TABLE") {
      rows.push_back(row);
      continue;
    }
    // Name, type, size, position and nullability are enough to recognise the two described
    // columns: ID as a non-null INTEGER and TEXT as a nullable VARCHAR of 40.
    Names described{row[3], row[4], row[6], row[16], row[17]};
    EXPECT_TRUE(described == (Names{"ID", "4", "10", "1", "NO"}) || described == (Names{"TEXT", "12", "40", "2", "YES"}))
        << row[2] << " " << row[3];
  }
  EXPECT_EQ(tables, (Names{"Caf\xE9", "CATALOG", "MY_TABLE", "MYXTABLE", "ODD", "ORDERS", "SUMMARY"}));
  // `compiled` holds a statement text, and rfind with position 0 tests whether it begins with the
  // given words.
  EXPECT_EQ(stmt->compiled.rfind("SELECT * FROM ", 0), 0u) << stmt->compiled;
  ASSERT_EQ(rows.size(), 4u);
  // table, column, DATA_TYPE, COLUMN_SIZE, BUFFER_LENGTH, DECIMAL_DIGITS, RADIX, SQL_DATA_TYPE, DATETIME_CODE,
  // CHAR_OCTET_LENGTH, ORDINAL_POSITION, IS_NULLABLE
  auto pick = [](const std::vector<std::string>& r) {
    return Names{r[2], r[3], r[4], r[6], r[7], r[8], r[9], r[13], r[14], r[15], r[16], r[17]};
  };
  // For a character column the size of 20 also serves as buffer length and octet length; digits
  // and radix do not apply and stay null.
  EXPECT_EQ(pick(rows[0]), (Names{"MY_TABLE", "NAME", "12", "20", "20", "NULL", "NULL", "12", "NULL", "20", "1", "YES"}));
  // The engine gave only type, size and nullability. The 4 byte buffer, 0 digits and radix 10
  // follow from INTEGER, and position 1 from being the first ORDERS column.
  EXPECT_EQ(pick(rows[1]), (Names{"ORDERS", "ID", "4", "10", "4", "0", "10", "4", "NULL", "NULL", "1", "NO"}));
  EXPECT_EQ(pick(rows[2]), (Names{"ORDERS", "NOTE", "12", "40", "40", "NULL", "NULL", "12", "NULL", "40", "2", "YES"}));
  // A date splits its type: 91 is the concise type, 9 the general datetime type and 1 the date
  // code within it. The 6 bytes are the size of the date structure. DAY comes last because
  // position decides, not the name.
  EXPECT_EQ(pick(rows[3]), (Names{"ORDERS", "DAY", "91", "10", "6", "NULL", "NULL", "9", "1", "NULL", "3", "YES"}));
  // Only NOTE ends in E, so the column pattern is applied on top of the table name.
  ASSERT_EQ(stmt->SQLColumnsA(nullptr, 0, nullptr, 0, s("ORDERS"), SQL_NTS, s("%E"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(column(4), (Names{"NOTE"}));
}

TEST_F(CatalogTest, StatisticsPutTheTableRowFirstAndCanKeepUniqueIndexesOnly) {
  ASSERT_EQ(stmt->SQLStatisticsA(nullptr, 0, nullptr, 0, s("ORDERS"), SQL_NTS, SQL_INDEX_ALL, SQL_QUICK), SQL_SUCCESS);
  // The table row leads with its null name. Unique indexes follow in name order, then the
  // non-unique BY_DAY, although the engine sent that one first.
  EXPECT_EQ(column(6), (Names{"NULL", "A_NOTE", "BY_ID", "BY_DAY"}));
  ASSERT_EQ(stmt->SQLStatisticsA(nullptr, 0, nullptr, 0, s("ORDERS"), SQL_NTS, SQL_INDEX_UNIQUE, SQL_QUICK),
            SQL_SUCCESS);
  // The unique-only request drops BY_DAY but keeps the table row, whose uniqueness cell is null.
  EXPECT_EQ(column(6), (Names{"NULL", "A_NOTE", "BY_ID"}));
}

TEST_F(CatalogTest, SpecialColumnsChooseTheFirstUsableUniqueIndex) {
  ASSERT_EQ(stmt->SQLSpecialColumnsA(SQL_BEST_ROWID, nullptr, 0, nullptr, 0, s("ORDERS"), SQL_NTS, SQL_SCOPE_CURROW,
                                     SQL_NULLABLE),
            SQL_SUCCESS);
  std::vector<std::vector<std::string>> rows = all();
  ASSERT_EQ(rows.size(), 1u);
  // A_NOTE is the first unique index in sorted order, so its column NOTE is chosen. The leading 2
  // is session scope, wider than the current-row scope asked for, and the final 1 says that this
  // is not a pseudo column.
  EXPECT_EQ(rows[0], (Names{"2", "NOTE", "12", "TEXT", "40", "40", "NULL", "1"}));
  // Without nullable columns the first index, on the nullable NOTE, is
  // passed over.
  ASSERT_EQ(stmt->SQLSpecialColumnsA(SQL_BEST_ROWID, nullptr, 0, nullptr, 0, s("ORDERS"), SQL_NTS, SQL_SCOPE_CURROW,
                                     SQL_NO_NULLS),
            SQL_SUCCESS);
  EXPECT_EQ(column(2), (Names{"ID"}));
  // Without row version columns the answer is an empty result and not an error, and its eight
  // columns can still be described.
  ASSERT_EQ(stmt->SQLSpecialColumnsA(SQL_ROWVER, nullptr, 0, nullptr, 0, s("ORDERS"), SQL_NTS, SQL_SCOPE_CURROW,
                                     SQL_NULLABLE),
            SQL_SUCCESS);
  SQLSMALLINT count = 0;
  stmt->SQLNumResultCols(&count);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(stmt->SQLFetch(), SQL_NO_DATA);
  stmt->SQLFreeStmt(SQL_CLOSE);
  // The test engine sends the ORDERS indexes whatever table is asked for, so an empty result shows
  // that rows of other tables are discarded.
  ASSERT_EQ(stmt->SQLSpecialColumnsA(SQL_BEST_ROWID, nullptr, 0, nullptr, 0, s("NOWHERE"), SQL_NTS, SQL_SCOPE_CURROW,
                                     SQL_NULLABLE),
            SQL_SUCCESS);
  EXPECT_EQ(all().size(), 0u);
}

TEST_F(CatalogTest, TypeInfoWithoutATypeTable) {
  // With no type table the call still succeeds and describes its columns; there are just no rows.
  ASSERT_EQ(stmt->SQLGetTypeInfo(SQL_ALL_TYPES), SQL_SUCCESS);
  EXPECT_EQ(describedName(12), "AUTO_UNIQUE");
  EXPECT_EQ(all().size(), 0u);
  EXPECT_EQ(stmt->SQLGetTypeInfo(SQL_VARCHAR), SQL_SUCCESS);
  stmt->SQLFreeStmt(SQL_CLOSE);
  // Two kinds of refusal: 9999 is not accepted as a type at all (HY004), while -150 is turned down
  // as unsupported (HYC00).
  EXPECT_EQ(stmt->SQLGetTypeInfo(9999), SQL_ERROR);
  EXPECT_EQ(firstState(*stmt), "HY004");
  EXPECT_EQ(stmt->SQLGetTypeInfo(-150), SQL_ERROR);
  EXPECT_EQ(firstState(*stmt), "HYC00");
}

TEST_F(CatalogTest, WideFormsConvertThroughTheAnsiCodePage) {
  // The UTF-16 unit 0xE9 has to arrive at the engine as the single byte E9.
  const SQLWCHAR cafe[] = {'C', 'a', 'f', 0xE9, 0};
  ASSERT_EQ(stmt->SQLTablesW(nullptr, 0, nullptr, 0, const_cast<SQLWCHAR*>(cafe), SQL_NTS, nullptr, 0), SQL_SUCCESS);
  EXPECT_EQ(stmt->seen.table.value, "Caf\xE9");
  EXPECT_EQ(column(3), (Names{"Caf\xE9"}));
  const SQLWCHAR orders[] = {'O', 'R', 'D', 'E', 'R', 'S', 'X', 0};
  // Wide lengths count characters, not bytes: 6 stops before the X and leaves ORDERS.
  ASSERT_EQ(stmt->SQLColumnsW(nullptr, 0, nullptr, 0, const_cast<SQLWCHAR*>(orders), 6, nullptr, 0), SQL_SUCCESS);
  EXPECT_EQ(stmt->seen.table.value, "ORDERS");
  EXPECT_EQ(all().size(), 3u);
  const SQLWCHAR query[] = {'S', 'E', 'L', 'E', 'C', 'T', ' ', 0xDF, 0};
  ASSERT_EQ(stmt->SQLExecDirectW(const_cast<SQLWCHAR*>(query), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(stmt->compiled, "SELECT \xDF");
  // Texts coming back: UTF-16 within the caller's characters, the full length reported.
  SQLWCHAR name[8] = {};
  SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  ASSERT_EQ(stmt->SQLDescribeColW(2, name, 8, &length, &type, &size, &digits, &nullable), SQL_SUCCESS);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name)), u"TEXT");
  stmt->SQLFreeStmt(SQL_CLOSE);
  const SQLWCHAR cursor[] = {'C', 0xE4, 'r', 0};
  ASSERT_EQ(stmt->SQLSetCursorNameW(const_cast<SQLWCHAR*>(cursor), SQL_NTS), SQL_SUCCESS);
  SQLWCHAR back[3] = {};
  // The name has three characters. The buffer of three takes two of them and the terminator, so
  // the call warns and still reports the full length of 3.
  EXPECT_EQ(stmt->SQLGetCursorNameW(back, 3, &length), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(back)), u"C\u00e4");
}

}  // namespace
