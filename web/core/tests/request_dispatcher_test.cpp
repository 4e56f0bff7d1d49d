// The dispatcher from parsed request to whole reply over a database of
// doubles and the host privileges guard: the raw reply behind a plain-text
// header that browsers may not sniff, refusals in raw and XML replies (the
// realm's database name cleaned), name lists, a request without an action,
// pages asked of the page writer with the error page each status gets, a
// delete done after its reply, and the file's password and the host's
// alert mode put back also when the client goes away mid-request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_web_host.h"
#include "raw_reply.h"
#include "request_dispatcher.h"
#include "string_lists.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::FakeRecord;
using testing::FakeWebHost;
using testing::InstalledSeams;

std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

// The unexpected-error pages, remembering which page each status asked for.
struct RecordedPages : UnexpectedErrorPages {
  std::vector<std::pair<int, int32_t>> errorPages;
  void WriteErrorPage(int kind, int32_t status, CharBuffer& reply) override {
    errorPages.emplace_back(kind, status);
    UnexpectedErrorPages::WriteErrorPage(kind, status, reply);
  }
};

struct DispatchTest : ::testing::Test {
  FakeWebHost host;
  GuardSettings settings;
  GuardNames names;
  HostPrivilegesGuard guard{host, settings, names};
  RecordedPages pages;
  WebRequestDispatcher dispatcher{host, pages};
  InstalledSeams seams;

  void SetUp() override {
    host.openDocumentNames = {"Sales.tq5"};
    host.document.passwords = {{"", 0}, {"full", 0x63}, {"browse", 0x1}};
    host.document.fields = {FakeField("Name")};
    for (int i = 1; i <= 12; ++i) {
      FakeRecord record;
      record.segment = {uint8_t(i)};
      record.values["Name"] = {i == 3 ? "<img src=x onerror=alert(1)>" : "Name " + std::to_string(i)};
      host.document.records.push_back(record);
    }
    host.alertMode = 2;
  }

  std::string Run(int action, const char* format, const char* password, std::vector<RequestItem> items = {},
                  const char* recordId = "") {
    WebRequestParms request;
    request.action = action;
    request.databaseName = "sales.tq5";
    request.formatFileName = format;
    request.clientPassword = password;
    request.recordId = recordId;
    request.findItems = std::move(items);
    WebResultSet result(host);
    CharBuffer reply(0, 1024);
    dispatcher.Dispatch(request, result, &guard, names, reply, DispatchOptions());
    lastError = result.lastError;
    EXPECT_EQ(2, host.alertMode) << "the host's alert mode is back";
    EXPECT_EQ("", host.document.currentPassword) << "the file's own password is back";
    return Text(reply);
  }
  static std::string Body(const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); }
  static std::string Head(const std::string& reply) { return reply.substr(0, reply.find("\r\n\r\n") + 4); }
  int32_t lastError = 0;
};

TEST_F(DispatchTest, RawRepliesArePlainTextAndNotSniffed) {
  const std::string reply = Run(kActionFind, "-raw", "browse", {RequestItem("Name", "<img")});
  const std::string head = Head(reply);
  EXPECT_EQ(0u, head.find("HTTP/1.0 200 OK\r\nDate: ")) << head;
  EXPECT_NE(std::string::npos,
            head.find("\r\nServer: TabuloPro/5.0\r\nMIME-Version: 1.0\r\nContent-type: text/plain\r\n"
                      "X-Content-Type-Options: nosniff\r\n\r\n"))
      << head;
  EXPECT_EQ(std::string("0\v1\vName\vf\vt\vc\ve\v0\v1\v3\v<img src=x onerror=alert(1)>\v1\v12\v"), Body(reply));
  EXPECT_EQ(0, lastError);
  EXPECT_EQ(0, host.openSets);
}

TEST_F(DispatchTest, RefusalsInRawAndXml) {
  EXPECT_EQ("972\v", Body(Run(kActionFind, "-raw", "wrong")));
  EXPECT_EQ("972\v", Body(Run(kActionNew, "-raw", "browse")));
  EXPECT_EQ(12u, host.document.records.size());
  const std::string xml = Run(kActionFind, "-dso_xml", "wrong");
  EXPECT_EQ(0u, xml.find("HTTP/1.0 401 Unauthorized\r\n")) << xml;
  EXPECT_NE(std::string::npos, xml.find("WWW-Authenticate: Basic realm=\"Database sales.tq5\"\r\n\r\n")) << xml;
  EXPECT_EQ("Sales 2", Text(RealmDatabaseName(CharBuffer("Sa\"les\r\n\x01 2", 0))));
  settings.filterOn = true;
  settings.filterAddresses = "5.5.5.5";
  const std::string forbidden = Run(kActionFind, "-qvp_xml", "full");
  EXPECT_EQ(0u, forbidden.find("HTTP/1.0 403 Forbidden\r\n")) << forbidden;
  EXPECT_EQ("977\v", Body(Run(kActionDatabaseNames, "-raw", "")));
  // Refused pages: the page of each status.
  Run(kActionFind, "page.htm", "wrong");
  EXPECT_EQ((std::pair<int, int32_t>{kPageInvalidAddress, kGuardAddressRefused}), pages.errorPages.back());
  settings.filterOn = false;
  Run(kActionFind, "page.htm", "wrong");
  EXPECT_EQ((std::pair<int, int32_t>{kPageDatabaseViolation, kGuardWrongPassword}), pages.errorPages.back());
}

