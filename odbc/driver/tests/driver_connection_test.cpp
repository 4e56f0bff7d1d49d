// The driver's connection: its connect keys and defaults and its answers to
// SQLGetInfo, over a profile held in memory.
#include <gtest/gtest.h>

#include <cstring>

#include "base_env.h"
#include "qvp_connection.h"
#include "memory_profile.h"

namespace {

// Gives each test a fresh environment, in-memory profile and unconnected connection, with one data
// source "Files" that holds nothing but its driver name. Tests add profile values or connection
// string keys on top, so a value they did not set shows a default.
class DriverConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    profile.sources["Files"]["Driver"] = "Tabulo Pro";
    connection.setProfile(&profile);
  }
  // Passes on only the return code; the completed connection string is dropped.
  // SQL_DRIVER_NOPROMPT keeps the call from opening a dialog.
  SQLRETURN connect(const char* text) {
    char out[256];
    SQLSMALLINT length = 0;
    return connection.SQLDriverConnectA(nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS,
                                        reinterpret_cast<SQLCHAR*>(out), sizeof out, &length, SQL_DRIVER_NOPROMPT);
  }

  // Order matters: members are destroyed in reverse, so the connection goes before the environment
  // and the profile whose addresses it was given.
  BaseEnv env{kTabuloDriverNumber};
  MemoryProfile profile;
  QvpConnection connection{&env};
};

}  // namespace

// Connects several times on one connection, disconnecting after each success, so that each round
// shows its settings replacing those of the round before.
TEST_F(DriverConnection, ConnectKeysAndTheirDefaults) {
  ASSERT_EQ(connect("DSN=Files"), SQL_SUCCESS);
  EXPECT_EQ(connection.maxTextLength(), 255u);
  EXPECT_EQ(connection.fetchChunkSize(), 25u);  // the connect key's default, not setup's 100
  EXPECT_EQ(connection.indexEmulationFlags(), 15u);
  EXPECT_FALSE(connection.useRemoteConnection());
  EXPECT_FALSE(connection.allAsText());
  ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);

  // The next string has no FCS, so the 100 expected below can only come from this profile entry.
  profile.sources["Files"]["FetchChunkSize"] = "100";
  // MTL=70000 lies above the largest text length and comes back as 65536, still with plain
  // SQL_SUCCESS and no warning.
  ASSERT_EQ(connect("DSN=Files;MTL=70000;URC=1;SA=127.0.0.1;AAT=1;SFE=1;IEF=3"), SQL_SUCCESS);
  EXPECT_EQ(connection.maxTextLength(), 65536u);
  EXPECT_EQ(connection.fetchChunkSize(), 100u);
  EXPECT_TRUE(connection.useRemoteConnection());
  ASSERT_NE(connection.serverAddress(), nullptr);
  EXPECT_EQ(*connection.serverAddress(), "127.0.0.1");
  EXPECT_TRUE(connection.allAsText());
  EXPECT_TRUE(connection.stripFileExtensions());
  EXPECT_EQ(connection.indexEmulationFlags(), 3u);
  ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);

  ASSERT_EQ(connect("DSN=Files;SA=elsewhere"), SQL_SUCCESS_WITH_INFO);  // SA is read only with URC=1
  EXPECT_EQ(connection.serverAddress(), nullptr);
  ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
  // A value that is not a number fails the connect instead of falling back to the default.
  EXPECT_EQ(connect("DSN=Files;FCS=ten"), SQL_ERROR);
}

TEST_F(DriverConnection, InformationOfTheDriver) {
  ASSERT_EQ(connect("DSN=Files"), SQL_SUCCESS);
  struct Text {
    SQLUSMALLINT type;
    const char* value;
  } texts[] = {{SQL_DBMS_VER, "04.00.0000"}, {SQL_DBMS_NAME, "Tabulo Pro"}, {SQL_IDENTIFIER_QUOTE_CHAR, "`"},
               {SQL_SEARCH_PATTERN_ESCAPE, "~"}, {SQL_CATALOG_NAME, "N"}, {SQL_DATA_SOURCE_NAME, "Files"}};
  // The type number is printed with a failure, since the loop would otherwise not tell which entry
  // was wrong.
  for (const Text& t : texts) {
    char buffer[64] = {0};
    ASSERT_EQ(connection.SQLGetInfoA(t.type, buffer, sizeof buffer, nullptr), SQL_SUCCESS) << t.type;
    EXPECT_STREQ(buffer, t.value) << t.type;
  }
  // Starts at 9 so that the expected 0 proves the call wrote the value.
  SQLUINTEGER createTable = 9;
  ASSERT_EQ(connection.SQLGetInfoA(SQL_CREATE_TABLE, &createTable, 4, nullptr), SQL_SUCCESS);
  EXPECT_EQ(createTable, 0u);
  SQLUSMALLINT columnName = 0;
  ASSERT_EQ(connection.SQLGetInfoA(SQL_MAX_COLUMN_NAME_LEN, &columnName, 2, nullptr), SQL_SUCCESS);
  EXPECT_EQ(columnName, 60);
}

// Browsing takes two calls on the same connection. The first names the data source and gets
// SQL_NEED_DATA with the keys still open, where "*" marks a key as optional. The second supplies
// one of them and completes the connect.
TEST_F(DriverConnection, BrowseOffersTheLevelOneKeys) {
  char out[512] = {0};
  SQLSMALLINT length = 0;
  ASSERT_EQ(connection.SQLBrowseConnectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("DSN=Files")), SQL_NTS,
                                         reinterpret_cast<SQLCHAR*>(out), sizeof out, &length),
            SQL_NEED_DATA);
  EXPECT_STREQ(out, "*URC:UseRemoteConnection=?;*SA:ServerAddress=?;*FOC:FileOpenCache=?;*FCS:FetchChunkSize=?;"
                    "*IS:IntlSort=?;*AAT:AllAsText=?;*AUT:ApplicationUsingThreads=?;");
  ASSERT_EQ(connection.SQLBrowseConnectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("FCS=10")), SQL_NTS,
                                         reinterpret_cast<SQLCHAR*>(out), sizeof out, &length),
            SQL_SUCCESS);
  // The second call sent only FCS=10; the DSN in the result was remembered from the first.
  EXPECT_STREQ(out, "FCS=10;DSN=Files;");
  EXPECT_EQ(connection.fetchChunkSize(), 10u);
  EXPECT_TRUE(connection.isConnected());
}
