// The web plug-in's settings and logs: the start's answers by host version,
// the "Logging" forms opening the right log files and written back as bits,
// a missing filter switch, logs appended across runs and written only at
// idle level 0, information lines cut at 255 characters; the mail settings
// (none by default, port 25, a port outside 1-65535 ignored).
#include "web_plugin_fixture.h"

namespace tabulo::web::testing {
namespace {

// The tests store registry values through the fixture, start the plug-in, and then look at the
// application's settings, its password check or its log files. Where the stored form matters,
// WriteSettings is called and Query reads back the raw type and bytes. Stored values are picked up
// at a start, so every change of a value is followed by a new Start(), with a shutdown between two
// starts. The application object exists from an accepted start to the shutdown, and
// WebApplication() is null outside that span.
TEST_F(WebPluginTest, StartAnswersByHostVersion) {
  const struct {
    int16_t version;
    intptr_t answer;
  } cases[] = {{12, -1}, {13, 13}, {14, 13}, {255, 13}, {256, -1}, {-1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(Start(c.version), c.answer);
    EXPECT_EQ(WebApplication() != nullptr, c.answer == 13);
    ShutDownWebPlugin();
    EXPECT_EQ(WebApplication(), nullptr);
  }
}

TEST_F(WebPluginTest, LoggingFormsOpenTheirLogsAndAreWrittenBackAsBits) {
  const struct {
    // The stored number has two forms. 1 stands for the error log alone and 2 for all three logs;
    // otherwise bits count: 8 is the error log, 4 and 16 together are access and information. So 2
    // comes back as 4 + 8 + 16 = 28, 0x101 behaves as 1, and 3, which is neither form, opens
    // nothing and comes back as 0.
    DWORD stored;
    bool access, error, info;
    DWORD written;
  } cases[] = {{0, false, false, false, 0},  {1, false, true, false, 8},   {2, true, true, true, 28},
               {20, true, false, true, 20},  {28, true, true, true, 28},   {0x101, false, true, false, 8},
               {8, false, true, false, 8},   {3, false, false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A log file left by the case before would make FileExists true for a log this case must not
    // open: 3 opens none, right after 8 opened the error log.
    Clean();
    SetNumber("Logging", c.stored);
    ASSERT_EQ(Start(), 13);
    // LogPath and kLogNames count in this order: 0 access, 1 error, 2 information.
    const bool opened[3] = {c.access, c.error, c.info};
    for (int n = 0; n < 3; ++n) EXPECT_EQ(FileExists(LogPath(n)), opened[n]) << kLogNames[n];
    WebApplication()->WriteSettings();
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(Query("Logging", &type, &bytes));
    EXPECT_EQ(type, DWORD(REG_DWORD));
    // Must stop the test on failure, since the next check reads four bytes through a DWORD
    // pointer.
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(*reinterpret_cast<const DWORD*>(bytes.data()), c.written);
    ShutDownWebPlugin();
  }
}

TEST_F(WebPluginTest, MailSettings) {
  ASSERT_EQ(Start(), 13);
  EXPECT_EQ(WebApplication()->settings.mailHost, "");
  EXPECT_EQ(WebApplication()->settings.mailRecipients, "");
  EXPECT_EQ(WebApplication()->settings.mailPort, 25);
  ShutDownWebPlugin();
  SetText("MailHost", "smtp.example");
  SetText("MailRecipients", "a@example.org; b@example.org");
  const struct {
    DWORD stored;
    // 70000 must fall back to 25 and not be cut: the port is cast to 16 bits when a mail is sent,
    // which would turn 70000 into 4464.
    int32_t port;
  } ports[] = {{2525, 2525}, {0, 25}, {70000, 25}};
  for (const auto& c : ports) {
    SCOPED_TRACE(c.stored);
    SetNumber("MailPort", c.stored);
    ASSERT_EQ(Start(), 13);
    const WebSettings& settings = WebApplication()->settings;
    EXPECT_EQ(settings.mailHost, "smtp.example");
    EXPECT_EQ(settings.mailRecipients, "a@example.org; b@example.org");
    EXPECT_EQ(settings.mailPort, c.port);
    ShutDownWebPlugin();
  }
}

TEST_F(WebPluginTest, SettingsReadAndDefaults) {
  SetText("FilterAddress", "192.168.1.*");
  SetNumber("Port", 8080);
  SetText("Language", "French");
  // 7 is not taken over as a mode: the setting reads as 0 below.
  SetNumber("RemoteAdmin", 7);
  SetNumber("AutoPages", 1);  // of another type: the default stays
  ASSERT_EQ(Start(), 13);
  const WebSettings& settings = WebApplication()->settings;
  EXPECT_FALSE(settings.filterOn);  // no "FilterEnabled": off, whatever is listed
  EXPECT_EQ(settings.filterAddresses, "192.168.1.*");
  EXPECT_EQ(settings.port, 8080);
  // The first letter alone is kept, so "French" is later written back as "F".
  EXPECT_EQ(settings.languageLetter, 'F');
  EXPECT_EQ(settings.remoteAdmin, 0);
  EXPECT_TRUE(settings.autoPages);
  EXPECT_TRUE(settings.hostPrivileges);
  EXPECT_EQ(settings.homePage, "(Built-in)");
  ShutDownWebPlugin();
  SetText("FilterEnabled", "1");
  SetText("QVProSecurity", "0");
  ASSERT_EQ(Start(), 13);
  // Asked afresh, since the settings reference above belongs to the application object that the
  // shutdown ended.
  EXPECT_TRUE(WebApplication()->settings.filterOn);
  EXPECT_FALSE(WebApplication()->settings.hostPrivileges);
  // Written back in the stored forms.
  WebApplication()->WriteSettings();
  DWORD type = 0;
  std::string bytes;
  ASSERT_TRUE(Query("FilterEnabled", &type, &bytes));
  EXPECT_EQ(type, DWORD(REG_SZ));
  // The length 2 takes in the terminating zero, which is stored with the text; likewise the 10
  // characters of "(Built-in)" make 11 bytes.
  EXPECT_EQ(bytes, std::string("1", 2));
  ASSERT_TRUE(Query("Language", &type, &bytes));
  EXPECT_EQ(bytes, std::string("F", 2));
  ASSERT_TRUE(Query("Homepage", &type, &bytes));
  EXPECT_EQ(bytes, std::string("(Built-in)", 11));
}

TEST_F(WebPluginTest, RemoteAdministrationPasswordIsStoredAsASaltedHash) {
  ASSERT_EQ(Start(), 13);
  EXPECT_FALSE(WebApplication()->CheckAdminPassword(""));  // none set: refused
  ASSERT_TRUE(WebApplication()->SetAdminPassword("Open Sesame"));
  const std::string first = WebApplication()->settings.password;
  WebApplication()->WriteSettings();
  ShutDownWebPlugin();
  ASSERT_EQ(Start(), 13);
  EXPECT_EQ(WebApplication()->settings.password, first);
  // Letter case must not count: HandleWebRequest lower-cases a client's password before the guard
  // can compare it.
  EXPECT_TRUE(WebApplication()->CheckAdminPassword("open sesame"));
  EXPECT_TRUE(WebApplication()->CheckAdminPassword("OPEN SESAME"));
  EXPECT_FALSE(WebApplication()->CheckAdminPassword("open sesam"));
  DWORD type = 0;
  std::string bytes;
  ASSERT_TRUE(Query("Password", &type, &bytes));
  // Searching without the S finds the plain password whether it was stored as "Sesame" or
  // "sesame".
  EXPECT_EQ(bytes.find("esame"), std::string::npos);
  // ITERATIONS$SALT$HASH: 16 salt bytes and 32 hash bytes in hex.
  EXPECT_EQ(bytes.size(), std::string("20000$").size() + 32 + 1 + 64 + 1) << bytes;
  // A fresh salt each time the password is set.
  ASSERT_TRUE(WebApplication()->SetAdminPassword("Open Sesame"));
  EXPECT_NE(WebApplication()->settings.password, first);
}

TEST_F(WebPluginTest, LogsAreWrittenAtIdleZeroAndAppendedAcrossRuns) {
  SetNumber("Logging", 28);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(Start(), 13);
    // Read after the start, so in run 2 it holds the lines of run 1, and a start that emptied the
    // file would show up in the second run's checks at the end.
    const std::string before = ReadWholeFile(LogPath(1));
    WebApplication()->LogErrorCode(4, 9);
    WebApplication()->LogInfo(std::string(300, 'i'));
    WebApplication()->LogAccess("10.0.0.1 - - line " + std::to_string(run));
    IdleWebPlugin(1);  // level 1: nothing written
    EXPECT_EQ(ReadWholeFile(LogPath(1)), before);
    IdleWebPlugin(0);
    const std::string error = ReadWholeFile(LogPath(1));
    ASSERT_GT(error.size(), before.size());
    EXPECT_EQ(error.compare(0, before.size(), before), 0);  // appended, the earlier run's lines kept
    const std::string added = error.substr(before.size());
    EXPECT_EQ(added.substr(0, 1), "[");
    EXPECT_NE(added.find("]  ERROR: 4.  No valid action in input form.\r\n"), std::string::npos) << added;
    const std::string info = ReadWholeFile(LogPath(2));
    // The last "]  " closes the time stamp of the newest line, as the logged text itself has no
    // bracket; adding 3 steps over it to the message. Of the 300 letters 255 remain, and the line
    // end still follows them.
    const size_t lineStart = info.rfind("]  ");
    ASSERT_NE(lineStart, std::string::npos);
    EXPECT_EQ(info.substr(lineStart + 3), std::string(255, 'i') + "\r\n");
    EXPECT_NE(ReadWholeFile(LogPath(0)).find("10.0.0.1 - - line " + std::to_string(run) + "\r\n"),
              std::string::npos);
    ShutDownWebPlugin();
  }
  // Two runs: two coded error lines.
  const std::string error = ReadWholeFile(LogPath(1));
  // The first and the last match differ only when there are at least two.
  EXPECT_NE(error.find("ERROR: 4."), error.rfind("ERROR: 4."));
}

}  // namespace
}  // namespace tabulo::web::testing
