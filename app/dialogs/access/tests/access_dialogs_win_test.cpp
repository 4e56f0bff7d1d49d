// The access dialogs on the display, driven by a script inside the test's own
// modal runs, on a database file opened through the core: passwords made in
// the define passwords dialog, a group in the define groups dialog, the
// entire-file password asked on leaving, the change password dialog; the
// file's password list is read back through the model afterwards; another
// user holding the access area keeps the dialogs shut with alert 304.
#include <gtest/gtest.h>
#include <windows.h>

#include "access_dialogs.h"
#include "access_fixture.h"
#include "access_keys.h"
#include "dialog_script.h"
#include "editing/host_locks.h"
#include "records/record_set.h"
#include "param_alert.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::access_dialogs {
namespace {

using namespace dialog_script;
using namespace tabulo::passwords;

class AccessDialogs : public testing::AccessTest {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void SetUp() override {
    AccessTest::SetUp();
    DialogModalHostSeams() = DialogModalHost{};
    AddField(1);
    AddLayout(1);
    ASSERT_TRUE(CheckPasswordWithPrompt(&document_, nullptr));
  }
};

TEST_F(AccessDialogs, PasswordsAndAGroupAreMadeAndLeavingAsksForTheEntireFilePassword) {
  std::vector<std::string> firstRows, groupRows, secondRows, prompts;
  bool clerkCreateOffered = false, duplicateCreateOffered = true;
  {
    Script script{
        [&] {  // the passwords dialog: Admin with every box, clerk may open and print
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog) return false;
          Type(dialog, kPasswordText, "Admin");
          Post(dialog, kCreateButton);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog || Rows(dialog, kPasswordList).size() != 1) return false;
          Type(dialog, kPasswordText, "ADMIN");
          duplicateCreateOffered = Enabled(dialog, kCreateButton);
          Type(dialog, kPasswordText, "clerk");
          Toggle(dialog, kEntireFileBox);
          for (int box = kEditBox; box <= kLastBox; ++box) Toggle(dialog, box);
          clerkCreateOffered = Enabled(dialog, kCreateButton);
          Post(dialog, kCreateButton);
          return true;
        },
        [&] {  // leaving for the groups dialog asks for an entire-file password: clerk is refused
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog || Rows(dialog, kPasswordList).size() != 2) return false;
          firstRows = Rows(dialog, kPasswordList);
          Post(dialog, kGroupsButton);
          return true;
        },
        [&] {
          HWND prompt = FindDialog("Entire File Password", 100);
          if (!prompt) return false;
          prompts.push_back(Text(prompt));
          Type(prompt, 100, "clerk");
          Post(prompt, IDOK);
          return true;
        },
        [&] {
          HWND alert = FindDialog("", 3);
          if (!alert || ItemText(alert, 3).find("does not allow") == std::string::npos) return false;
          Post(alert, 1);  // try again
          return true;
        },
        [&] {
          HWND prompt = FindDialog("Entire File Password", 100);
          if (!prompt || FindDialog("", 3)) return false;
          Type(prompt, 100, "admin");
          Post(prompt, IDOK);
          return true;
        },
        [&] {  // the groups dialog: Sales
          HWND dialog = FindDialog("Define Groups", 104);
          if (!dialog) return false;
          Type(dialog, 106, "Sales");
          Post(dialog, kCreateButton);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Define Groups", 104);
          if (!dialog || Rows(dialog, 104).empty()) return false;
          groupRows = Rows(dialog, 104);
          Post(dialog, kSwitchToPasswords);
          return true;
        },
        [&] {  // back in the passwords dialog: clerk may also delete records, then Done
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog) return false;
          secondRows = Rows(dialog, kPasswordList);
          ::SendDlgItemMessageA(dialog, kPasswordList, LB_SETCURSEL, 1, 0);
          ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPasswordList, LBN_SELCHANGE),
                         LPARAM(::GetDlgItem(dialog, kPasswordList)));
          Toggle(dialog, kDeleteRecordsBox);
          Post(dialog, kChangeButton);
          Post(dialog, IDOK);
          return true;
        },
        [&] {
          HWND prompt = FindDialog("Entire File Password", 100);
          if (!prompt) return false;
          prompts.push_back(Text(prompt));
          Type(prompt, 100, "Admin");
          Post(prompt, IDOK);
          return true;
        },
    };
    EXPECT_TRUE(RunAccessCommand(&document_, "Orders", kDefinePasswordsCommand));
  }
  EXPECT_FALSE(duplicateCreateOffered);
  EXPECT_TRUE(clerkCreateOffered);
  EXPECT_EQ(firstRows, (std::vector<std::string>{"Password 1", "Password 2"}));
  EXPECT_EQ(secondRows, firstRows);
  EXPECT_EQ(groupRows, std::vector<std::string>{"Sales"});
  EXPECT_EQ(prompts.size(), 2u);
  EXPECT_EQ(document_.current.privileges, kFullAccessWord);
  EXPECT_TRUE(VerifyPasswordList(document_.fileSlot));
  PasswordEntry admin, clerk;
  OwnedKey clerkKey;
  ASSERT_TRUE(FindPasswordEntry(document_.fileSlot, "ADMIN", &admin, nullptr));
  ASSERT_TRUE(FindPasswordEntry(document_.fileSlot, "Clerk", &clerk, clerkKey.get()));
  EXPECT_EQ(admin.Privileges(), kFullAccessWord);
  EXPECT_EQ(clerk.Privileges(), kOpenPrivilege | kPrintPrivilege | kDeleteRecordsPrivilege);
  std::vector<GroupName> groups = ListGroups(document_.fileSlot);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_TRUE(IsGroupMember(document_.fileSlot, clerkKey.get(), groups[0].key.get()));
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, FieldPath(core::KeyOfByte(1)).get(), groups[0].key.get()), kFullAccess);
}

