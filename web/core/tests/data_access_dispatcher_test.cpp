// The data access plug-ins' dispatcher from request text to whole reply,
// over a database of doubles and the host privileges guard asked for the
// plug-in's own sharing mark. Each expected body is worked out by hand from
// the raw reply's layout (raw_reply.h): status, field count, names,
// repeating, may-be-empty, type and style letters, value lists, record
// count and IDs, values, found and total counts, each ended by VT. The
// table also shows which words of the web plug-in are ignored here, that a
// refusal is its code and a VT, that 976 asks the guard once more, and that
// the host's alert mode and the file's password are put back each time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_access_dispatcher.h"
#include "fake_web_host.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::FakeRecord;
using testing::FakeWebHost;
using testing::InstalledSeams;

std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

struct DataAccessTest : ::testing::Test {
  FakeWebHost host;
  GuardSettings settings;
  GuardNames names;
  HostPrivilegesGuard guard{host, settings, names};
  DataAccessDispatcher dispatcher{host, kLocalDataAccessId};
  InstalledSeams seams;
  int32_t lastError = 0;

  void SetUp() override {
    settings.plugInId = kLocalDataAccessId;
    host.plugInId = kLocalDataAccessId;
    host.openDocumentNames = {"Sales.tq5"};
    host.document.passwords = {{"", 0}, {"full", 0x63}, {"browse", 0x1}};
    host.document.fields = {FakeField("Name")};
    for (int i = 1; i <= 3; ++i) {
      FakeRecord record;
      record.segment = {uint8_t(i)};
      record.values["Name"] = {"Name " + std::to_string(i)};
      host.document.records.push_back(record);
    }
    host.alertMode = 2;
  }

  // The reply to the request text with the credentials' password.
  std::string Run(const std::string& text, const char* password, SecurityGuard* asked = nullptr) {
    URLArgs pairs(int(text.size()), text.data(), 0);
    pairs.Decode();
    pairs.AnsiToMac();
    WebRequestParms request;
    WebResultSet result(host);
    EXPECT_TRUE(dispatcher.Parse(pairs, request, result)) << text;
    request.clientPassword = password;
    CharBuffer reply(0, 1024);
    dispatcher.Dispatch(request, result, asked ? *asked : guard, names, reply);
    lastError = result.lastError;
    EXPECT_EQ(2, host.alertMode) << "the host's alert mode is back: " << text;
    EXPECT_EQ("", host.document.currentPassword) << "the file's own password is back: " << text;
    return Text(reply);
  }
  static std::string Body(const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); }
};

