// The application object's access guard: made by the installed maker for
// the configured kind and made again when the kind switches; the rendering
// checks with the request's user and the Web Security vocabulary's names
// for every database and every user.
#include <string>
#include <vector>

#include "security_guard.h"
#include "web_plugin_fixture.h"

namespace tabulo::web::testing {
namespace {

std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

struct RecordingGuard : SecurityGuard {
  explicit RecordingGuard(bool kind, std::vector<std::string>* log) : hostPrivileges(kind), asked(log) {}
  int32_t CheckRequest(WebRequestParms&) override { return kGuardAllowed; }
  bool CheckDatabase(const CharBuffer& database, const CharBuffer& user, int action) override {
    asked->push_back(Text(database) + "/" + Text(user) + "/" + std::to_string(action));
    return Text(database) == "all databases" && Text(user) == "all users";
  }
  bool CheckField(const CharBuffer& database, const CharBuffer& field, int use) override {
    return Text(database) == "all databases" && Text(field) == "salary";
  }
  bool hostPrivileges;
  std::vector<std::string>* asked;
};

class AccessGuardTest : public WebPluginTest {
 protected:
  void SetUp() override {
    WebPluginTest::SetUp();
    InstallSecurityGuardMaker([this](bool kind) { return std::make_unique<RecordingGuard>(kind, &asked_); });
  }
  void TearDown() override {
    InstallSecurityGuardMaker(nullptr);
    WebPluginTest::TearDown();
  }
  static RecordingGuard* Guard() { return static_cast<RecordingGuard*>(WebApplication()->guard.get()); }
  std::vector<std::string> asked_;
};

TEST_F(AccessGuardTest, TheGuardFollowsTheSecurityKind) {
  SetText("QVProSecurity", "0");
  ASSERT_EQ(Start(), 13);
  ASSERT_NE(Guard(), nullptr);
  EXPECT_FALSE(Guard()->hostPrivileges);
  WebApplication()->securityDialogPending = false;
  WebApplication()->SetSecurityKind(true);
  EXPECT_TRUE(Guard()->hostPrivileges);
  EXPECT_FALSE(WebApplication()->securityDialogPending);
  WebApplication()->SetSecurityKind(false);  // back to the Web Security database: its notice armed again
  EXPECT_FALSE(Guard()->hostPrivileges);
  EXPECT_TRUE(WebApplication()->securityDialogPending);
}

TEST_F(AccessGuardTest, ChecksUseTheRequestsUserAndTheNamesForEveryone) {
  ASSERT_EQ(Start(), 13);
  Tether& application = *WebApplication();
  application.request.clientUserName.Assign("ann");
  const CharBuffer sales("sales", 0);
  EXPECT_TRUE(application.CanDoAction(sales, kActionFind));
  EXPECT_EQ(asked_, (std::vector<std::string>{"sales/ann/1", "sales/all users/1", "all databases/ann/1",
                                               "all databases/all users/1"}));
  EXPECT_FALSE(application.CanViewField(sales, CharBuffer("salary", 0)));
  EXPECT_TRUE(application.CanViewField(sales, CharBuffer("name", 0)));
  EXPECT_FALSE(application.CanEditField(sales, CharBuffer("salary", 0)));
  EXPECT_FALSE(application.CanSearchField(sales, CharBuffer("salary", 0)));
  // Without a guard nothing is allowed.
  application.guard.reset();
  EXPECT_FALSE(application.CanViewField(sales, CharBuffer("name", 0)));
  EXPECT_FALSE(application.CanDoAction(sales, kActionView));
}

}  // namespace
}  // namespace tabulo::web::testing
