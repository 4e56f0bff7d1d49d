// Connecting: where each key's value comes from, the base layer's keys, the
// connect paths and their output string, disconnecting and resetting.
#include <string>

#include "logon_fixture.h"

using Connect = LogonFixture;

TEST_F(Connect, KeyLookupOrderShortLongProfileDefault) {
  BaseConnection& base = connection;
  // Naming the source directly lets the lookup be tested without a connect.
  base.setDataSourceName("Sales");
  // The cases run down the order of precedence. The short key wins over the long one (7, not 8),
  // quotes are removed, and an empty value counts as found, so it hides the profile. Only a
  // missing key falls through to the profile's 40. DRIVER without DSN skips the profile and ends
  // at the default of 100.
  struct Case {
    const char* connectString;
    const char* expected;
    int source;
  } cases[] = {
      {"FCS=7;FetchChunkSize=8", "7", kFromConnectString},
      {"FetchChunkSize=8", "8", kFromConnectString},
      {"FCS='9'", "9", kFromConnectString},
      {"FCS=", "", kFromConnectString},
      {"OTHER=1", "40", kFromProfile},
      {"DRIVER={Test Driver}", "100", kFromDefault},
  };
  for (const Case& c : cases) {
    QeValueParser parser(';');
    ASSERT_EQ(parser.parse(c.connectString, SQL_NTS), kQeSuccess);
    std::unique_ptr<std::string> value;
    int source = -1;
    ASSERT_EQ(connection.getConnectionValue(&parser, "FCS", "FetchChunkSize", "100", value, source), kQeSuccess);
    ASSERT_NE(value, nullptr) << c.connectString;
    EXPECT_EQ(*value, c.expected) << c.connectString;
    EXPECT_EQ(source, c.source) << c.connectString;
  }
  std::unique_ptr<std::string> value;
  int source = -1;
  // A key found nowhere and without a default is no failure: the call succeeds with a null value
  // and kNotFound, so callers must test the pointer before using it.
  EXPECT_EQ(connection.getConnectionValue(nullptr, "", "Nothing", nullptr, value, source), kQeSuccess);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(source, kNotFound);
  // This overload takes a key number in place of the two names. The profile's 40 still beats the
  // default of 5.
  EXPECT_EQ(connection.getConnectionValue(nullptr, kKeyChunk, "5", value, source), kQeSuccess);
  EXPECT_EQ(*value, "40");
  // An unknown key number fails, unlike an unknown key name.
  EXPECT_EQ(connection.getConnectionValue(nullptr, 999, "5", value, source), kQeFailure);
}

TEST_F(Connect, ServerWithoutSectionConnectsAsDefault) {
  // The profile has no section for this name, and the connection takes the name of the source it
  // really uses.
  SQLRETURN rc = connection.SQLConnectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("Nowhere")), SQL_NTS, nullptr, 0,
                                        nullptr, 0);
  EXPECT_EQ(rc, SQL_SUCCESS);
  EXPECT_TRUE(connection.isConnected());
  EXPECT_EQ(connection.dataSourceName(), "Default");
  EXPECT_EQ(connection.dbmsName(), "Test Source");
}

TEST_F(Connect, ConnectReadsTheProfileAndKeepsCredentialsForTheLogon) {
  // Counted and terminated texts are mixed here. The password length of 6 cuts "secretXX" to
  // "secret", although the terminator comes later.
  SQLRETURN rc = connection.SQLConnectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("Sales")), 5,
                                        reinterpret_cast<SQLCHAR*>(const_cast<char*>("ann")), SQL_NTS,
                                        reinterpret_cast<SQLCHAR*>(const_cast<char*>("secretXX")), 6);
  ASSERT_EQ(rc, SQL_SUCCESS);
  EXPECT_EQ(connection.database, "ledger");
  EXPECT_EQ(connection.passwordSeen, "secret");
  ASSERT_NE(connection.userId(), nullptr);
  EXPECT_EQ(*connection.userId(), "ann");
}

TEST_F(Connect, DriverWithoutDsnReadsNoProfile) {
  profile.sources["Default"]["Driver"] = "Test Driver";
  profile.sources["Default"]["WorkArounds"] = "2048";
  // DRIVER without DSN must not fall back to the Default section. If it did, the work-around value
  // 2048 set above would show up here instead of 0.
  ASSERT_EQ(driverConnect("DRIVER={Test Driver};DB=x"), SQL_SUCCESS);
  EXPECT_EQ(connection.workArounds(), 0u);
  EXPECT_EQ(connection.dataSourceName(), "");
}

