// The engine connection: its connect keys, the user's language, the
// engine's SQLGetInfo answers, the current catalog, and table names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base_env.h"
#include "memory_table.h"

// Checks what the engine's connection makes of its connect text and its state: options and paths,
// information answers, table names, escape texts and the cache of open tables. Each test gets a
// new environment and connection, entered as if a driver connect call were running, and calls the
// connection's methods directly. Within a test, many expectations depend on what earlier lines
// set, so their order matters. Diagnostics are read through lastMessage as "SQLSTATE number", or
// "none" when nothing is queued, and reading one takes it off the list.
class ConnectionTest : public ::testing::Test {
 protected:
  ConnectionTest() : env_(kTabuloDriverNumber), connection_(&env_) {
    connection_.standardEntrance(SQL_API_SQLDRIVERCONNECT);
  }
  // Closes the entrance made in the constructor; the two calls form a pair around the whole test
  // body.
  ~ConnectionTest() override { connection_.standardExit(SQL_SUCCESS); }

  // Only reads the options out of the text. A test may call it several times on one connection to
  // see how a later text changes the settings.
  QeStatus connect(const char* text) {
    QeValueParser parser;
    parser.parse(text, SQL_NTS);
    return connection_.getConnectOptions(&parser);
  }
  std::string lastMessage() { return takeStateAndMessage(connection_); }

  // Declared before the connection, which keeps its address: members are built in this order and
  // destroyed in reverse, so the environment outlives the connection.
  BaseEnv env_;
  MemoryConnection connection_;
};

TEST_F(ConnectionTest, DefaultsOfTheEngine) {
  ASSERT_EQ(connect(""), kQeSuccess);
  EXPECT_EQ(connection_.databasePath(), std::filesystem::current_path().string());
  EXPECT_EQ(connection_.openCacheSize(), 0);
  EXPECT_EQ(connection_.cacheSize(), 4);
  EXPECT_EQ(connection_.maxBlobCompareSize(), 512u);
  EXPECT_EQ(connection_.maxBlobSortSize(), 512u);
  EXPECT_TRUE(connection_.hasOption(kOptionDeferQueryEvaluation));
  EXPECT_TRUE(connection_.hasOption(kOptionCompareTablesByPath));
  EXPECT_TRUE(connection_.hasOption(kOptionLockBefore));
  EXPECT_TRUE(connection_.hasOption(kOptionAutocommit));
  EXPECT_FALSE(connection_.hasOption(kOptionInternationalSort));
  EXPECT_FALSE(connection_.hasOption(kOptionUltraSafeCommit));
  EXPECT_EQ(connection_.options2(), 0u);
}

TEST_F(ConnectionTest, KeysByShortOrLongName) {
  // Short and long key names are mixed on purpose, and one long name is in lower case, since case
  // does not count.
  ASSERT_EQ(connect("FOC=3;deferqueryevaluation=0;CSZ=256;USF=1;HideComplexIndexes=1;MBCS=100;MaxBlobSortSize=64"),
            kQeSuccess);
  EXPECT_EQ(connection_.openCacheSize(), 3);
  EXPECT_FALSE(connection_.hasOption(kOptionDeferQueryEvaluation));
  EXPECT_EQ(connection_.cacheSize(), 4);  // 256 counts in 64ths
  EXPECT_TRUE(connection_.hasOption(kOptionUltraSafeCommit));
  EXPECT_EQ(connection_.options2(), kOption2HideComplexIndexes);
  EXPECT_EQ(connection_.maxBlobCompareSize(), 100u);
  EXPECT_EQ(connection_.maxBlobSortSize(), 64u);
  // 63 is taken as it stands, where 256 above was divided by 64 to give 4.
  ASSERT_EQ(connect("CacheSize=63"), kQeSuccess);
  EXPECT_EQ(connection_.cacheSize(), 63);
  EXPECT_EQ(connect("FOC=many"), kQeFailure);
  EXPECT_EQ(lastMessage(), "HY000 0");
  // 99999999999 does not fit in 32 bits, whose largest unsigned value is 4294967295.
  EXPECT_EQ(connect("MBCS=99999999999"), kQeFailure);
  lastMessage();
}