TEST_F(AccessDialogs, LeavingWithoutAnEntireFilePasswordIsRefusedAndABlankOneClosesUnasked) {
  Create("Admin", kFullAccessWord);
  Create("clerk", 0x0005);
  ASSERT_TRUE(OpenAs("admin"));
  bool refused = false;
  {
    Script script{
        [&] {  // deleting the only entire-file password, with Shift held, then Done
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog) return false;
          ::SendDlgItemMessageA(dialog, kPasswordList, LB_SETCURSEL, 0, 0);
          ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPasswordList, LBN_SELCHANGE),
                         LPARAM(::GetDlgItem(dialog, kPasswordList)));
          Post(dialog, kDeleteButton);
          return true;
        },
        [&] {
          HWND alert = FindDialog("", 3);
          if (!alert) return false;
          Post(alert, 1);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog || Rows(dialog, kPasswordList).size() != 1) return false;
          Post(dialog, IDOK);
          return true;
        },
        [&] {
          HWND alert = FindDialog("", 3);
          if (!alert || ItemText(alert, 3).find("entire file") == std::string::npos) return false;
          refused = true;
          Post(alert, 1);
          return true;
        },
        [&] {  // a blank entire-file password lets it close without a prompt
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog || FindDialog("", 3)) return false;
          ::SendDlgItemMessageA(dialog, kPasswordList, LB_SETCURSEL, WPARAM(-1), 0);
          ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPasswordList, LBN_SELCHANGE),
                         LPARAM(::GetDlgItem(dialog, kPasswordList)));
          Type(dialog, kPasswordText, "");
          Toggle(dialog, kEntireFileBox);
          if (::IsDlgButtonChecked(dialog, kEntireFileBox) != BST_CHECKED) Toggle(dialog, kEntireFileBox);
          Post(dialog, kCreateButton);
          Post(dialog, IDOK);
          return true;
        },
    };
    EXPECT_TRUE(RunAccessCommand(&document_, "Orders", kDefinePasswordsCommand));
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(VerifyPasswordList(document_.fileSlot));
  PasswordEntry gone;
  EXPECT_FALSE(FindPasswordEntry(document_.fileSlot, "admin", &gone, nullptr));

}

