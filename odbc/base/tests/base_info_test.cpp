// SQLGetInfo: the base table, the layered lookup, the answers that depend on
// other items and the work-arounds, and the cursor capability words.
#include <cstring>

#include "logon_fixture.h"

using Info = LogonFixture;

namespace {

// One expected reply of SQLGetInfoA. A non-null text makes the loop compare strings and ignore
// number and size; with a null text, size 2 reads a 16-bit value and any other size reads 32 bits.
struct Answer {
  uint16_t type;
  const char* text;  // null for numbers
  uint32_t number;
  SQLSMALLINT size;  // of a number
};

}  // namespace

TEST(InfoTable, BaseTableIsOrderedForTheHalvingSearch) {
  const BaseInfoTable& table = baseInfoTable();
  // Strictly less, so a duplicate item fails as well as a misplaced one; either could make a
  // halving search miss an entry. Starting at 1 keeps i - 1 within the table.
  for (uint16_t i = 1; i < table.count; ++i) EXPECT_LT(table.entries[i - 1].infoType, table.entries[i].infoType);
  // Compares addresses, not contents: the search has to land on the very entry it was asked for,
  // at both ends of the table too.
  for (uint16_t i = 0; i < table.count; ++i) EXPECT_EQ(baseFindInfoEntry(table, table.entries[i].infoType), &table.entries[i]);
  // Item 2 is SQL_DATA_SOURCE_NAME. The base table does not hold it, yet the next test gets
  // "Sales" for it, so that answer comes from another layer of the lookup.
  EXPECT_EQ(baseFindInfoEntry(table, 2), nullptr);
}

TEST_F(Info, AnswersThroughTheOutputRules) {
  ASSERT_EQ(driverConnect("DSN=Sales;UID=ann"), SQL_SUCCESS);
  // Set after the connection is made, so "ledger" below shows that the name is taken from the
  // connection's present state. "Sales" and "ann" come from the connection string in the same way.
  connection.setDatabaseName("ledger");
  const Answer answers[] = {
      {SQL_DRIVER_NAME, "testdriver.so", 0, 0},
      {SQL_DATA_SOURCE_NAME, "Sales", 0, 0},
      {SQL_DBMS_NAME, "Test Source", 0, 0},
      {SQL_DRIVER_VER, "03.11.0000", 0, 0},
      {SQL_DRIVER_ODBC_VER, "03.00", 0, 0},
      {SQL_SEARCH_PATTERN_ESCAPE, "\\", 0, 0},
      {SQL_IDENTIFIER_QUOTE_CHAR, " ", 0, 0},
      {SQL_USER_NAME, "ann", 0, 0},
      {SQL_DATABASE_NAME, "ledger", 0, 0},
      {SQL_CATALOG_NAME, "N", 0, 0},
      {SQL_QUALIFIER_TERM, "", 0, 0},
      {SQL_PROCEDURES, "N", 0, 0},
      {SQL_KEYWORDS, "", 0, 0},
      {1011, "", 0, 0},
      {SQL_TXN_CAPABLE, nullptr, 1, 2},
      {SQL_CURSOR_COMMIT_BEHAVIOR, nullptr, 2, 2},
      {SQL_MAX_CATALOG_NAME_LEN, nullptr, 0, 2},
      {SQL_QUOTED_IDENTIFIER_CASE, nullptr, 0, 2},
      {SQL_DEFAULT_TXN_ISOLATION, nullptr, SQL_TXN_READ_COMMITTED, 4},
      {SQL_SCROLL_CONCURRENCY, nullptr, 9, 4},
      {SQL_OJ_CAPABILITIES, nullptr, 41, 4},
      {SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, nullptr, 2176, 4},
      {SQL_MAX_USER_NAME_LEN, nullptr, 0, 2},
      {65002, nullptr, 0, 2},
      {1028, nullptr, 0, 2},
  };
  for (const Answer& a : answers) {
    char buffer[64];
    // The fill makes a missing write visible: a 16-bit item left untouched would read 0x5A5A,
    // 23130, and not the expected 0.
    memset(buffer, 0x5A, sizeof buffer);
    // -1 is no length a text can have, so an empty text must really report 0.
    SQLSMALLINT length = -1;
    ASSERT_EQ(connection.SQLGetInfoA(a.type, buffer, sizeof buffer, &length), SQL_SUCCESS) << a.type;
    if (a.text != nullptr) {
      EXPECT_STREQ(buffer, a.text) << a.type;
      // The length leaves out the terminator: "ledger" reports 6 although seven bytes are written.
      EXPECT_EQ(length, static_cast<SQLSMALLINT>(strlen(a.text))) << a.type;
    } else if (a.size == 2) {
      SQLUSMALLINT value = 0;
      // Copied out because the char buffer has no alignment guarantee for a wider integer.
      memcpy(&value, buffer, 2);
      EXPECT_EQ(value, a.number) << a.type;
      EXPECT_EQ(length, 2) << a.type;
    } else {
      SQLUINTEGER value = 0;
      memcpy(&value, buffer, 4);
      EXPECT_EQ(value, a.number) << a.type;
      EXPECT_EQ(length, 4) << a.type;
    }
  }
}