TEST_F(ConnectionTest, DatabasePathFallsBackToDataDirectoryThenTheCurrentFolder) {
  std::string folder = testing::TempDir();
  // A database key that is present but empty counts as not given, so the data directory is used.
  ASSERT_EQ(connect(("DB=;DD=" + folder).c_str()), kQeSuccess);
  EXPECT_EQ(connection_.databasePath(), folder);
  ASSERT_EQ(connect(("Database=x;DD=" + folder).c_str()), kQeSuccess);
  EXPECT_EQ(connection_.databasePath(), "x");  // not checked without ValidateDB
  // With the check switched on, an existing folder passes; the same switch makes the missing
  // folder below fail with 3813.
  ASSERT_EQ(connect(("VDB=1;DB=" + folder).c_str()), kQeSuccess);
  EXPECT_TRUE(std::filesystem::is_directory(connection_.databasePath()));
  EXPECT_EQ(connect("VDB=1;DB=/no/such/folder/anywhere"), kQeFailure);
  EXPECT_EQ(lastMessage(), "HY000 3813");
}

TEST_F(ConnectionTest, LanguageAndInternationalSort) {
  // A language other than English turns the international sort on by default, without any key in
  // the connect text.
  connection_.language = "deu";
  ASSERT_EQ(connect(""), kQeSuccess);
  EXPECT_TRUE(connection_.hasOption(kOptionInternationalSort));
  EXPECT_TRUE(connection_.hasOption(kOptionLanguageNotEnglish));
  // The key overrides the sort alone; the flag for the language stays as the language set it.
  ASSERT_EQ(connect("IS=0"), kQeSuccess);
  EXPECT_FALSE(connection_.hasOption(kOptionInternationalSort));
  EXPECT_TRUE(connection_.hasOption(kOptionLanguageNotEnglish));
  // The second argument names the options to clear. The flag set by "deu" is removed by hand, so
  // the last check shows that connecting with an English language does not set it again.
  connection_.setOptions(0, kOptionLanguageNotEnglish);
  connection_.language = "ENU";
  ASSERT_EQ(connect("IntlSort=1"), kQeSuccess);
  EXPECT_TRUE(connection_.hasOption(kOptionInternationalSort));
  EXPECT_FALSE(connection_.hasOption(kOptionLanguageNotEnglish));
}

TEST_F(ConnectionTest, SystemLocaleNamesTheLanguage) {
  FlatConnection& engine = connection_;
  // The qualified name switches off virtual dispatch, so the engine's own answer is tested even if
  // the derived connection has one of its own.
  std::string language = engine.FlatConnection::windowsLanguage();
  ASSERT_GE(language.size(), 2u);
#ifndef _WIN32
  const char* all = std::getenv("LC_ALL");
  // The text is copied before setenv runs, because setenv may invalidate what getenv returned.
  // Afterwards the old pointer only tells whether the variable was set at all.
  std::string saved = all != nullptr ? all : "";
  setenv("LC_ALL", "fr_FR.UTF-8", 1);
  EXPECT_EQ(engine.FlatConnection::windowsLanguage().substr(0, 2), "fr");
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(engine.FlatConnection::windowsLanguage(), "eng");
  // Puts the variable back, or removes it if it was not there, so that later tests in the process
  // see the same locale.
  if (all != nullptr) setenv("LC_ALL", saved.c_str(), 1);
  else unsetenv("LC_ALL");
#endif
}

TEST_F(ConnectionTest, OemCharsetOnlyWarns) {
  // The connect succeeds and leaves a warning of class 01; the second connect shows that the other
  // character set queues nothing.
  ASSERT_EQ(connect("CS=OEM"), kQeSuccess);
  EXPECT_EQ(lastMessage(), "01000 4048");
  ASSERT_EQ(connect("Charset=windows"), kQeSuccess);
  EXPECT_EQ(lastMessage(), "none");
}

