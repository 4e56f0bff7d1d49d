// The Web Security permission table from records as the security database
// holds them: users of one database and of "All Databases", "All Users"
// rows, grants by keyword (adding up over rows, the first password of a
// user kept), empty passwords never authenticating, and the exact-value
// rules for finds (values with search marks, other operators, -findall,
// a record ID held to the record's own value, -findany), edits and
// deletes. Each case is a request and the answer it must get.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "request_guards.h"
#include "request_item.h"
#include "web_security_permissions.h"

namespace tabulo::web {
namespace {

// Loads a small permission table and puts requests to it in two stages, first whether the user may
// do the action and then whether the exact-value rules are met. The builders turn plain texts into
// security records, and the fixture loads these before each test. Check runs both stages in that
// order and hands the second one a function that looks up stored values. Field restrictions and
// database entries are also asked for directly, without a request.
TextList List(std::vector<const char*> texts) {
  TextList list;
  for (const char* text : texts) list.emplace_back(text, 32);
  return list;
}

// The three user lists are parallel, as are the two field lists: the entry at one position in each
// makes up a row. A record that restricts no fields can leave out the last two.
SecurityRecord Record(const char* database, const char* password, std::vector<const char*> users,
                      std::vector<const char*> passwords, std::vector<const char*> permissions,
                      std::vector<const char*> fields = {}, std::vector<const char*> restrictions = {}) {
  SecurityRecord record;
  record.databaseNames = List({database});
  record.databasePasswords = List({password});
  record.userNames = List(users);
  record.userPasswords = List(passwords);
  record.userPermissions = List(permissions);
  record.fieldNames = List(fields);
  record.fieldRestrictions = List(restrictions);
  return record;
}

struct PermissionsTest : ::testing::Test {
  SecurityVocabulary vocabulary;
  GuardNames names;
  // Takes the vocabulary and the two names from the members above, so they have to stay declared
  // before it.
  SecurityPermissions permissions{vocabulary, names.allDatabases, names.allUsers};
  // The stored values of the record the requests name, by field.
  std::map<std::string, std::string> record = {{"code", "ABC"}, {"pin", "1234"}};

  void SetUp() override {
    // Ann has two rows: her grants add up to browse, edit and delete, but her password stays
    // "Secret" from the first. Cy has no password and Dee no permissions. Keywords are given in
    // mixed case and separated by commas or by spaces, and both forms must be understood.
    permissions.Load({
        Record("Sales.tq5", "filepass", {"Ann", "Bob", "Ann", "Cy", "Dee"}, {"Secret", "bob", "other", "", "dee"},
               {"Browse, EDIT", "browse", "Delete", "Browse", ""}, {"Code", "Pin", "Note"},
               {"ExactSearch ExactUpdate", "exactdelete", "DontShow, readonly"}),
        Record("Open.tq5", "", {"All Users"}, {""}, {"Browse"}),
        Record("All Databases", "", {"Root"}, {"rootpw"}, {"scripts"}, {"Salary"}, {"DontSearch"}),
        Record("", "", {"Nobody"}, {"x"}, {"Browse"}),
    });
  }