TEST_F(DataAccessTest, RequestsGiveTheirExactReplies) {
  struct Case {
    const char* request;
    const char* password;
    std::string body;
    int32_t status;
  };
  const Case cases[] = {
      // A find of one record; a find without items is a find of all.
      {"-db=sales&-lay=&-format=-raw&Name=Name 2&-find", "browse",
       std::string("0\v1\vName\vf\vt\vc\ve\v0\v1\v2\vName 2\v1\v3\v"), 0},
      {"-db=Sales&-format=-raw&-max=2&-find", "browse",
       std::string("0\v1\vName\vf\vt\vc\ve\v0\v2\v1\v2\vName 1\vName 2\v3\v3\v"), 0},
      // Refusals: a wrong password, a browse-only password asked to add.
      {"-db=sales&-format=-raw&-findall", "wrong", "972\v", kGuardWrongPassword},
      {"-db=sales&-format=-raw&Name=X&-new", "browse", "972\v", kGuardWrongPassword},
      // Product information, no action, and the web's own words, which
      // leave no action: status 4.
      {"-db=sales&-format=-raw&-productinfo", "full", "4", 4},
      {"-db=sales&-format=-raw", "full", "4", 4},
      {"-db=sales&-format=-raw&-dbopen", "full", "4", 4},
      {"-db=sales&-format=-raw&-dbclose", "full", "4", 4},
      // A match finds nothing: 401 and nothing more (a status other than 0
      // ends the raw reply; only a refusal adds a VT).
      {"-db=sales&-format=-raw&Name=Nobody&-find", "browse", "401", kWebNoRecordsFound},
      // Name lists: raw or without a format the names (the unnamed layout
      // is not listed), in any other format 970.
      {"-dbnames", "", "0\vSales\v", 0},
      {"-db=sales&-format=-raw&-layoutnames", "browse", "0\vForm\vList\v", 0},
      {"-db=sales&-scriptnames", "browse", "0\vMark\vTidy\v", 0},
      {"-db=sales&-format=list.htm&-layoutnames", "browse", "970", 970},
      // A successful find in another format: the header alone.
      {"-db=sales&-format=page.htm&-findall", "browse", "", 0},
      // Mail, style and token words are not this build's: the reply is a find's.
      {"-db=sales&-format=-raw&-mailto=a@b&-mailhost=x&-token=1&-styletype=t&Name=Name 3&-find", "browse",
       std::string("0\v1\vName\vf\vt\vc\ve\v0\v1\v3\vName 3\v1\v3\v"), 0},
  };
  for (const Case& c : cases) {
    const std::string reply = Run(c.request, c.password);
    EXPECT_EQ(0u, reply.find("HTTP/1.0 200 OK\r\nDate: ")) << c.request;
    EXPECT_NE(std::string::npos, reply.find("\r\nServer: TabuloPro/5.0\r\nMIME-Version: 1.0\r\nContent-type: "
                                            "text/plain\r\nX-Content-Type-Options: nosniff\r\n\r\n"))
        << c.request;
    EXPECT_EQ(c.body, Body(reply)) << c.request;
    EXPECT_EQ(c.status, lastError) << c.request;
  }
  EXPECT_EQ(3u, host.document.records.size());
}

// A delete shows the record and then removes it; a new record is added.
TEST_F(DataAccessTest, ChangesReachTheFile) {
  EXPECT_EQ(std::string("0\v1\vName\vf\vt\vc\ve\v0\v1\v2\vName 2\v1\v3\v"),
            Body(Run("-db=sales&-format=-raw&-recid=2&-delete", "full")));
  int live = 0;
  for (const FakeRecord& record : host.document.records) live += record.deleted ? 0 : 1;
  EXPECT_EQ(2, live);
  const std::string added = Body(Run("-db=sales&-format=-raw&Name=Kay&-new", "full"));
  EXPECT_EQ(0u, added.find("0\v1\vName\v")) << added;
  EXPECT_NE(std::string::npos, added.find("\vKay\v1\v3\v")) << added;
}

// The guard is asked about the plug-in's own mark: a file shared only with
// the web plug-in is not shared with this one.
TEST_F(DataAccessTest, OnlyFilesSharedWithThisPlugInAnswer) {
  host.plugInId = "QWEB";
  EXPECT_EQ("973\v", Body(Run("-db=sales&-format=-raw&-findall", "full")));
  host.plugInId = kLocalDataAccessId;
  host.document.sharedWithWeb = false;
  EXPECT_EQ("973\v", Body(Run("-db=sales&-format=-raw&-findall", "full")));
}

// 976 (security disabled) asks the same guard once more and that answer
// counts, once only.
TEST_F(DataAccessTest, SecurityDisabledAsksTheGuardOnceMore) {
  struct Answers : SecurityGuard {
    std::vector<int32_t> answers;
    size_t asked = 0;
    int32_t CheckRequest(WebRequestParms&) override { return answers[std::min(asked++, answers.size() - 1)]; }
  };
  Answers then{};
  then.answers = {kGuardSecurityDatabaseClosed, kGuardAllowed};
  EXPECT_EQ("4", Body(Run("-db=sales&-format=-raw", "full", &then)));
  EXPECT_EQ(2u, then.asked);
  Answers twice{};
  twice.answers = {kGuardSecurityDatabaseClosed};
  EXPECT_EQ("976\v", Body(Run("-db=sales&-format=-raw&-findall", "full", &twice)));
  EXPECT_EQ(2u, twice.asked);
}

}  // namespace
}  // namespace tabulo::web
