// The dispatcher's XML replies over a database of doubles: a changing
// action lists its record without fields; a failed find keeps the field
// list and found count but no rows; a refused name list names nothing; the
// data-source-object form writes its grammar for any action, a refusal with
// no rows; every record set and list is closed after the reply.
#include <gtest/gtest.h>

#include <string>

#include "fake_web_host.h"
#include "request_guards.h"
#include "web_security_guard.h"
#include "xml_reply.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::FakeRecord;
using testing::FakeWebHost;

std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

struct XmlReplyTest : ::testing::Test {
  FakeWebHost host;
  WebHost* hostPointer = &host;
  GuardSettings settings;
  GuardNames names;
  XmlReplyPages pages{hostPointer, nullptr};
  testing::InstalledSeams seams;
  const char* database = "sales.tq5";
  std::string head;  // the last reply's status line and header

  void SetUp() override {
    host.openDocumentNames = {"Sales.tq5"};
    host.document.passwords = {{"", 0x63}, {"browse", 0x1}};
    host.document.fields = {FakeField("Name")};
    for (int i = 1; i <= 3; ++i) {
      FakeRecord record;
      record.segment = {uint8_t(i)};
      record.values["Name"] = {"N" + std::to_string(i)};
      host.document.records.push_back(record);
    }
    host.document.foundSet = {0, 1, 2};
  }

  std::string Body(int action, const char* format, const char* password, std::vector<RequestItem> items = {},
                   SecurityGuard* webSecurity = nullptr, const char* user = "") {
    HostPrivilegesGuard hostGuard(host, settings, names);
    WebRequestParms request;
    request.action = action;
    request.databaseName = database;
    request.formatFileName = format;
    request.clientUserName = user;
    request.clientPassword = password;
    request.findItems = std::move(items);
    WebResultSet result(host);
    CharBuffer reply(0, 1024);
    WebRequestDispatcher(host, pages)
        .Dispatch(request, result, webSecurity ? webSecurity : &hostGuard, names, reply, DispatchOptions());
    const std::string text = Text(reply);
    head = text.substr(0, text.find("\r\n\r\n"));
    return text.substr(text.find("\r\n\r\n") + 4);
  }
};

TEST_F(XmlReplyTest, NewRecordWithoutFields) {
  const std::string body = Body(kActionNew, "-qvp_xml", "", {RequestItem("Name", "Fresh")});
  EXPECT_NE(std::string::npos, body.find("<ERRORCODE>0</ERRORCODE>")) << body;
  EXPECT_NE(std::string::npos, body.find("<METADATA></METADATA>")) << body;
  ASSERT_EQ(4u, host.document.records.size());
  const std::string row =
      "<RESULTSET FOUND=\"1\"><ROW MODID=\"" + std::to_string(host.document.records.back().modCount + 1) + "\" RECORDID=\"";
  EXPECT_NE(std::string::npos, body.find(row)) << body;
  EXPECT_EQ(std::string::npos, body.find("<COL>")) << body;
  EXPECT_EQ(0, host.openSets);
  EXPECT_EQ(0, host.openCursors);
}

TEST_F(XmlReplyTest, FailedFindKeepsFieldsAndNoRows) {
  const std::string body = Body(kActionFind, "-qvp_xml", "", {RequestItem("Name", "nobody")});
  EXPECT_NE(std::string::npos, body.find("<ERRORCODE>401</ERRORCODE>")) << body;
  EXPECT_NE(std::string::npos, body.find("<RESULTSET FOUND=\"0\"></RESULTSET>")) << body;
}

TEST_F(XmlReplyTest, RefusedNameListNamesNothing) {
  const std::string body = Body(kActionScriptNames, "-qvp_xml", "wrong");
  EXPECT_NE(std::string::npos, body.find("<ERRORCODE>972</ERRORCODE>")) << body;
  EXPECT_EQ(std::string::npos, body.find("Mark")) << body;
  EXPECT_EQ(std::string::npos, body.find("<ROW")) << body;
}

TEST_F(XmlReplyTest, DataSourceObjectForm) {
  const std::string body = Body(kActionFindAll, "-dso_xml", "");
  EXPECT_NE(std::string::npos, body.find("<QVPDSORESULT xmlns=\"")) << body;
  EXPECT_NE(std::string::npos, body.find("\"><Name>N2</Name></ROW>")) << body;
  const std::string view = Body(kActionView, "-dso_xml_dtd", "");
  EXPECT_NE(std::string::npos, view.find("<!ELEMENT ROW (Name)>")) << view;
  const std::string refused = Body(kActionFindAll, "-dso_xml", "wrong");
  EXPECT_NE(std::string::npos, refused.find("<ERRORCODE>972</ERRORCODE>")) << refused;
  EXPECT_EQ(std::string::npos, refused.find("<ROW")) << refused;
  EXPECT_EQ(0, host.openSets);
  EXPECT_EQ(0, host.openCursors);
}

