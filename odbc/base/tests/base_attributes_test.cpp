// Connection attributes before and after the logon, the statement attributes a
// connection passes on, and SQLGetFunctions.
#include "logon_fixture.h"

using Attributes = LogonFixture;

namespace {
// ODBC carries integer attributes in the pointer argument itself, so the result is a number in
// disguise and has no storage behind it.
SQLPOINTER number(SQLULEN value) { return reinterpret_cast<SQLPOINTER>(value); }
}  // namespace

TEST_F(Attributes, NothingToReadBeforeConnecting) {
  // The 7 is a marker: SQL_NO_DATA has to leave the caller's variable as it was.
  SQLUINTEGER value = 7;
  EXPECT_EQ(connection.SQLGetConnectAttrA(SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr), SQL_NO_DATA);
  EXPECT_EQ(value, 7u);
}

TEST_F(Attributes, AutocommitOffBeforeConnectingIsAppliedAfterTheLogon) {
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_AUTOCOMMIT, number(SQL_AUTOCOMMIT_OFF), 0), SQL_SUCCESS);
  // SQL_SUCCESS here means only that the value was buffered. The connection keeps reporting ON
  // until a logon has taken place.
  EXPECT_EQ(connection.autocommit(), static_cast<uint32_t>(SQL_AUTOCOMMIT_ON));
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  // The logon itself still ran with autocommit on, so OFF was applied after it and not as part of
  // it.
  EXPECT_EQ(connection.autocommitAtLogon, static_cast<uint32_t>(SQL_AUTOCOMMIT_ON));
  SQLUINTEGER value = 9;
  SQLINTEGER length = 0;
  ASSERT_EQ(connection.SQLGetConnectAttrA(SQL_ATTR_AUTOCOMMIT, &value, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(value, static_cast<SQLUINTEGER>(SQL_AUTOCOMMIT_OFF));
  // An integer attribute reports its own size of 4 bytes, although the buffer length passed in was
  // 0.
  EXPECT_EQ(length, 4);
  // The buffered attribute survives the reset and is applied at the next connect.
  ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  EXPECT_EQ(connection.autocommit(), static_cast<uint32_t>(SQL_AUTOCOMMIT_OFF));
}

TEST_F(Attributes, WhatCannotBeSetNow) {
  // Timing decides these cases: the translate option is refused before the logon, the login
  // timeout after it, both with HY011.
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_TRANSLATE_OPTION, number(1), 0), SQL_ERROR);
  EXPECT_TRUE(hasState("HY011"));
  // The packet size is accepted while unconnected and kept through the logon, which is why it
  // reads back as 4096 below.
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_PACKET_SIZE, number(4096), 0), SQL_SUCCESS);
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_LOGIN_TIMEOUT, number(5), 0), SQL_ERROR);
  EXPECT_TRUE(hasState("HY011"));
  SQLUINTEGER value = 0;
  ASSERT_EQ(connection.SQLGetConnectAttrA(SQL_ATTR_PACKET_SIZE, &value, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(value, 4096u);
  // Reading the login timeout fails with another state than setting it: HYC00 for an unsupported
  // request, not HY011 for one made at the wrong time.
  EXPECT_EQ(connection.SQLGetConnectAttrA(SQL_ATTR_LOGIN_TIMEOUT, &value, 0, nullptr), SQL_ERROR);
  EXPECT_TRUE(hasState("HYC00"));
}

TEST_F(Attributes, StatementDefaultsAreCappedWithAWarning) {
  ASSERT_EQ(driverConnect("DSN=Sales;MRS=0"), SQL_SUCCESS);
  // With MRS=0 the ceiling is 10000, so 20000 is stored as 10000. The call still succeeds, and the
  // one 01S02 record tells the application that its value was changed.
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ROWSET_SIZE, number(20000), 0), SQL_SUCCESS_WITH_INFO);
  std::vector<std::string> records = diagnostics();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], "01S02:[Tabulo][ODBC Test Source driver]SQL_MAX_LENGTH has been set to the maximum size of "
                        "data that can be returned by the database.");
  EXPECT_EQ(connection.stmtDefaults().rowsetSize, 10000u);
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_MAX_LENGTH, number(100), 0), SQL_SUCCESS);
  EXPECT_EQ(connection.stmtDefaults().maxLength, 100u);
  // On a live connection the refusal comes at once. The same attribute set before connecting is
  // accepted and turns into a warning at the logon, as BufferedAttributeThatFailsBecomesAWarning
  // shows.
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_QUERY_TIMEOUT, number(5), 0), SQL_ERROR);
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_USE_BOOKMARKS, number(1), 0), SQL_SUCCESS);
}