TEST_F(Info, UnknownItemIsNotImplemented) {
  SQLUINTEGER value = 0;
  // SQL_DM_VER is answered by the Driver Manager itself, so a driver has no value for it and
  // reports HYC00.
  EXPECT_EQ(connection.SQLGetInfoA(SQL_DM_VER, &value, sizeof value, nullptr), SQL_ERROR);
  EXPECT_TRUE(hasState("HYC00"));
}

TEST_F(Info, TextIsCutToTheBufferWithAWarning) {
  char small[4] = {0};
  SQLSMALLINT length = 0;
  // Four bytes hold three characters and the terminator, which gives "03.". The length still
  // reports all 10 characters of "03.11.0000", so a caller can tell that it needs 11 bytes.
  EXPECT_EQ(connection.SQLGetInfoA(SQL_DRIVER_VER, small, sizeof small, &length), SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(small, "03.");
  EXPECT_EQ(length, 10);
  EXPECT_TRUE(hasState("01004"));
}

TEST_F(Info, WorkAroundsAndLongQualifiers) {
  // The three options are set together, so the two answers below show their joint effect. Without
  // them AnswersThroughTheOutputRules gets 0 for the catalog name length and a space for the quote
  // character.
  ASSERT_EQ(driverConnect("DSN=Sales;ULQ=1;WA=1;WA2=1"), SQL_SUCCESS);
  SQLUSMALLINT shortValue = 0;
  ASSERT_EQ(connection.SQLGetInfoA(SQL_MAX_CATALOG_NAME_LEN, &shortValue, 2, nullptr), SQL_SUCCESS);
  EXPECT_EQ(shortValue, 249);
  char quote[4] = {0};
  ASSERT_EQ(connection.SQLGetInfoA(SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, nullptr), SQL_SUCCESS);
  EXPECT_STREQ(quote, "`");
  ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
  // A fresh connection with WA=1 alone, so that ULQ and WA2 have no part in the next answer.
  ASSERT_EQ(driverConnect("DSN=Sales;WA=1"), SQL_SUCCESS);
  // The base table says "preserve"; the work-around only turns "delete" into "close".
  ASSERT_EQ(connection.SQLGetInfoA(SQL_CURSOR_COMMIT_BEHAVIOR, &shortValue, 2, nullptr), SQL_SUCCESS);
  EXPECT_EQ(shortValue, SQL_CB_PRESERVE);
  ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
  ASSERT_EQ(driverConnect("DSN=Sales;WA=256"), SQL_SUCCESS);
  BaseInfoValue inside;
  // The inner lookup and the ODBC entry point differ on purpose here: with WA=256 getInfo yields 1
  // while SQLGetInfoA tells the application 0, which in ODBC means no limit or an unknown one.
  ASSERT_EQ(connection.getInfo(SQL_MAX_DRIVER_CONNECTIONS, inside), kQeSuccess);
  EXPECT_EQ(inside.number, 1u);
  ASSERT_EQ(connection.SQLGetInfoA(SQL_MAX_DRIVER_CONNECTIONS, &shortValue, 2, nullptr), SQL_SUCCESS);
  // shortValue still held SQL_CB_PRESERVE, which is 2, from the query before, so the 0 must have
  // been written by this call.
  EXPECT_EQ(shortValue, 0);
}

TEST_F(Info, EmulatedPositionedOperationsOnDynamicCursors) {
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  SQLUINTEGER mask = 0;
  ASSERT_EQ(connection.SQLGetInfoA(SQL_DYNAMIC_CURSOR_ATTRIBUTES1, &mask, 4, nullptr), SQL_SUCCESS);
  // With bookmarks, SQLBulkOperations reaches bookmarked rows as SQLSetPos
  // reaches the rowset's: update, delete and fetch by bookmark come with them.
  EXPECT_EQ(mask, static_cast<SQLUINTEGER>(SQL_CA1_NEXT | SQL_CA1_POS_UPDATE | SQL_CA1_POS_DELETE |
                                           SQL_CA1_POS_REFRESH | SQL_CA1_POS_POSITION | SQL_CA1_BULK_ADD |
                                           SQL_CA1_LOCK_NO_CHANGE | SQL_CA1_BOOKMARK |
                                           SQL_CA1_BULK_UPDATE_BY_BOOKMARK | SQL_CA1_BULK_DELETE_BY_BOOKMARK |
                                           SQL_CA1_BULK_FETCH_BY_BOOKMARK));
  // Bits 16 to 22 are set. The forward-only word below has just the top three of them, 0x700000,
  // so 0x0F0000 is what the dynamic cursor gets beyond it.
  EXPECT_EQ(connection.capabilityWord(kCursorDynamic), 0x7F0000u);
  // The forward-only word gets bulk add and lock-no-change emulated, bookmarks too
  // since another cursor kind is offered.
  EXPECT_EQ(connection.capabilityWord(kCursorForwardOnly), 0x700000u);
  SQLUINTEGER value = 0;
  ASSERT_EQ(connection.SQLGetInfoA(SQL_POS_OPERATIONS, &value, 4, nullptr), SQL_SUCCESS);
  EXPECT_EQ(value, static_cast<SQLUINTEGER>(SQL_POS_POSITION | SQL_POS_REFRESH | SQL_POS_UPDATE | SQL_POS_DELETE |
                                            SQL_POS_ADD));
  ASSERT_EQ(connection.SQLGetInfoA(SQL_FETCH_DIRECTION, &value, 4, nullptr), SQL_SUCCESS);
  EXPECT_EQ(value, static_cast<SQLUINTEGER>(SQL_FD_FETCH_NEXT | SQL_FD_FETCH_BOOKMARK));
  ASSERT_EQ(connection.SQLGetInfoA(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, &value, 4, nullptr), SQL_SUCCESS);
  // The mask for the application is narrower than the inner word: bookmarks and lock-no-change are
  // in the capability word checked above, yet of the emulated operations this answer names bulk
  // add alone.
  EXPECT_EQ(value, static_cast<SQLUINTEGER>(SQL_CA1_NEXT | SQL_CA1_BULK_ADD));
  // The option value 1 travels in the pointer argument itself; nothing is dereferenced.
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_USE_BOOKMARKS, reinterpret_cast<SQLPOINTER>(1), 0), SQL_SUCCESS);
}

