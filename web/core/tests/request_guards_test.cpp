// The access guard of the host's privileges over a database of doubles: the
// address filter before everything, the actions every client may run,
// remote administration (refused, with the filter on only, by the
// administrator's name and password), database names that could climb out
// of the Web folder refused whatever else is allowed, a file not shared to
// the web, passwords wrong or short of a privilege with the file's own
// password put back after each request, and the field and action checks
// that rendering asks.
#include <gtest/gtest.h>

#include <string>

#include "fake_web_host.h"
#include "request_guards.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::FakeWebHost;

// Runs the host privileges guard against a fake host with one open, shared file, and compares the
// status it gives with the expected one. SetUp fills the file with passwords and fields; a test
// then changes settings or the document and sends requests through Check, which releases the file
// after each. The guard is built once, before those changes, yet follows them, so it must see the
// live settings object. The last test calls the guard directly, because its field checks need the
// file still held under the request's password.
struct GuardTest : ::testing::Test {
  FakeWebHost host;
  GuardSettings settings;
  HostPrivilegesGuard guard{host, settings, GuardNames()};

  void SetUp() override {
    host.openDocumentNames = {"sales.tq5"};
    // The masks differ by single steps: 0x63 without 0x40 is 0x23, and the table in
    // SharingAndPasswords has "nodelete" refused the delete that "full" gets. The empty password
    // exists too, but with mask 0, so a find without a password is still refused.
    host.document.passwords = {{"", 0}, {"full", 0x63}, {"browse", 0x1}, {"nodelete", 0x23}};
    FakeField secret("Salary");
    secret.access = kAccessNone;
    FakeField fixed("Code");
    fixed.access = kAccessReadOnly;
    host.document.fields = {FakeField("Name"), secret, fixed};
    settings.adminPasswordMatches = [](const std::string& presented) { return presented == "s3cret"; };
  }

  int32_t Check(int action, const char* database, const char* password = "", const char* address = "10.0.0.1",
                const char* user = "") {
    WebRequestParms request;
    request.action = action;
    request.databaseName = database;
    request.clientPassword = password;
    request.clientAddress = address;
    request.clientUserName = user;
    const int32_t result = guard.CheckRequest(request);
    // Released after refusals as well, and before the expectation below, which would otherwise see
    // the request's password still set on the file.
    guard.ReleaseFile();
    EXPECT_EQ("", host.document.currentPassword) << "the file's own password is back after the request";
    return result;
  }
};

TEST_F(GuardTest, AddressFilterComesFirst) {
  settings.filterOn = true;
  settings.filterAddresses = "5.5.5.*";
  EXPECT_EQ(kGuardAllowed, Check(kActionDatabaseNames, "", "", "5.5.5.17"));
  EXPECT_EQ(kGuardAddressRefused, Check(kActionDatabaseNames, "", "", "5.5.6.1"));
  // The password would do for this find, so the refusal can come from the address alone.
  EXPECT_EQ(kGuardAddressRefused, Check(kActionFind, "sales.tq5", "full", "5.5.6.1"));
  settings.filterAddresses = "*";
  EXPECT_EQ(kGuardAddressRefused, Check(kActionNone, "", "", "5.5.5.17"));
  settings.filterOn = false;
  EXPECT_EQ(kGuardAllowed, Check(kActionNone, "", "", "5.5.6.1"));
}

// Mode 0 refuses even the right name and password, mode 1 asks for neither but needs the filter
// on, and mode 2 needs both to match, with or without the filter.
TEST_F(GuardTest, RemoteAdministration) {
  const struct {
    int32_t mode;
    bool filterOn;
    const char* user;
    const char* password;
    int32_t expected;
  } cases[] = {
      {0, true, "chief", "s3cret", kGuardAdministrationRefused},
      {1, false, "", "", kGuardAdministrationRefused},  // no password only behind the address filter
      {1, true, "", "", kGuardAllowed},
      {2, false, "chief", "s3cret", kGuardAllowed},
      {2, false, "chief", "wrong", kGuardAdministrationRefused},
      {2, false, "someone", "s3cret", kGuardAdministrationRefused},
  };
  settings.filterAddresses = "10.0.0.*";
  for (const auto& c : cases) {
    settings.remoteAdmin = c.mode;
    settings.filterOn = c.filterOn;
    // Opening or closing a file counts as administration whatever its name, while a find does so
    // through the database it names. Closing sales.tq5 succeeds in mode 1 with an empty password,
    // so the file's own passwords are not asked.
    for (const auto& [action, database] : {std::pair{kActionFind, "web security.tq5"},
                                           std::pair{kActionFind, "web users_.tq5"},
                                           std::pair{kActionOpenDatabase, "other.tq5"},
                                           std::pair{kActionCloseDatabase, "sales.tq5"}})
      EXPECT_EQ(c.expected, Check(action, database, c.password, "10.0.0.1", c.user))
          << c.mode << " " << c.user << " " << action << " " << database;
  }
}