TEST_F(Attributes, SwitchingAutocommitOnCommitsTheOpenTransaction) {
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_AUTOCOMMIT, number(SQL_AUTOCOMMIT_OFF), 0), SQL_SUCCESS);
  // Opens the transaction that the switch has to end; autocommit must be off first.
  ASSERT_EQ(connection.startTransactionIfNecessary(), kQeSuccess);
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_AUTOCOMMIT, number(SQL_AUTOCOMMIT_ON), 0), SQL_SUCCESS_WITH_INFO);
  // Exactly one transaction end, and a commit rather than a rollback: the work done so far is
  // kept, and the warning tells the caller about it.
  EXPECT_EQ(connection.ends, 1);
  EXPECT_EQ(connection.lastCompletion, SQL_COMMIT);
  EXPECT_FALSE(connection.hasFlag(kFlagTransactionOpen));
  ASSERT_EQ(diagnostics().size(), 1u);
  EXPECT_NE(diagnostics()[0].find("01000:"), std::string::npos);
  EXPECT_NE(diagnostics()[0].find("was committed before changing the AutoCommit"), std::string::npos);
}

TEST_F(Attributes, IsolationMustBeOfferedAndNotInsideATransaction) {
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  EXPECT_EQ(connection.txnIsolation(), static_cast<uint32_t>(SQL_TXN_READ_COMMITTED));
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_TXN_ISOLATION, number(SQL_TXN_SERIALIZABLE), 0), SQL_SUCCESS);
  EXPECT_EQ(connection.txnIsolation(), static_cast<uint32_t>(SQL_TXN_SERIALIZABLE));
  // The test source does not offer this level, so the answer is HYC00 even though no transaction
  // is open.
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_TXN_ISOLATION, number(SQL_TXN_READ_UNCOMMITTED), 0), SQL_ERROR);
  EXPECT_TRUE(hasState("HYC00"));
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_AUTOCOMMIT, number(SQL_AUTOCOMMIT_OFF), 0), SQL_SUCCESS);
  ASSERT_EQ(connection.startTransactionIfNecessary(), kQeSuccess);
  // READ COMMITTED was the level in force right after the connect, so the level is not the
  // obstacle. HY011 comes from the open transaction alone.
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_TXN_ISOLATION, number(SQL_TXN_READ_COMMITTED), 0), SQL_ERROR);
  EXPECT_TRUE(hasState("HY011"));
}

TEST_F(Attributes, BufferedAttributeThatFailsBecomesAWarning) {
  // Without a connection the attribute cannot be judged yet, so it is buffered and the refusal
  // shows up at the logon.
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_QUERY_TIMEOUT, number(5), 0), SQL_SUCCESS);
  // A buffered attribute that fails does not undo the logon. The connection stays usable and
  // carries two records: IM006 for the failed setting as such and HYC00 for its cause.
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS_WITH_INFO);
  EXPECT_TRUE(connection.isConnected());
  EXPECT_TRUE(hasState("IM006"));
  EXPECT_TRUE(hasState("HYC00"));
  ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
  EXPECT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);  // dropped from the buffer
}