// The output words of -format choose raw and XML replies in any letter case,
// as the parser keeps the format name as sent.
// A security page is written with the database the guard says the user
// meant; afterwards the request names its own file again. Other refusals
// keep the request's name.
TEST_F(DispatchTest, SecurityPagesNameTheDatabaseTheGuardGives) {
  struct NamingGuard : SecurityGuard {
    int32_t answer = kGuardWrongPassword;
    int32_t CheckRequest(WebRequestParms&) override { return answer; }
    bool NameForSecurityPage(const WebRequestParms&, CharBuffer& name) const override {
      name = "Asked.tq5";
      return true;
    }
  } naming;
  struct NamePages : UnexpectedErrorPages {
    const WebRequestParms* request = nullptr;
    std::string named;
    void WriteErrorPage(int kind, int32_t status, CharBuffer& reply) override {
      named = request->databaseName.CStr();
      UnexpectedErrorPages::WriteErrorPage(kind, status, reply);
    }
  } named;
  WebRequestDispatcher own(host, named);
  for (int32_t answer : {int32_t(kGuardWrongPassword), int32_t(kGuardAddressRefused), int32_t(kWebLayoutMissing)}) {
    naming.answer = answer;
    WebRequestParms request;
    request.action = kActionFind;
    request.databaseName = "web security.tq5";
    request.formatFileName = "page.htm";
    named.request = &request;
    WebResultSet result(host);
    CharBuffer reply(0, 1024);
    own.Dispatch(request, result, &naming, names, reply, DispatchOptions());
    EXPECT_EQ(named.named, answer == kWebLayoutMissing ? "web security.tq5" : "Asked.tq5") << answer;
    EXPECT_EQ(std::string(request.databaseName.CStr()), "web security.tq5") << answer;
  }
}

TEST_F(DispatchTest, OutputWordsInAnyLetterCase) {
  const std::vector<RequestItem> find = {RequestItem("Name", "<img")};
  EXPECT_EQ(Body(Run(kActionFind, "-raw", "browse", find)), Body(Run(kActionFind, "-RAW", "browse", find)));
  const std::string xml = Run(kActionFind, "-Dso_Xml", "wrong");
  EXPECT_EQ(0u, xml.find("HTTP/1.0 401 Unauthorized\r\n")) << xml;
  EXPECT_EQ("972\v", Body(Run(kActionFind, "-Raw", "wrong")));
  Run(kActionFind, "Page.HTM", "wrong");
  EXPECT_EQ((std::pair<int, int32_t>{kPageDatabaseViolation, kGuardWrongPassword}), pages.errorPages.back());
}

TEST_F(DispatchTest, NameListsAndActionsWithoutPages) {
  const std::string names = Run(kActionDatabaseNames, "", "");
  EXPECT_NE(std::string::npos, Head(names).find("Content-type: text/plain\r\n"));
  EXPECT_EQ("0\vSales\v", Body(names));
  EXPECT_EQ("0\vForm\vList\v", Body(Run(kActionLayoutNames, "-raw", "browse")));
  // A name list with a page format, and a request without an action: the unexpected-error page.
  Run(kActionDatabaseNames, "list.htm", "");
  EXPECT_EQ(kPageUnexpectedError, pages.errorPages.back().first);
  EXPECT_EQ(kGuardAllowed, lastError);
  Run(kActionNone, "", "");
  EXPECT_EQ((std::pair<int, int32_t>{kPageUnexpectedError, 4}), pages.errorPages.back());
  EXPECT_EQ((std::vector<int>{kErrorTextList, 9, 4}), seams.seams.logged.back());
  // Statuses of actions as pages: no records, layout, closed database.
  Run(kActionFind, "page.htm", "browse", {RequestItem("Name", "zzz")});
  EXPECT_EQ((std::pair<int, int32_t>{kPageNoResults, kWebNoRecordsFound}), pages.errorPages.back());
  Run(kActionFind, "page.htm", "browse", {}, "99");
  EXPECT_EQ((std::pair<int, int32_t>{kPageNoResults, kWebBadRecordId}), pages.errorPages.back());
  // A successful find whose page cannot be rendered yet.
  Run(kActionFind, "page.htm", "browse", {RequestItem("Name", "name")});
  EXPECT_EQ((std::pair<int, int32_t>{kPageUnexpectedError, 0}), pages.errorPages.back());
}

TEST_F(DispatchTest, DeleteAfterItsReply) {
  const std::string reply = Run(kActionDelete, "-raw", "full", {}, "4");
  EXPECT_EQ(std::string("0\v1\vName\vf\vt\vc\ve\v0\v1\v4\vName 4\v1\v12\v"), Body(reply));
  EXPECT_TRUE(host.document.records[3].deleted);
  EXPECT_EQ(0, host.openSets);
  // A page that cannot be rendered deletes nothing.
  Run(kActionDelete, "page.htm", "full", {}, "5");
  EXPECT_FALSE(host.document.records[4].deleted);
  EXPECT_EQ("972\v", Body(Run(kActionDelete, "-raw", "browse", {}, "5")));
  EXPECT_FALSE(host.document.records[4].deleted);
}

TEST_F(DispatchTest, ClientGoneMidRequestPutsEverythingBack) {
  seams.seams.checksBeforeDrop = 0;
  WebRequestParms request;
  request.action = kActionFindAll;
  request.databaseName = "sales.tq5";
  request.formatFileName = "-raw";
  request.clientPassword = "browse";
  WebResultSet result(host);
  CharBuffer reply(0, 1024);
  EXPECT_THROW(dispatcher.Dispatch(request, result, &guard, names, reply, DispatchOptions()), session_dropped);
  EXPECT_EQ(2, host.alertMode);
  EXPECT_EQ("", host.document.currentPassword);
  result.Clear();
  EXPECT_EQ(0, host.openSets);
}

}  // namespace
}  // namespace tabulo::web
