// The Web Security guard end to end over a database of doubles that holds
// both the security records (one for the database, one for "All
// Databases", with related user and field rows) and the data records: the
// security database closed (976, the plug-in told), users admitted or
// refused by the rows the guard's own find read, ExactSearch on finds, the
// database password in force during the request and the file's own back
// after it, the field restrictions the rendering asks about, and the
// database a security page names for a request made to a security file.
#include <gtest/gtest.h>

#include <string>

#include "fake_web_host.h"
#include "request_item.h"
#include "web_security_guard.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::FakeRecord;
using testing::FakeWebHost;

// Sends requests through the guard and checks its answer, the password in force and what is left
// open. The fixture puts security rows and data into the one fake document, and its Check helper
// builds a request, asks the guard, notes the password and then releases the file. The rendering
// test calls the guard directly, because the field rules are asked about between CheckRequest and
// ReleaseFile. The security page test needs no check at all, since it only asks which database
// name to show.
FakeField Related(const char* relationship, const char* name) {
  FakeField field(std::string(relationship) + "::" + name);
  field.relationship = relationship;
  return field;
}

struct WebSecurityGuardTest : ::testing::Test {
  FakeWebHost host;
  GuardSettings settings;
  GuardNames names;
  int notices = 0;
  // Built from host, settings and names, which must stay declared above it because members are
  // initialised in that order. The callback counts how often the guard gives notice that the
  // security database is closed.
  WebSecurityGuard guard{host, settings, names, SecurityVocabulary(), [this] { ++notices; }};
  testing::InstalledSeams seams;

  void SetUp() override {
    host.openDocumentNames = {"Web Security.tq5", "Sales.tq5"};
    host.document.layouts = {"Main"};
    // The empty password is the one the file starts with and returns to; "filepass" is the one the
    // Sales.tq5 record supplies for the time of a request.
    host.document.passwords = {{"", 0x63}, {"filepass", 0x63}};
    host.document.fields = {FakeField("Database Name"),
                            FakeField("Database Password"),
                            Related("Web Users", "User Name"),
                            Related("Web Users", "Password"),
                            Related("Web Users", "Permissions"),
                            Related("Web Fields", "Field Name"),
                            Related("Web Fields", "Restrictions"),
                            FakeField("Code"),
                            FakeField("Note")};
    FakeRecord sales;
    sales.segment = {1};
    // Lists of one relationship are parallel, and equal positions form one row: Ann has "pw" and
    // Browse, Bob has "bob" and Browse with Edit. Likewise Code carries ExactSearch and Note
    // carries DontShow. Keep the lists equally long when adding a row.
    sales.values = {{"Database Name", {"Sales.tq5"}},
                    {"Database Password", {"filepass"}},
                    {"Web Users::User Name", {"Ann", "Bob"}},
                    {"Web Users::Password", {"pw", "bob"}},
                    {"Web Users::Permissions", {"Browse", "Browse, Edit"}},
                    {"Web Fields::Field Name", {"Code", "Note"}},
                    {"Web Fields::Restrictions", {"ExactSearch", "DontShow"}}};
    FakeRecord every;
    every.segment = {2};
    // This record has no user rows, so it admits nobody; it only restricts Salary, in whatever
    // database is asked about.
    every.values = {{"Database Name", {"All Databases"}},
                    {"Web Fields::Field Name", {"Salary"}},
                    {"Web Fields::Restrictions", {"DontShow, DontSearch"}}};
    FakeRecord data;
    data.segment = {3};
    data.values = {{"Code", {"abc"}}, {"Note", {"n"}}};
    host.document.records = {sales, every, data};
    host.document.foundSet = {0, 1, 2};
  }

  // The password has to be read between CheckRequest and ReleaseFile, because releasing puts the
  // file's own one back. The closing checks run for refused requests too, so a refusal may not
  // leave a set open or the password changed. The database is named in lower case while the record
  // says "Sales.tq5", so matching must ignore case.
  int32_t Check(const char* user, const char* password, int action, std::vector<RequestItem> items = {}) {
    WebRequestParms request;
    request.databaseName = "sales.tq5";
    request.clientUserName = user;
    request.clientPassword = password;
    request.action = action;
    request.findItems = std::move(items);
    const int32_t answer = guard.CheckRequest(request);
    passwordDuringRequest = host.document.currentPassword;
    guard.ReleaseFile();
    EXPECT_EQ("", host.document.currentPassword) << "the file's own password is back";
    EXPECT_EQ(0, host.openSets);
    return answer;
  }
  static RequestItem Equals(const char* name, const char* value) {
    RequestItem item(name, value);
    // The operator is set explicitly because ExactSearch accepts a value only when it is compared
    // with equals.
    item.SetCode(kOpEquals);
    return item;
  }
  std::string passwordDuringRequest;
};

TEST_F(WebSecurityGuardTest, SecurityDatabaseClosed) {
  // The user and password are good ones, so the missing security database is the only ground for
  // refusal.
  host.openDocumentNames = {"Sales.tq5"};
  EXPECT_EQ(kGuardSecurityDatabaseClosed, Check("ann", "pw", kActionFindAll));
  EXPECT_EQ(1, notices);
}