  // One operator applies to all the values, and a script, when asked for, is added to run after
  // the action. The answer is the first refusal met, or that of the exact rules.
  int32_t Check(const char* database, const char* user, const char* password, int action,
                std::vector<std::pair<const char*, const char*>> values = {}, uint32_t op = kOpEquals,
                const char* recordId = "", bool script = false) {
    WebRequestParms request;
    request.databaseName = database;
    request.clientUserName = user;
    request.clientPassword = password;
    request.action = action;
    request.recordId = recordId;
    for (const auto& [name, value] : values) {
      RequestItem item(name, value);
      item.SetCode(op);
      request.findItems.push_back(item);
    }
    if (script) request.scriptsAfterAction.emplace_back("Tidy", 0);
    const int32_t user_answer = permissions.CheckUser(request);
    // The exact rules are reached only by an admitted user, so a wrong password is reported as
    // such even when a required value is missing too.
    if (user_answer != kGuardAllowed) return user_answer;
    // Stands in for reading the record the request names. The map compares names with case, so a
    // field is found only as "code" or "pin"; for others, such as "note", it reports that there is
    // no value.
    return permissions.CheckExactRules(request, [&](const CharBuffer& field, CharBuffer& text) {
      const auto found = record.find(field.CStr());
      if (found == record.end()) return false;
      text = found->second.c_str();
      return true;
    });
  }
};

// These requests carry no values. Ann's edit and delete therefore pass the user stage and are
// stopped by the exact rules, Code being needed for the edit and Pin for the delete. Refusals
// differ by who asks: a listed user without the grant gets kGuardPermissionMissing, while someone
// covered only by "All Users", or by no row, gets kGuardAdministrationRefused.
TEST_F(PermissionsTest, Users) {
  const struct {
    const char *database, *user, *password;
    int action;
    int32_t expected;
  } cases[] = {
      {"sales.tq5", "ann", "secret", kActionEdit, kGuardFieldRestricted},  // Code must be given (below)
      {"sales.tq5", "ann", "secret", kActionView, kGuardAllowed},
      {"sales.tq5", "ann", "secret", kActionLayoutNames, kGuardAllowed},
      {"sales.tq5", "ann", "secret", kActionNew, kGuardPermissionMissing},
      {"sales.tq5", "ann", "secret", kActionDelete, kGuardFieldRestricted},  // Pin must be given (below)
      {"sales.tq5", "ann", "other", kActionView, kGuardWrongPassword},             // the first row's password
      {"sales.tq5", "bob", "bob", kActionEdit, kGuardPermissionMissing},
      {"sales.tq5", "cy", "", kActionView, kGuardWrongPassword},                   // an empty password never matches
      {"sales.tq5", "dee", "dee", kActionView, kGuardAllowed},                     // no permissions: view only
      {"sales.tq5", "dee", "dee", kActionDatabaseNames, kGuardPermissionMissing},  // an empty text grants nothing more
      {"sales.tq5", "dee", "dee", kActionImage, kGuardPermissionMissing},
      {"sales.tq5", "eve", "x", kActionView, kGuardAdministrationRefused},         // not listed
      {"other.tq5", "ann", "secret", kActionView, kGuardAdministrationRefused},    // no entry
      {"open.tq5", "anyone", "any", kActionImage, kGuardAllowed},                  // All Users may browse
      {"open.tq5", "anyone", "", kActionScriptNames, kGuardAllowed},
      {"open.tq5", "anyone", "any", kActionNew, kGuardAdministrationRefused},
      {"sales.tq5", "ann", "secret", kActionNone, kGuardAllowed},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, Check(c.database, c.user, c.password, c.action))
        << c.database << " " << c.user << "/" << c.password << " action " << c.action;
}

TEST_F(PermissionsTest, Scripts) {
  // Root is listed under "All Databases" only, yet his scripts grant counts in Open.tq5, whose
  // "All Users" row grants browsing.
  EXPECT_EQ(kGuardAllowed, Check("open.tq5", "root", "rootpw", kActionFindAll, {}, kOpEquals, "", true));
  EXPECT_EQ(kGuardAdministrationRefused, Check("open.tq5", "anyone", "x", kActionFindAll, {}, kOpEquals, "", true));
  // Viewing alone would be allowed for Bob; it is the added script that needs a grant he lacks.
  EXPECT_EQ(kGuardPermissionMissing, Check("sales.tq5", "bob", "bob", kActionView, {}, kOpEquals, "", true));
  EXPECT_EQ(kGuardWrongPassword, Check("sales.tq5", "bob", "no", kActionView, {}, kOpEquals, "", true));
}

TEST_F(PermissionsTest, ExactRules) {
  // All cases run as Ann in Sales.tq5, where Code is under ExactSearch and ExactUpdate. Without a
  // record ID a find is judged by the form of its value, so "xyz" passes but blanks, search marks
  // and other operators do not. With ID 7 the value must equal the stored "ABC", ignoring case:
  // "abc" passes and "abd" fails. "findany" names no particular record, so even the right value is
  // refused.
  const struct {
    int action;
    std::vector<std::pair<const char*, const char*>> values;
    uint32_t op;
    const char* recordId;
    int32_t expected;
  } cases[] = {
      {kActionFind, {{"code", "abc"}}, kOpEquals, "", kGuardAllowed},
      {kActionFind, {{"Code", "xyz"}}, kOpEquals, "", kGuardAllowed},  // an exact value, whatever it is
      {kActionFindAll, {}, kOpEquals, "", kGuardFieldRestricted},
      {kActionFind, {}, kOpEquals, "", kGuardFieldRestricted},
      {kActionFind, {{"code", "   "}}, kOpEquals, "", kGuardFieldRestricted},
      {kActionFind, {{"code", "a*"}}, kOpEquals, "", kGuardFieldRestricted},
      {kActionFind, {{"code", "a..b"}}, kOpEquals, "", kGuardFieldRestricted},
      {kActionFind, {{"code", "a\xc9"}}, kOpEquals, "", kGuardFieldRestricted},
      {kActionFind, {{"code", "=a"}}, kOpEquals, "", kGuardFieldRestricted},
      {kActionFind, {{"code", "a//b"}}, kOpEquals, "", kGuardFieldRestricted},
      {kActionFind, {{"code", "abc"}}, kOpContains, "", kGuardFieldRestricted},
      {kActionFind, {{"code", "abc"}}, kOpBeginsWith, "", kGuardFieldRestricted},
      // A find by record ID: the record's own value, or nothing.
      {kActionFind, {}, kOpEquals, "7", kGuardFieldRestricted},
      {kActionFind, {{"code", "abc"}}, kOpEquals, "7", kGuardAllowed},
      {kActionFind, {{"code", "abd"}}, kOpEquals, "7", kGuardFieldRestricted},
      {kActionFind, {{"code", "abc"}}, kOpEquals, "findany", kGuardFieldRestricted},
      {kActionEdit, {{"code", "aBc"}, {"note", "x"}}, kOpEquals, "7", kGuardAllowed},
      {kActionEdit, {{"code", "abd"}}, kOpEquals, "7", kGuardFieldRestricted},
      {kActionEdit, {{"note", "x"}}, kOpEquals, "7", kGuardFieldRestricted},
  };
  // The edit that also sets Note is allowed although Note is readonly: these two stages do not
  // judge that restriction, which callers learn from Restricts.
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, Check("sales.tq5", "ann", "secret", c.action, c.values, c.op, c.recordId))
        << c.action << " " << (c.values.empty() ? "" : c.values[0].second) << " id " << c.recordId;
  // Delete: Pin's exact value; Ann's grant comes from her second row.
  EXPECT_EQ(kGuardAllowed, Check("sales.tq5", "ann", "secret", kActionDelete, {{"pin", "1234"}}, kOpEquals, "7"));
  // The whole value has to match; "1" is merely the beginning of the stored "1234".
  EXPECT_EQ(kGuardFieldRestricted, Check("sales.tq5", "ann", "secret", kActionDelete, {{"pin", "1"}}, kOpEquals, "7"));
}

// Restrictions are looked up by database, field and kind, ignoring case in both names. Note
// carries two kinds from one text, "DontShow, readonly", and a third kind is still answered with
// false. Rules stay with their own database: Note is free in Open.tq5.
TEST_F(PermissionsTest, FieldRestrictions) {
  const struct {
    const char *database, *field;
    FieldRestriction restriction;
    bool expected;
  } cases[] = {
      {"sales.tq5", "note", kDontShow, true},     {"sales.tq5", "NOTE", kReadOnly, true},
      {"sales.tq5", "note", kDontSearch, false},  {"sales.tq5", "code", kExactSearch, true},
      {"sales.tq5", "code", kExactDelete, false}, {"sales.tq5", "other", kDontShow, false},
      {"all databases", "salary", kDontSearch, true}, {"open.tq5", "note", kDontShow, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, permissions.Restricts(CharBuffer(c.database, 0), CharBuffer(c.field, 0), c.restriction))
        << c.database << " " << c.field << " " << c.restriction;
  // The entry is used without a null check, so Sales.tq5 must have been loaded; its password is
  // the one for the file, not a user's.
  EXPECT_EQ("filepass", std::string(permissions.Entry(CharBuffer("sales.tq5", 0))->password.CStr()));
  EXPECT_EQ(nullptr, permissions.Entry(CharBuffer("", 0)));
}

}  // namespace
}  // namespace tabulo::web