TEST_F(AccessDialogs, TheChangePasswordDialogRefusesAWrongOldPasswordAndChangesTheCurrentOne) {
  Create("Admin", kFullAccessWord);
  Create("clerk", 0x0005);
  ASSERT_TRUE(OpenAs("clerk"));
  EXPECT_FALSE(RunAccessCommand(&document_, "Orders", kDefinePasswordsCommand));  // not for clerk
  int refusals = 0;
  {
    Script script{
        [&] {
          HWND dialog = FindDialog("Change Password", 100);
          if (!dialog) return false;
          Type(dialog, 100, "wrong");
          Type(dialog, 101, "teller");
          Type(dialog, 102, "teller");
          Post(dialog, IDOK);
          return true;
        },
        [&] {
          HWND alert = FindDialog("", 3);
          if (!alert) return false;
          ++refusals;
          Post(alert, 1);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Change Password", 100);
          if (!dialog || FindDialog("", 3)) return false;
          Type(dialog, 100, "CLERK");
          Post(dialog, IDOK);
          return true;
        },
    };
    EXPECT_TRUE(RunAccessCommand(&document_, "Orders", kChangePasswordCommand));
  }
  EXPECT_EQ(refusals, 1);
  EXPECT_TRUE(VerifyPasswordList(document_.fileSlot));
  EXPECT_TRUE(OpenAs("Teller"));
  EXPECT_EQ(document_.current.privileges, 0x0005);
  EXPECT_FALSE(OpenAs("clerk"));
}

TEST_F(AccessDialogs, AnotherUserHoldingTheAccessAreaKeepsTheDialogsShutWithAlert304) {
  Create("Admin", kFullAccessWord);
  Create("clerk", 0x0005);
  core::DocRecord mine, theirs;
  mine.mainSlot = theirs.mainSlot = document_.fileSlot;
  mine.userTag = 1;
  theirs.userTag = 7;
  ASSERT_TRUE(core::HostLockObject(&theirs, kAccessRootKey));
  document_.lockHolder = &mine;
  struct Case {
    const char* password;
    int command;
  } cases[] = {{"clerk", kChangePasswordCommand}, {"Admin", kDefinePasswordsCommand}, {"Admin", kDefineGroupsCommand}};
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenAs(c.password));
    document_.lockHolder = &mine;
    std::string alertText;
    bool dialogOpened = false;
    {
      Script script{
          [&] {
            dialogOpened = dialogOpened || FindDialog("Change Password", 100) || FindDialog("Define Passwords", kPasswordList);
            HWND alert = FindDialog("", 1);
            if (!alert) return false;
            char text[512] = {};
            for (HWND child = ::GetWindow(alert, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
              ::GetWindowTextA(child, text, sizeof text);
              alertText += text;
              alertText += "|";
            }
            Post(alert, 1);
            return true;
          },
      };
      EXPECT_FALSE(RunAccessCommand(&document_, "Orders", c.command)) << c.command;
    }
    EXPECT_FALSE(dialogOpened) << c.command;
    EXPECT_NE(alertText.find('7'), std::string::npos) << "the holder is not named: " << alertText;
    EXPECT_EQ(core::HostLockHolder(&mine, kAccessRootKey), 7);  // theirs still, nothing taken over
  }
  // Once it is free, the lock is taken for the dialog and given back after it.
  core::HostUnlockObject(&theirs, kAccessRootKey);
  {
    Script script{
        [&] {
          HWND dialog = FindDialog("Change Password", 100);
          if (!dialog) return false;
          EXPECT_EQ(core::HostLockHolder(&mine, kAccessRootKey), 1);
          Post(dialog, IDCANCEL);
          return true;
        },
    };
    ASSERT_TRUE(OpenAs("clerk"));
    document_.lockHolder = &mine;
    RunAccessCommand(&document_, "Orders", kChangePasswordCommand);
  }
  EXPECT_EQ(core::HostLockHolder(&mine, kAccessRootKey), 0);
  document_.lockHolder = nullptr;
}

}  // namespace
}  // namespace tabulo::access_dialogs