TEST_F(Connect, NumberKeys) {
  // The refused values are one that is not a number, a negative one, and 4294967296, which is 2^32
  // and so one more than 32 bits can hold.
  struct Case {
    const char* connectString;
    SQLRETURN result;
  } cases[] = {{"DSN=Sales;WA=abc", SQL_ERROR}, {"DSN=Sales;DLDBL=-4", SQL_ERROR}, {"DSN=Sales;MRS=4294967296", SQL_ERROR},
               {"DSN=Sales;DLDBL=4;MRS=0", SQL_SUCCESS}};
  for (const Case& c : cases) {
    EXPECT_EQ(driverConnect(c.connectString), c.result) << c.connectString;
    // After a refused value the connection must be unconnected again, since the next case uses the
    // same object.
    EXPECT_EQ(connection.isConnected(), c.result == SQL_SUCCESS) << c.connectString;
  }
  // DLDBL counts in units of 1024 bytes, so 4 gives 4096. MRS=0 selects the ceiling of 10000 rows.
  EXPECT_EQ(connection.longDataBufferSize(), 4096u);
  EXPECT_EQ(connection.maxRowsetSize(), 10000u);
}

TEST_F(Connect, OutputStringNamesTheSourceAndUserButNeverThePassword) {
  std::string out;
  ASSERT_EQ(driverConnect("DSN=Sales;UID=bob;PWD=hunter3", &out), SQL_SUCCESS);
  EXPECT_EQ(out, "DSN=Sales;UID=bob");
  // The second connect needs an unconnected handle.
  ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
  ASSERT_EQ(driverConnect("DSN=Sales;LogonID=ann;Password=hunter2;DB=ledger", &out), SQL_SUCCESS);
  EXPECT_EQ(connection.passwordSeen, "hunter2");
  // LogonID is returned under the short key UID and moves to the end, behind DB. The password is
  // left out under its long name just as it was under PWD.
  EXPECT_EQ(out, "DSN=Sales;DB=ledger;UID=ann");
  EXPECT_EQ(out.find("hunter2"), std::string::npos);
}

TEST_F(Connect, PasswordFromTheProfileIsFlagged) {
  profile.sources["Sales"]["Password"] = "fromfile";
  std::string out;
  ASSERT_EQ(driverConnect("DSN=Sales", &out), SQL_SUCCESS);
  EXPECT_EQ(connection.passwordSeen, "fromfile");
  // The origin of user and password is recorded separately, so a password from the profile does
  // not set the user's flag.
  EXPECT_TRUE(connection.hasFlag(kFlagPasswordFromProfile));
  EXPECT_FALSE(connection.hasFlag(kFlagUserFromProfile));
  EXPECT_EQ(out.find("fromfile"), std::string::npos);
}

TEST_F(Connect, WorkAroundSpellsOutDatabase) {
  std::string out;
  ASSERT_EQ(driverConnect("DSN=Sales;WA=2048;DB=y", &out), SQL_SUCCESS);
  // With this work-around bit the short key DB is written as DATABASE in the output string.
  EXPECT_EQ(out, "DSN=Sales;WA=2048;DATABASE=y");
}

TEST_F(Connect, UnusedAttributesWarnWithTheirKeyOnly) {
  std::string out;
  ASSERT_EQ(driverConnect("DSN=Sales;Pasword=topsecret", &out), SQL_SUCCESS_WITH_INFO);
  std::vector<std::string> records = diagnostics();
  ASSERT_EQ(records.size(), 1u);
  // A misspelt password key is treated like any unknown key, and its value may well be a secret.
  // Comparing the whole record proves that only the key is named.
  EXPECT_EQ(records[0], "01S00:[Tabulo][ODBC Test Source driver]Invalid attribute in connection string: Pasword.");
}

TEST_F(Connect, CancelledPromptReturnsNoData) {
  connection.cancelPrompt = true;
  // Cancelling is not an error: the caller gets SQL_NO_DATA, and the connection is reset once so
  // that nothing of the attempt remains.
  EXPECT_EQ(driverConnect("DSN=Sales"), SQL_NO_DATA);
  EXPECT_FALSE(connection.isConnected());
  EXPECT_EQ(connection.resets, 1);
}

TEST_F(Connect, DriverCompatibilityForbidsPrompts) {
  char out[64];
  SQLSMALLINT length = 0;
  ASSERT_EQ(connection.SQLDriverConnectA(nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>("DSN=Sales;DC=1")),
                                         SQL_NTS, reinterpret_cast<SQLCHAR*>(out), sizeof out, &length,
                                         SQL_DRIVER_COMPLETE),
            SQL_SUCCESS);
  // The caller asked for SQL_DRIVER_COMPLETE, but DC=1 in the connection string turned it into
  // NOPROMPT before the driver acted on it.
  EXPECT_EQ(connection.completionSeen, SQL_DRIVER_NOPROMPT);
}

TEST_F(Connect, SharedHolderBitsMakeConnectAndDisconnectDoNothing) {
  ASSERT_EQ(driverConnect("DSN=Sales;WA=4096"), SQL_SUCCESS);
  int logons = connection.logons;
  std::string out;
  // With WA=4096 on a live connection a further connect logs on to nothing. It succeeds and
  // returns the given string as the output.
  EXPECT_EQ(driverConnect("DSN=Other", &out), SQL_SUCCESS);
  EXPECT_EQ(out, "DSN=Other");
  EXPECT_EQ(connection.logons, logons);
  // Disconnect likewise reports success and leaves the connection open, so callers cannot take its
  // result as proof that the link is gone.
  EXPECT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
  EXPECT_TRUE(connection.isConnected());
}