TEST_F(WebSecurityGuardTest, UsersAndExactSearch) {
  // Passwords match without regard to case. Ann's finds need an exact value for Code, so find-all
  // and "a*" are refused, yet viewing needs none. Her edit fails for want of the permission, which
  // Bob has. Eve has no row and there is no "All Users" row to fall back on.
  const struct {
    const char *user, *password;
    int action;
    std::vector<RequestItem> items;
    int32_t expected;
  } cases[] = {
      {"ann", "pw", kActionFind, {Equals("Code", "abc")}, kGuardAllowed},
      {"ann", "PW", kActionFind, {Equals("Code", "abc")}, kGuardAllowed},
      {"ann", "pw", kActionFindAll, {}, kGuardFieldRestricted},
      {"ann", "pw", kActionFind, {Equals("Code", "a*")}, kGuardFieldRestricted},
      {"ann", "nope", kActionFind, {Equals("Code", "abc")}, kGuardWrongPassword},
      {"ann", "pw", kActionEdit, {}, kGuardPermissionMissing},
      {"bob", "bob", kActionEdit, {}, kGuardAllowed},
      {"eve", "pw", kActionFind, {Equals("Code", "abc")}, kGuardAdministrationRefused},
      {"ann", "pw", kActionView, {}, kGuardAllowed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, Check(c.user, c.password, c.action, c.items)) << c.user << "/" << c.password << " " << c.action;
    EXPECT_EQ(0, notices);
  }
  // Run again because the loop ended with a view; this makes the noted password that of an allowed
  // find.
  Check("ann", "pw", kActionFind, {Equals("Code", "abc")});
  EXPECT_EQ("filepass", passwordDuringRequest) << "the security database's password for the file";
}

TEST_F(WebSecurityGuardTest, FieldRestrictionsWhileRendering) {
  WebRequestParms request;
  request.databaseName = "sales.tq5";
  request.clientUserName = "ann";
  request.clientPassword = "pw";
  request.action = kActionFind;
  request.findItems = {Equals("Code", "abc")};
  ASSERT_EQ(kGuardAllowed, guard.CheckRequest(request));
  // Receives the name for all databases so that rules from that record are applied to Sales.tq5 as
  // well, as the Salary checks show.
  const GuardChecks checks(&guard, names.allDatabases, names.allUsers);
  const CharBuffer sales("sales.tq5", 0);
  // Note is only barred from being shown, so searching it stays allowed.
  EXPECT_FALSE(checks.CanUseField(sales, CharBuffer("note", 0), kFieldShown));
  EXPECT_TRUE(checks.CanUseField(sales, CharBuffer("note", 0), kFieldSearched));
  EXPECT_FALSE(checks.CanUseField(sales, CharBuffer("salary", 0), kFieldShown)) << "restricted in every database";
  EXPECT_FALSE(checks.CanUseField(sales, CharBuffer("salary", 0), kFieldSearched));
  EXPECT_TRUE(checks.CanUseField(sales, CharBuffer("code", 0), kFieldShown));
  // The sense is inverted here: false means that the field is under ExactSearch, not that exact
  // searches are forbidden.
  EXPECT_FALSE(checks.CanUseField(sales, CharBuffer("code", 0), kFieldSearchedExactly));
  EXPECT_TRUE(checks.CanDoAction(sales, CharBuffer("ann", 0), kActionFind));
  EXPECT_FALSE(checks.CanDoAction(sales, CharBuffer("ann", 0), kActionDelete));
  // Check is not used in this test, so the file has to be released by hand.
  guard.ReleaseFile();
}

TEST_F(WebSecurityGuardTest, TheDatabaseASecurityPageNames) {
  // The first three names count as security files, and for them the name is always replaced: by
  // the "Database Name" item, found in any case and at any position, or else by "(not provided)".
  // An ordinary database is left alone even when such an item is present, and the text stays
  // empty.
  const struct {
    const char* database;
    std::vector<RequestItem> items;
    bool replaced;
    const char* shown;
  } cases[] = {
      {"web security.tq5", {RequestItem("Other", "x"), RequestItem("DATABASE NAME", "Sales.tq5")}, true, "Sales.tq5"},
      {"web users_.tq5", {RequestItem("Other", "x")}, true, "(not provided)"},
      {"web fields_.tq5", {}, true, "(not provided)"},
      {"sales.tq5", {RequestItem("Database Name", "Other.tq5")}, false, ""},
  };
  for (const auto& c : cases) {
    WebRequestParms request;
    request.databaseName = c.database;
    request.findItems = c.items;
    CharBuffer shown(0, 64);
    EXPECT_EQ(guard.NameForSecurityPage(request, shown), c.replaced) << c.database;
    EXPECT_EQ(std::string(shown.CStr()), c.shown) << c.database;
  }
}

}  // namespace
}  // namespace tabulo::web