TEST_F(GuardTest, NamesThatCouldLeaveTheWebFolderAreRefused) {
  // Lets "chief" open databases, so the refusals below are due to the name.
  settings.remoteAdmin = 2;
  for (const char* name : {"../sales.tq5", "..\\sales.tq5", "%2e%2e/sales.tq5", "%2E%2e%5csales", "c:sales.tq5",
                           "\\\\server\\share\\sales.tq5", "sub/sales.tq5", "sales.tq5:stream", "..", "a\x01"}) {
    // Without the name check these would pass as files that are not open, as "closed.tq5" does in
    // SharingAndPasswords. "%2E%2e%5csales" has no bare separator and is refused for its escapes.
    EXPECT_EQ(kGuardNotShared, Check(kActionFind, name, "full")) << name;
    EXPECT_EQ(kGuardNotShared, Check(kActionOpenDatabase, name, "s3cret", "10.0.0.1", "chief")) << name;
  }
  EXPECT_TRUE(IsPlainDatabaseName(CharBuffer("my sales 2.tq5", 0)));
  EXPECT_TRUE(IsPlainDatabaseName(CharBuffer("50%.tq5", 0)));
}

TEST_F(GuardTest, SharingAndPasswords) {
  EXPECT_EQ(kGuardAllowed, Check(kActionFind, "closed.tq5", "anything"));  // the action tells it is not open
  EXPECT_EQ(kGuardAllowed, Check(kActionView, "sales.tq5", "wrong"));
  EXPECT_EQ(0, host.switches) << "a view asks no password";
  const struct {
    int action;
    const char* password;
    int32_t expected;
  } cases[] = {
      {kActionFind, "wrong", kGuardWrongPassword},  {kActionFind, "", kGuardWrongPassword},
      {kActionFind, "BROWSE", kGuardAllowed},       {kActionImage, "browse", kGuardAllowed},
      {kActionNew, "browse", kGuardWrongPassword},  {kActionEdit, "browse", kGuardWrongPassword},
      {kActionDelete, "browse", kGuardWrongPassword}, {kActionDelete, "nodelete", kGuardWrongPassword},
      {kActionEdit, "nodelete", kGuardAllowed},     {kActionDelete, "full", kGuardAllowed},
      {kActionDuplicate, "full", kGuardAllowed},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, Check(c.action, "sales.tq5", c.password)) << c.action << c.password;
  // Sharing is checked apart from passwords: the view, which needs none, is now refused too.
  host.document.sharedWithWeb = false;
  EXPECT_EQ(kGuardNotShared, Check(kActionFind, "sales.tq5", "full"));
  EXPECT_EQ(kGuardNotShared, Check(kActionView, "sales.tq5", "full"));
}

TEST_F(GuardTest, FieldAndActionChecksWhileRendering) {
  WebRequestParms request;
  request.action = kActionFind;
  request.databaseName = "sales.tq5";
  request.clientPassword = "browse";
  ASSERT_EQ(kGuardAllowed, guard.CheckRequest(request));
  const CharBuffer sales("sales.tq5", 0), all("all databases", 0), user("ann", 0), everyone("all users", 0);
  // True from CheckField means refused. Name passes for a change although "browse" may not edit:
  // this check weighs the field's access, not the password's privileges.
  EXPECT_FALSE(guard.CheckField(sales, CharBuffer("Name", 0), kFieldChanged));
  EXPECT_TRUE(guard.CheckField(sales, CharBuffer("Salary", 0), kFieldShown));
  EXPECT_TRUE(guard.CheckField(sales, CharBuffer("Salary", 0), kFieldSearched));
  EXPECT_FALSE(guard.CheckField(sales, CharBuffer("Code", 0), kFieldShown));
  EXPECT_TRUE(guard.CheckField(sales, CharBuffer("Code", 0), kFieldChanged));
  EXPECT_TRUE(guard.CheckField(sales, CharBuffer("Nope", 0), kFieldShown));
  EXPECT_TRUE(guard.CheckField(CharBuffer("closed.tq5", 0), CharBuffer("Name", 0), kFieldShown));
  EXPECT_FALSE(guard.CheckField(all, CharBuffer("Salary", 0), kFieldShown));
  // CheckDatabase answers the other way round: true for the find that "browse" may run, false for
  // the new record it may not.
  EXPECT_TRUE(guard.CheckDatabase(sales, user, kActionFind));
  EXPECT_FALSE(guard.CheckDatabase(sales, user, kActionNew));
  EXPECT_FALSE(guard.CheckDatabase(sales, everyone, kActionFind));
  EXPECT_FALSE(guard.CheckDatabase(all, user, kActionFind));
  EXPECT_TRUE(guard.CheckDatabase(CharBuffer("web security.tq5", 0), user, kActionDelete));
  EXPECT_EQ("browse", host.document.currentPassword);
  guard.ReleaseFile();
  EXPECT_EQ("", host.document.currentPassword);
}

}  // namespace
}  // namespace tabulo::web