TEST_F(Connect, DisconnectInsideATransactionFails) {
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_SUCCESS);
  ASSERT_EQ(connection.startTransactionIfNecessary(), kQeSuccess);
  // The open transaction blocks the disconnect with 25000 and the connection stays up. Ending the
  // transaction first, here by a rollback, lets the same call succeed.
  EXPECT_EQ(connection.SQLDisconnect(), SQL_ERROR);
  EXPECT_TRUE(hasState("25000"));
  EXPECT_TRUE(connection.isConnected());
  ASSERT_EQ(connection.SQLTransact(SQL_ROLLBACK), SQL_SUCCESS);
  EXPECT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
  EXPECT_FALSE(connection.isConnected());
  EXPECT_EQ(connection.dataSourceName(), "");
  // OFF was set while connected, so the disconnect puts autocommit back to on.
  EXPECT_EQ(connection.autocommit(), static_cast<uint32_t>(SQL_AUTOCOMMIT_ON));
}

TEST_F(Connect, FailedLogonResetsTheConnection) {
  connection.refuseLogon = true;
  // User and source name are cleared after a refused logon, but the 28000 record has to survive
  // that reset, or the caller could not learn the reason.
  EXPECT_EQ(driverConnect("DSN=Sales;UID=ann"), SQL_ERROR);
  EXPECT_TRUE(hasState("28000"));
  EXPECT_FALSE(connection.isConnected());
  EXPECT_EQ(connection.userId(), nullptr);
  EXPECT_EQ(connection.dataSourceName(), "");
}

TEST_F(Connect, TranslationLibraryWithoutItsEntriesFailsTheConnect) {
#ifdef _WIN32
  // This library exists on the platform but lacks the ODBC translation entry points, so finding
  // the file is not enough. The connect fails, and no library may remain attached afterwards.
  profile.sources["Sales"]["TranslationDLL"] = "kernel32.dll";
#else
  profile.sources["Sales"]["TranslationDLL"] = "libm.so.6";
#endif
  EXPECT_EQ(driverConnect("DSN=Sales"), SQL_ERROR);
  EXPECT_TRUE(hasState("IM009"));
  EXPECT_FALSE(connection.hasTranslationLibrary());
  // A library that cannot be found gives the same IM009 as one without the entries.
  profile.sources["Sales"]["TranslationDLL"] = "no-such-library-here";
  EXPECT_EQ(driverConnect("DSN=Sales"), SQL_ERROR);
  EXPECT_TRUE(hasState("IM009"));
}

TEST_F(Connect, ThreadKeys) {
  ASSERT_EQ(driverConnect("DSN=Sales;TCA=ThreadPerConnection"), SQL_SUCCESS);
  EXPECT_EQ(connection.threadMode(), kThreadPerConnection);
  EXPECT_TRUE(connection.hasFlag(kFlagApplicationUsingThreads));
  LogonTestConnection second(&env, profile);
  // AUT=0 stops the locking for the second connection. The first one shares its environment and
  // keeps its own, so the setting belongs to the connection.
  ASSERT_EQ(driverConnect("DSN=Sales;AUT=0", nullptr, &second), SQL_SUCCESS);
  EXPECT_FALSE(second.hasFlag(kFlagApplicationUsingThreads));
  EXPECT_TRUE(second.threadLockingStopped());
  EXPECT_FALSE(connection.threadLockingStopped());
}

TEST_F(Connect, NegativeLengthsOtherThanNtsAreRefused) {
  char text[] = {'D', 'S', 'N', '=', 'x'};  // not terminated
  char out[32];
  SQLSMALLINT length = 0;
  // SQL_NTS is -3, and every other negative length must be refused before the text is read:
  // treating it as terminated would run past the end of the array. The three ways to connect are
  // checked in turn.
  EXPECT_EQ(connection.SQLDriverConnectA(nullptr, reinterpret_cast<SQLCHAR*>(text), -2,
                                         reinterpret_cast<SQLCHAR*>(out), sizeof out, &length, SQL_DRIVER_NOPROMPT),
            SQL_ERROR);
  EXPECT_TRUE(hasState("HY090"));
  EXPECT_EQ(connection.SQLConnectA(reinterpret_cast<SQLCHAR*>(text), -7, nullptr, 0, nullptr, 0), SQL_ERROR);
  EXPECT_TRUE(hasState("HY090"));
  EXPECT_EQ(connection.SQLBrowseConnectA(reinterpret_cast<SQLCHAR*>(text), -9, reinterpret_cast<SQLCHAR*>(out),
                                         sizeof out, &length),
            SQL_ERROR);
  EXPECT_TRUE(hasState("HY090"));
  EXPECT_FALSE(connection.isConnected());
  // A counted text needs no terminator.
  EXPECT_EQ(connection.SQLDriverConnectA(nullptr, reinterpret_cast<SQLCHAR*>(text), sizeof text,
                                         reinterpret_cast<SQLCHAR*>(out), sizeof out, &length, SQL_DRIVER_NOPROMPT),
            SQL_SUCCESS);
  // The source x has no section in the profile, so the output names the source used in its place.
  EXPECT_STREQ(out, "DSN=Default");
}