TEST_F(Attributes, TextAttributesAndTheirLengths) {
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  // For a text attribute -5 is neither a byte count nor SQL_NTS, which is -3, so it is refused
  // with HY090.
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_TRANSLATE_LIB, const_cast<char*>("x"), -5), SQL_ERROR);
  EXPECT_TRUE(hasState("HY090"));
  // An empty name is valid. It reads back as an empty text of length 0, replacing both the "junk"
  // and the -1 set below.
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_TRANSLATE_LIB, const_cast<char*>(""), SQL_NTS), SQL_SUCCESS);
  char name[8] = "junk";
  SQLINTEGER length = -1;
  EXPECT_EQ(connection.SQLGetConnectAttrA(SQL_ATTR_TRANSLATE_LIB, name, sizeof name, &length), SQL_SUCCESS);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(length, 0);
  SQLUINTEGER modify = 9;
  ASSERT_EQ(connection.SQLGetConnectAttrA(1043, &modify, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(modify, 1u);
}

TEST_F(Attributes, GetFunctionsBitmap) {
  SQLUSMALLINT bits[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {0};
  ASSERT_EQ(connection.SQLGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS, bits), SQL_SUCCESS);
  // The bitmap has 250 words of 16 bits, which makes 4000 functions. Before a connection exists
  // each of them is reported as present.
  for (int f = 0; f < 4000; ++f) ASSERT_TRUE(SQL_FUNC_EXISTS(bits, f)) << f;
  // After connecting with WA=1024, SQLExtendedFetch is reported as missing. The same answer must
  // come from the bitmap, the single query and the older array, while SQLFetch stays available.
  ASSERT_EQ(driverConnect("DSN=Sales;WA=1024"), SQL_SUCCESS);
  ASSERT_EQ(connection.SQLGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS, bits), SQL_SUCCESS);
  EXPECT_FALSE(SQL_FUNC_EXISTS(bits, SQL_API_SQLEXTENDEDFETCH));
  EXPECT_TRUE(SQL_FUNC_EXISTS(bits, SQL_API_SQLFETCH));
  SQLUSMALLINT one = 9;
  ASSERT_EQ(connection.SQLGetFunctions(SQL_API_SQLEXTENDEDFETCH, &one), SQL_SUCCESS);
  EXPECT_EQ(one, SQL_FALSE);
  // The older form uses one array element per function number instead of one bit, so it is indexed
  // directly and ends at 99.
  SQLUSMALLINT all[100] = {0};
  ASSERT_EQ(connection.SQLGetFunctions(SQL_API_ALL_FUNCTIONS, all), SQL_SUCCESS);
  EXPECT_EQ(all[SQL_API_SQLFETCH], SQL_TRUE);
  EXPECT_EQ(all[SQL_API_SQLEXTENDEDFETCH], SQL_FALSE);
  // A null result pointer is accepted and the call still succeeds.
  EXPECT_EQ(connection.SQLGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS, nullptr), SQL_SUCCESS);
}

TEST_F(Attributes, StatementAttributesAConnectionMaySet) {
  // MRS=50 becomes the limit of both rowset attributes in the table below.
  ASSERT_EQ(driverConnect("DSN=Sales;MRS=50"), SQL_SUCCESS);
  struct Case {
    SQLINTEGER attribute;
    bool settable;
    SQLULEN limit;
  } cases[] = {
      {SQL_QUERY_TIMEOUT, false, 0},  {SQL_MAX_ROWS, true, 0},       {SQL_MAX_LENGTH, true, 65536},
      {SQL_ASYNC_ENABLE, false, 0},   {SQL_ROWSET_SIZE, true, 50},   {SQL_ATTR_ROW_ARRAY_SIZE, true, 50},
      {SQL_SIMULATE_CURSOR, false, 0}, {SQL_USE_BOOKMARKS, true, 0}, {SQL_ATTR_PARAMSET_SIZE, true, 65535},
      {SQL_CURSOR_TYPE, true, 0},     {SQL_ATTR_METADATA_ID, true, 0}, {SQL_ATTR_CURSOR_SCROLLABLE, false, 0},
  };
  for (const Case& c : cases) {
    // No case expects 99, so a limit that was not written would show. An expected 0 occurs for
    // refused attributes and for settable ones alike, so callers must look at the result and not
    // at the limit to learn whether an attribute can be set.
    SQLULEN limit = 99;
    EXPECT_EQ(connection.getStmtCanDo(c.attribute, limit), c.settable) << c.attribute;
    EXPECT_EQ(limit, c.limit) << c.attribute;
  }
}