TEST_F(ConnectionTest, EngineInformationAnswers) {
  BaseInfoValue value;
  ASSERT_EQ(connection_.getInfo(SQL_IDENTIFIER_QUOTE_CHAR, value), kQeSuccess);
  EXPECT_EQ(value.text, "`");
  ASSERT_EQ(connection_.getInfo(SQL_SEARCH_PATTERN_ESCAPE, value), kQeSuccess);
  EXPECT_EQ(value.text, "\\");  // the driver's table comes first
  ASSERT_EQ(connection_.getInfo(SQL_MAX_TABLE_NAME_LEN, value), kQeSuccess);
  EXPECT_EQ(value.number, 128u);  // then the engine's
  ASSERT_EQ(connection_.getInfo(SQL_MAX_IDENTIFIER_LEN, value), kQeSuccess);
  EXPECT_EQ(value.number, 128u);
  // No change options are set yet, so positioned statements answer 0. Once update, delete and
  // insert are switched on below, the same question gives 7, the three lowest bits.
  ASSERT_EQ(connection_.getAskedForInfo(SQL_POSITIONED_STATEMENTS, value), kQeSuccess);
  EXPECT_EQ(value.number, 0u);
  ASSERT_EQ(connection_.getAskedForInfo(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, value), kQeSuccess);
  EXPECT_EQ(value.number, 1u);
  connection_.setOptions(kOptionUpdate | kOptionDelete | kOptionInsert);
  ASSERT_EQ(connection_.getAskedForInfo(SQL_POSITIONED_STATEMENTS, value), kQeSuccess);
  EXPECT_EQ(value.number, 7u);
  ASSERT_EQ(connection_.getAskedForInfo(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, value), kQeSuccess);
  // The parts share no bit, so adding them equals combining them with OR: 0x1E001 in all.
  EXPECT_EQ(value.number, 0x10001u + 0xA000u + 0x4000u);
  ASSERT_EQ(connection_.getAskedForInfo(SQL_KEYSET_CURSOR_ATTRIBUTES2, value), kQeSuccess);
  EXPECT_EQ(value.number, 0x893u + 0x20u);
  ASSERT_EQ(connection_.getAskedForInfo(1025, value), kQeSuccess);
  EXPECT_EQ(value.number, 0x58000000u + 0x20000000u + 0x80000000u);
}

TEST_F(ConnectionTest, CurrentCatalogIsTheDatabasePath) {
  const char* path = "C:\\somewhere\\else";
  ASSERT_EQ(connection_.setConnectOption(SQL_ATTR_CURRENT_CATALOG, const_cast<char*>(path), SQL_NTS), kQeSuccess);
  // Seven characters and the terminating zero fit, which cuts the 17-character path after
  // "C:\some". The call still succeeds, reports the full length and queues 01004.
  char buffer[8];
  SQLINTEGER length = 0;
  ASSERT_EQ(connection_.getConnectOption(SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer, &length), kQeSuccess);
  EXPECT_EQ(length, 17);
  EXPECT_STREQ(buffer, "C:\\some");
  EXPECT_EQ(lastMessage(), "01004 0");
  // Starts from a value other than 0, so that the 0 below proves the answer was written.
  uint32_t answer = 9;
  ASSERT_EQ(connection_.getConnectOption(1044, &answer, 4, &length), kQeSuccess);
  EXPECT_EQ(answer, 0u);
}

TEST_F(ConnectionTest, TableNames) {
  std::string qualifier, owner, name;
  // Goes in as the place to start reading and comes back just behind the name: three characters of
  // "C:\" and six of "people" make 9, the blank before "rest". It has to be reset before each new
  // text.
  size_t position = 0;
  ASSERT_EQ(connection_.parseTableName("C:\\people rest", &position, &qualifier, &owner, &name), kQeSuccess);
  // A drive's root keeps its backslash, while the folder "data" below loses the separator.
  EXPECT_EQ(qualifier, "C:\\");
  EXPECT_EQ(name, "people");
  EXPECT_EQ(position, 9u);
  position = 0;
  ASSERT_EQ(connection_.parseTableName("data\\people", &position, &qualifier, &owner, &name), kQeSuccess);
  EXPECT_EQ(qualifier, "data");
  EXPECT_EQ(name, "people");
  position = 0;
  ASSERT_EQ(connection_.parseTableName("people,", &position, &qualifier, &owner, &name), kQeSuccess);
  EXPECT_EQ(qualifier, "");
  EXPECT_EQ(name, "people");
  position = 0;
  EXPECT_EQ(connection_.parseTableName("   ", &position, &qualifier, &owner, &name), kQeFailure);
  EXPECT_EQ(lastMessage(), "42000 3909");
  // Needed for the next name. Between backquotes blanks belong to the name, and a doubled
  // backquote stands for one.
  connection_.setOptions(kOptionBackquotedNames);
  position = 0;
  ASSERT_EQ(connection_.parseTableName("`my ``odd`` table`", &position, &qualifier, &owner, &name), kQeSuccess);
  EXPECT_EQ(name, "my `odd` table");
}