TEST(InfoReadOnly, ReadOnlySourceKeepsOnlyEmulatedBookmarks) {
  // Declared before the connection, which keeps a pointer to it, so that it is destroyed after the
  // connection.
  BaseEnv env(kTabuloDriverNumber);
  MemoryProfile profile;
  LogonTestConnection connection(&env, profile, &kReadOnlyInfo);
  ASSERT_EQ(connection.SQLConnectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("x")), SQL_NTS, nullptr, 0, nullptr, 0),
            SQL_SUCCESS);
  SQLUINTEGER mask = 0;
  ASSERT_EQ(connection.SQLGetInfoA(SQL_DYNAMIC_CURSOR_ATTRIBUTES1, &mask, 4, nullptr), SQL_SUCCESS);
  // Compare the dynamic cursor mask of the writable source above: the positioned, bulk and lock
  // bits are all gone, and bookmarks stay beside plain fetching.
  EXPECT_EQ(mask, static_cast<SQLUINTEGER>(SQL_CA1_NEXT | SQL_CA1_BOOKMARK));
}

TEST_F(Info, ValueTypesOfItems) {
  // kInfoNone for SQL_DATA_SOURCE_NAME does not mean that the item is unanswered; it fits the base
  // table having no entry 2.
  const std::pair<uint16_t, BaseInfoValType> cases[] = {
      {SQL_DATABASE_NAME, kInfoText}, {SQL_USER_NAME, kInfoText},       {SQL_DEFAULT_TXN_ISOLATION, kInfoLong},
      {SQL_STRING_FUNCTIONS, kInfoLong}, {SQL_MAX_TABLE_NAME_LEN, kInfoShort}, {SQL_DRIVER_VER, kInfoText},
      {SQL_DBMS_NAME, kInfoDriverString}, {SQL_MAX_ROW_SIZE, kInfoLength}, {SQL_DATA_SOURCE_NAME, kInfoNone},
  };
  for (const auto& [type, expected] : cases) EXPECT_EQ(connection.findInfoType(type), expected) << type;
  char first = 0;
  // getInfoChar hands back the first character of a text item, enough to test a "Y" or "N" answer
  // without a buffer.
  ASSERT_EQ(connection.getInfoChar(SQL_OUTER_JOINS, first), kQeSuccess);
  EXPECT_EQ(first, 'Y');
}
