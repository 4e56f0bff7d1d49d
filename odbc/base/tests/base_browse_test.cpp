// SQLBrowseConnect, level by level over the test key table: Database (level 1,
// required), FetchChunkSize (level 1, optional), Mode (level 2, a list).
#include "logon_fixture.h"

using Browse = LogonFixture;

TEST_F(Browse, FirstCallAsksForLevelOneWithoutConnecting) {
  std::string out;
  // In the browse string a leading asterisk marks an optional key: Database must be answered,
  // FetchChunkSize may be left out. With no DSN given, the source becomes "Default".
  EXPECT_EQ(browse("", out), SQL_NEED_DATA);
  EXPECT_EQ(out, "DB:Database=?;*FCS:FetchChunkSize=?;");
  EXPECT_EQ(connection.logons, 0);
  EXPECT_EQ(connection.dataSourceName(), "Default");
}

TEST_F(Browse, LevelsUntilConnected) {
  std::string out;
  ASSERT_EQ(browse("DSN=Sales", out), SQL_NEED_DATA);
  // Database completes level 1 although FetchChunkSize was skipped, so the logon happens in this
  // call and the next level is requested. The unknown key Extra does not stop the browse.
  ASSERT_EQ(browse("DB=ledger;Extra=1", out), SQL_NEED_DATA);
  EXPECT_EQ(out, "*MD:Mode={Fast,Slow};");
  EXPECT_EQ(connection.logons, 1);
  EXPECT_EQ(connection.database, "ledger");
  ASSERT_EQ(browse("Mode=Slow", out), SQL_SUCCESS);
  // The final string gathers the answers of all three calls. Mode was answered by its long name
  // but comes back under its short key MD, and DSN moves to the end.
  EXPECT_EQ(out, "DB=ledger;Extra=1;MD=Slow;DSN=Sales;");
  EXPECT_TRUE(connection.isConnected());
  EXPECT_TRUE(connection.hasFlag(kFlagNoBrowse));
  EXPECT_EQ(connection.dbmsName(), "Test Source");
}

TEST_F(Browse, ChangedAnswerRepeatsTheRequestWithAWarning) {
  std::string out;
  ASSERT_EQ(browse("DSN=Sales;DB=ledger", out), SQL_NEED_DATA);
  ASSERT_EQ(out, "*MD:Mode={Fast,Slow};");
  // The database was already used for the logon at level 1. The new value therefore causes no
  // second logon, and the caller gets the pending request again with 01S00.
  EXPECT_EQ(browse("Database=other", out), SQL_NEED_DATA);
  EXPECT_EQ(out, "*MD:Mode={Fast,Slow};");
  EXPECT_TRUE(hasState("01S00"));
  EXPECT_EQ(connection.logons, 1);
}

TEST_F(Browse, RefusedLogonKeepsTheLevelAndWarns) {
  connection.refuseLogon = true;
  std::string out;
  // A refused logon does not end the browse: level 1 is asked again, and the reason is found in
  // the 28000 record.
  ASSERT_EQ(browse("DSN=Sales;DB=ledger", out), SQL_NEED_DATA);
  EXPECT_EQ(out, "DB:Database=?;*FCS:FetchChunkSize=?;");
  EXPECT_EQ(connection.browseLevel(), 0);
  std::vector<std::string> records = diagnostics();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].substr(0, 6), "28000:");
  connection.refuseLogon = false;
  // DSN need not be repeated, because the source from the first call is still in force.
  ASSERT_EQ(browse("DB=ledger", out), SQL_NEED_DATA);
  EXPECT_EQ(out, "*MD:Mode={Fast,Slow};");
}

TEST_F(Browse, AutocommitSetBeforeBrowsingIsApplied) {
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_SUCCESS);
  std::string out;
  // The buffered autocommit value has to be applied on the browse path too, where the connection
  // is completed over several calls.
  ASSERT_EQ(browse("DSN=Sales;DB=ledger", out), SQL_NEED_DATA);
  ASSERT_EQ(browse("MD=Fast", out), SQL_SUCCESS);
  EXPECT_EQ(connection.autocommit(), static_cast<uint32_t>(SQL_AUTOCOMMIT_OFF));
  EXPECT_EQ(connection.txnIsolation(), static_cast<uint32_t>(SQL_TXN_READ_COMMITTED));
}

TEST_F(Browse, BadKeyValueEndsTheBrowse) {
  std::string out;
  // Unlike a refused logon, a value that is not a number cannot be retried: the call returns an
  // error and the browse is over.
  EXPECT_EQ(browse("DSN=Sales;WA=x", out), SQL_ERROR);
  EXPECT_FALSE(connection.isConnected());
  EXPECT_TRUE(connection.hasFlag(kFlagNoBrowse));
}

class PasswordBrowseConnection : public LogonTestConnection {
 public:
  PasswordBrowseConnection(BaseEnv* env, MemoryProfile& profile, bool required) : LogonTestConnection(env, profile) {
    // Set in the constructor so that the prompt is in place before the first browse call. The
    // password then appears among the level 1 keys, and `required` decides whether it carries the
    // asterisk.
    setPasswordPrompt(true, required, 1);
  }
};

TEST_F(Browse, PasswordIsOfferedAndNeverReturned) {
  for (bool required : {false, true}) {
    // Each round needs a new connection, because the previous one ends up connected.
    PasswordBrowseConnection c(&env, profile, required);
    char out[256] = {0};
    SQLSMALLINT length = 0;
    ASSERT_EQ(c.SQLBrowseConnectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("DSN=Sales")), SQL_NTS,
                                  reinterpret_cast<SQLCHAR*>(out), sizeof out, &length),
              SQL_NEED_DATA);
    EXPECT_STREQ(out, required ? "DB:Database=?;*FCS:FetchChunkSize=?;PWD:Password=?;"
                               : "DB:Database=?;*FCS:FetchChunkSize=?;*PWD:Password=?;");
    ASSERT_EQ(c.SQLBrowseConnectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("DB=x;Password=opensesame")), SQL_NTS,
                                  reinterpret_cast<SQLCHAR*>(out), sizeof out, &length),
              SQL_NEED_DATA);
    // The password must reach the logon, yet the final string below lists DB, MD and DSN without
    // any trace of it.
    EXPECT_EQ(c.passwordSeen, "opensesame");
    ASSERT_EQ(c.SQLBrowseConnectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("MD=Fast")), SQL_NTS,
                                  reinterpret_cast<SQLCHAR*>(out), sizeof out, &length),
              SQL_SUCCESS);
    EXPECT_STREQ(out, "DB=x;MD=Fast;DSN=Sales;");
  }
}