// Under the Web Security guard: a field marked DontShow for the database is
// listed in both grammars without its value; the others keep theirs.
TEST_F(XmlReplyTest, DontShowFieldHasNoValueUnderWebSecurity) {
  WebSecurityGuard guard{host, settings, names, SecurityVocabulary(), [] {}};
  host.openDocumentNames = {"Web Security.tq5", "Sales.tq5"};
  host.document.layouts = {"Main"};
  host.document.passwords = {{"", 0x63}};
  host.document.fields = testing::WebSecurityFields();
  host.document.fields.push_back(FakeField("Code"));
  host.document.fields.push_back(FakeField("Note"));
  FakeRecord security;
  security.segment = {1};
  security.values = {{"Database Name", {"Sales.tq5"}},
                     {"Database Password", {""}},
                     {"Web Users::User Name", {"Ann"}},
                     {"Web Users::Password", {"pw"}},
                     {"Web Users::Permissions", {"Browse"}},
                     {"Web Fields::Field Name", {"Note"}},
                     {"Web Fields::Restrictions", {"DontShow"}}};
  FakeRecord data;
  data.segment = {2};
  data.values = {{"Code", {"abc"}}, {"Note", {"private note"}}};
  host.document.records = {security, data};
  host.document.foundSet = {0, 1};
  for (const char* format : {"-dso_xml", "-qvp_xml"}) {
    const std::string text = Body(kActionFindAll, format, "pw", {}, &guard, "ann");
    EXPECT_NE(std::string::npos, text.find("abc")) << text;
    EXPECT_EQ(std::string::npos, text.find("private note")) << text;
    EXPECT_NE(std::string::npos, text.find(format == std::string("-dso_xml") ? "<Note></Note>" : "NAME=\"Note\""))
        << text;
  }
  EXPECT_EQ(0, host.openSets);
}

}  // namespace
// One guard table for both XML grammars under the Web Security guard: Ann
// may browse, Bob may only browse and not edit, Eve is not listed; Code is
// ExactSearch and Note DontShow. A find all is refused (975) and one exact
// find by Code answers its row; a wrong password and an unlisted user get
// 401 with the realm, a refused edit 401 too, and none of them a row; a
// database name that climbs ("../") is refused as a file not shared (973),
// which names no file. No reply ever holds Note's
// value, and values holding markup are written as text.
TEST_F(XmlReplyTest, GuardTableUnderWebSecurity) {
  WebSecurityGuard guard{host, settings, names, SecurityVocabulary(), [] {}};
  host.openDocumentNames = {"Web Security.tq5", "Sales.tq5"};
  host.document.layouts = {"Main"};
  host.document.passwords = {{"", 0x63}};
  host.document.fields = testing::WebSecurityFields();
  host.document.fields.push_back(FakeField("Code"));
  host.document.fields.push_back(FakeField("Note"));
  FakeRecord security;
  security.segment = {1};
  security.values = {{"Database Name", {"Sales.tq5"}},
                     {"Database Password", {""}},
                     {"Web Users::User Name", {"Ann", "Bob"}},
                     {"Web Users::Password", {"pw", "bpw"}},
                     {"Web Users::Permissions", {"Browse, Edit", "Browse"}},
                     {"Web Fields::Field Name", {"Code", "Note"}},
                     {"Web Fields::Restrictions", {"ExactSearch", "DontShow"}}};
  FakeRecord tagged, plain;
  tagged.segment = {2};
  tagged.values = {{"Code", {"<b>abc</b>"}}, {"Note", {"private <img src=x>"}}};
  plain.segment = {3};
  plain.values = {{"Code", {"xyz"}}, {"Note", {"private too"}}};
  host.document.records = {security, tagged, plain};
  host.document.foundSet = {0, 1, 2};
  RequestItem exact("Code", "<b>abc</b>");
  exact.SetCode(kOpEquals);
  const struct {
    const char *user, *password, *database;
    int action;
    std::vector<RequestItem> items;
    const char* status;  // the reply's status line
    int32_t code;        // its error code, -1 when the reply holds no document
    bool row;            // the tagged record's row is listed
  } cases[] = {
      {"ann", "pw", "sales.tq5", kActionFind, {exact}, "200 OK", 0, true},
      {"bob", "bpw", "sales.tq5", kActionFind, {exact}, "200 OK", 0, true},
      {"ann", "pw", "sales.tq5", kActionFindAll, {}, "401 Unauthorized", 975, false},
      {"ann", "wrong", "sales.tq5", kActionFind, {exact}, "401 Unauthorized", 972, false},
      {"", "", "sales.tq5", kActionFind, {exact}, "401 Unauthorized", 971, false},
      {"eve", "pw", "sales.tq5", kActionFind, {exact}, "401 Unauthorized", 971, false},
      {"bob", "bpw", "sales.tq5", kActionEdit, {}, "401 Unauthorized", 974, false},
      {"ann", "pw", "../sales.tq5", kActionFind, {exact}, "401 Unauthorized", 973, false},
  };
  for (const char* format : {"-qvp_xml", "-dso_xml"}) {
    for (const auto& c : cases) {
      database = c.database;
      const std::string body = Body(c.action, format, c.password, c.items, &guard, c.user);
      const std::string where = std::string(format) + " " + c.user + "/" + c.password + " " + c.database + " " +
                                std::to_string(c.action);
      EXPECT_EQ(0u, head.find(std::string("HTTP/1.0 ") + c.status)) << where << ": " << head;
      if (std::string(c.status) == "401 Unauthorized") {
        EXPECT_NE(std::string::npos, head.find("WWW-Authenticate: Basic realm=\"Database ")) << where << ": " << head;
      }
      EXPECT_NE(std::string::npos, body.find("<ERRORCODE>" + std::to_string(c.code) + "</ERRORCODE>")) << where << body;
      EXPECT_EQ(c.row, body.find("&lt;b&gt;abc&lt;/b&gt;") != std::string::npos) << where << ": " << body;
      EXPECT_EQ(std::string::npos, body.find("private")) << where << ": " << body;
      EXPECT_EQ(std::string::npos, body.find("<b>")) << where << ": " << body;
      EXPECT_EQ(std::string::npos, body.find("xyz")) << where << ": " << body;
    }
  }
  EXPECT_EQ(0, host.openSets);
}

}  // namespace tabulo::web
