// The rendering checks over an access guard: a field restricted in its
// database or in every database, the four combinations an action is allowed
// by in their order, no guard allowing nothing, and the installed maker.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "security_guard.h"

namespace tabulo::web {
namespace {

// Checks how GuardChecks turns a guard's answers into a yes or no for a field or an action, and
// how an installed maker supplies guards. The scripted guard joins database, user or field, and a
// number into one key such as sales/ann/4 and looks it up in the sets the test filled. It also
// records the action keys in the order they were asked, which shows how far a search went.
std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

class ListedGuard : public SecurityGuard {
 public:
  int32_t CheckRequest(WebRequestParms&) override { return kGuardAllowed; }
  bool CheckDatabase(const CharBuffer& database, const CharBuffer& user, int action) override {
    asked.push_back(Text(database) + "/" + Text(user) + "/" + std::to_string(action));
    return allowed.count(asked.back()) > 0;
  }
  // True means the field is restricted, the opposite sense of CheckDatabase, where true allows. An
  // unlisted field is therefore usable, while an unlisted action is refused.
  bool CheckField(const CharBuffer& database, const CharBuffer& field, int use) override {
    return restricted.count(Text(database) + "/" + Text(field) + "/" + std::to_string(use)) > 0;
  }
  std::set<std::string> allowed, restricted;
  std::vector<std::string> asked;
};

TEST(GuardChecks, FieldsRestrictedHereOrEverywhere) {
  ListedGuard guard;
  guard.restricted = {"sales/price/0", "all databases/secret/1", "sales/total/2"};
  const CharBuffer all("all databases", 0), everyone("all users", 0), sales("sales", 0);
  const GuardChecks checks(&guard, all, everyone);
  const struct {
    const char* field;
    int use;
    bool allowed;
  } cases[] = {{"price", kFieldShown, false},    {"price", kFieldSearched, true}, {"secret", kFieldSearched, false},
               {"secret", kFieldShown, true},    {"total", kFieldChanged, false}, {"total", kFieldShown, true},
               {"name", kFieldChanged, true}};
  for (const auto& c : cases)
    EXPECT_EQ(checks.CanUseField(sales, CharBuffer(c.field, 0), c.use), c.allowed) << c.field << " " << c.use;
}

TEST(GuardChecks, ActionsByUserOrEveryUserInTheDatabaseOrEveryDatabase) {
  const CharBuffer all("all databases", 0), everyone("all users", 0), sales("sales", 0), ann("ann", 0);
  const struct {
    const char* allowed;
    bool result;
    size_t asked;
  } cases[] = {{"sales/ann/4", true, 1},
               {"sales/all users/4", true, 2},
               {"all databases/ann/4", true, 3},
               {"all databases/all users/4", true, 4},
               {"sales/ann/5", false, 4}};
  // A new guard for each case keeps the count of questions separate. With only "all
  // databases/ann/4" listed, sales/ann/4 and sales/all users/4 are refused first, so the yes comes
  // at question 3.
  for (const auto& c : cases) {
    ListedGuard guard;
    guard.allowed = {c.allowed};
    EXPECT_EQ(GuardChecks(&guard, all, everyone).CanDoAction(sales, ann, kActionEdit), c.result) << c.allowed;
    EXPECT_EQ(guard.asked.size(), c.asked) << c.allowed;  // tried in order, stopping at the first yes
  }
  const GuardChecks none(nullptr, all, everyone);
  EXPECT_FALSE(none.CanDoAction(sales, ann, kActionView));
  EXPECT_FALSE(none.CanUseField(sales, ann, kFieldShown));
}

TEST(GuardChecks, TheInstalledMakerMakesTheGuardOfAKind) {
  EXPECT_EQ(MakeSecurityGuard(true), nullptr);
  std::vector<bool> kinds;
  // The maker outlives this statement and holds kinds by reference, so it must be removed before
  // the vector goes out of scope. The test also starts from having no maker installed.
  InstallSecurityGuardMaker([&kinds](bool hostPrivileges) -> std::unique_ptr<SecurityGuard> {
    kinds.push_back(hostPrivileges);
    return std::make_unique<ListedGuard>();
  });
  EXPECT_NE(MakeSecurityGuard(false), nullptr);
  EXPECT_NE(MakeSecurityGuard(true), nullptr);
  EXPECT_EQ(kinds, (std::vector<bool>{false, true}));
  InstallSecurityGuardMaker(nullptr);
  EXPECT_EQ(MakeSecurityGuard(false), nullptr);
}

}  // namespace
}  // namespace tabulo::web