TEST_F(ConnectionTest, FullPathsAndTheFileExtension) {
  connection_.setDatabaseName("C:\\data");
  std::string path;
  // A bare name is placed in the database folder and given the extension. The full path below
  // ignores that folder and only has its extension put into lower case, and a foreign extension is
  // refused.
  ASSERT_EQ(connection_.getTableFullPath("people", &path), kQeSuccess);
  EXPECT_EQ(path, "C:\\data\\people.tab");
  ASSERT_EQ(connection_.getTableFullPath("D:\\x\\people.TAB", &path), kQeSuccess);
  EXPECT_EQ(path, "D:\\x\\people.tab");
  EXPECT_EQ(connection_.getTableFullPath("people.csv", &path), kQeFailure);
  EXPECT_EQ(lastMessage(), "42000 4017");
}

TEST_F(ConnectionTest, DisconnectClosesEveryTable) {
  connection_.tables["t"].fieldNames = {"a"};
  connection_.tables["t"].fieldTypes = {&kTextType};
  QeValueParser parser;
  // Room for open tables in the cache keeps the table's shared description after its only cursor
  // is gone, which the check after the delete relies on.
  parser.parse("FOC=5", SQL_NTS);
  ASSERT_EQ(connection_.getConnectOptions(&parser), kQeSuccess);
  FlatCursor* cursor = nullptr;
  ASSERT_EQ(connection_.openCursor(&cursor, nullptr, nullptr, "t", nullptr, 0), kQeSuccess);
  // The cursor belongs to the caller and must be gone before the connection closes its tables.
  delete cursor;
  EXPECT_NE(connection_.sharedTables(), nullptr);  // kept in the cache
  ASSERT_EQ(connection_.setToAllocatedState(), kQeSuccess);
  EXPECT_EQ(connection_.sharedTables(), nullptr);
}

TEST_F(ConnectionTest, EngineMessagesComeFromTheEngine) {
  char text[512];
  connection_.getDriverResourceStr(3946, text);
  EXPECT_STREQ(text, "Stack overflow in expression evaluator.  Query aborted!");
  connection_.getDriverResourceStr(kDriverNameString, text);
  EXPECT_STREQ(text, "Memory");
}

TEST_F(ConnectionTest, EscapesBecomeTheEnginesOwnText) {
  // Returns the expanded text, or the diagnostic of a refusal. The function number matters only
  // for kind 3, the scalar functions; the other kinds pass 0.
  auto expand = [&](int kind, int function, const char* body) {
    std::string out;
    if (connection_.expandNativeEscape(kind, function, body, std::strlen(body), &out) != kQeSuccess)
      return "error " + lastMessage();
    return out;
  };
  EXPECT_EQ(expand(1, 0, "1999-12-31"), "{12/31/1999}");
  EXPECT_EQ(expand(2, 0, "1999-12-31 10:20:30.5"), "{12/31/1999}");  // no TIMESTAMP type: the date alone
  // A timestamp can fall back to its date, but a time has nothing to fall back to, so it is
  // refused until a TIME type is listed.
  EXPECT_EQ(expand(0, 0, "10:20:30"), "error 42000 6022");
  connection_.typeInfo = {{"TIMESTAMP", SQL_TYPE_TIMESTAMP, 0}, {"TIME", SQL_TYPE_TIME, 0}};
  // With the type listed the time of day is kept, but the fraction .5 is dropped.
  EXPECT_EQ(expand(2, 0, "1999-12-31 10:20:30.5"), "{12/31/1999 10:20:30}");
  EXPECT_EQ(expand(0, 0, "10:20:30"), "{10:20:30}");
  EXPECT_EQ(expand(3, 18, "(name)"), "UPPER(name)");
  EXPECT_EQ(expand(3, 17, "(name, 2, 3)"), "SUBSTR(name, 2, 3)");
  // The comma inside the quotes does not separate arguments, and the blank before the second
  // argument is carried over.
  EXPECT_EQ(expand(3, 3, "(a, 'x,y')"), "((a)+( 'x,y'))");
  EXPECT_EQ(expand(3, 63, "(a, 0)"), "IIF((a)IS NOT NULL,a, 0)");
  EXPECT_EQ(expand(3, 15, "(a)"), "error 42000 6022");  // SOUNDEX
  // This function needs two arguments; a wrong count has its own message, 6040, apart from the
  // 6022 of an escape that cannot be expressed.
  EXPECT_EQ(expand(3, 63, "(a)"), "error 42000 6040");
  // For -2.5, INT gives -2, and as -2.5 is less than that the result is -3. For 2.5 and for whole
  // numbers the comparison fails and INT's value stands.
  EXPECT_EQ(expand(3, 29, "(p)"), "IIF((p)<INT(p),INT(p)-1,INT(p))");  // FLOOR: INT cuts towards zero
  EXPECT_EQ(expand(5, 0, "'\\'"), "");  // the engine's LIKE escapes with a backslash already
  EXPECT_EQ(expand(5, 0, "'!'"), "error 42000 6022");
  EXPECT_EQ(expand(21, 0, "0AFF"), "'0AFF'");
  EXPECT_EQ(expand(4, 0, "x LEFT OUTER JOIN y"), "error 42000 6022");
  EXPECT_EQ(expand(1, 0, "12/31/1999"), "error 42000 6022");
}

TEST_F(ConnectionTest, TablesOfTheDatabaseFolder) {
  std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "flat_tables";
  // Removes what a run that stopped early may have left, which would otherwise show up in the
  // listing.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The names cover an extension in upper case, a foreign extension that must not be listed, and a
  // name with a dot of its own, which loses only the last part.
  for (const char* file : {"towns.tab", "people.TAB", "notes.txt", "a.b.tab"}) {
    FILE* handle = std::fopen((folder / file).string().c_str(), "w");
    ASSERT_NE(handle, nullptr);
    std::fclose(handle);
  }
  connection_.setDatabaseName(folder.string().c_str());
  std::vector<std::string> names;
  std::string name;
  // The first call passes true to start the listing, later ones false to go on; an empty name
  // marks the end.
  for (connection_.getTable(&name, nullptr, nullptr, true); !name.empty();
       connection_.getTable(&name, nullptr, nullptr, false))
    names.push_back(name);
  // The names come sorted, whatever order the file system gives them in.
  EXPECT_EQ(names, (std::vector<std::string>{"a.b", "people", "towns"}));
  bool exists = false;
  ASSERT_EQ(connection_.doesTableExist("towns", &exists), kQeSuccess);
  EXPECT_TRUE(exists);
  ASSERT_EQ(connection_.doesTableExist("villages", &exists), kQeSuccess);
  EXPECT_FALSE(exists);
  // The folder holds no views, so the first call already gives the empty name that ends a listing.
  connection_.getView(&name, nullptr, nullptr, true);
  EXPECT_EQ(name, "");
  std::filesystem::remove_all(folder);
}

TEST_F(ConnectionTest, ConstructionSetsTheBaseCapabilities) {
  uint32_t expected = kFlagNativeParameters | kFlagLongDataInPieces | kFlagSelectForUpdate |
                      kFlagNativeCurrentOfUpdate | kFlagNativeCurrentOfDelete | kFlagCatalogCaseFree |
                      kFlagStripTableExtension;
  // Masked with the expected flags, so that further flags do not fail the test; the three in the
  // next check must be off.
  EXPECT_EQ(connection_.flags() & expected, expected);
  EXPECT_EQ(connection_.flags() & (kFlagLoginTimeout | kFlagAsyncEnable | kFlagQueryTimeout), 0u);
}
