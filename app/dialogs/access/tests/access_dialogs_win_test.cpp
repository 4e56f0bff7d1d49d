// The access dialogs on the display, driven by a script inside the test's own
// modal runs, on a database file opened through the core: passwords made in
// the define passwords dialog, a group in the define groups dialog, the
// entire-file password asked on leaving, the change password dialog, the
// access overview's pivots, check states (clicked in the list windows) and
// alert 3500; the file's password list is read back through the model
// afterwards; another user holding the access area keeps the dialogs shut
// with alert 304, and guests that stay keep the groups dialog and the
// overview shut.
//
// Two cases serve access_overview_file_test.py: with TABULO_ACCESS_FILE_OUT
// the file the dialogs made is copied there for Python to read; with
// TABULO_ACCESS_KILL_FILE the program is killed inside the define passwords
// dialog right after a create, and with TABULO_ACCESS_VERIFY_FILE that file
// is checked by the model.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "access_dialogs.h"
#include "access_fixture.h"
#include "access_keys.h"
#include "access_overview_dlg.h"
#include "key_schema.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "qv_list_ctl.h"
#include "storage_engine.h"
#include "xqdwnd.h"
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

// A step that answers the entire-file password prompt, keeping its text.
std::function<bool()> AnswerEntireFilePrompt(std::vector<std::string>* prompts, std::string password) {
  return [prompts, password] {
    HWND prompt = FindDialog("Entire File Password", 100);
    if (!prompt) return false;
    prompts->push_back(Text(prompt));
    Type(prompt, 100, password.c_str());
    Post(prompt, IDOK);
    return true;
  };
}

// The list of a list window item (the overview's, and the define dialogs').
LMList OverviewList(HWND dialog, int item) {
  auto* control = dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, item)));
  return control ? control->GetList() : nullptr;
}
// The rows of a list window as they are drawn.
std::vector<std::string> ListRows(HWND dialog, int item) {
  std::vector<std::string> rows;
  LMList list = OverviewList(dialog, item);
  unsigned char text[256];
  for (int32_t row = 0; list && row < (**list).rowCount; ++row)
    rows.emplace_back(LMGetShownRowText(list, row, text) ? std::string(reinterpret_cast<char*>(text + 1), text[0]) : "?");
  return rows;
}
// A row of a list window selected (-1: none) as a click would, with the notice.
void SelectListRow(HWND dialog, int item, int row) {
  LMList list = OverviewList(dialog, item);
  if (!list) return;
  LMSelectRow(list, row, row >= 0);
  ::SendMessageA(dialog, kListSelectionMoved, WPARAM(item), 0);
}
// A click in a list window: on the row's check box, or on its text.
void ClickRow(HWND dialog, int item, int row, bool onCheck) {
  LMList list = OverviewList(dialog, item);
  LMRect checks{};
  if (!list || !LMGetColumnRect(list, 2, &checks)) return;
  int x = onCheck ? checks.left + 6 : checks.right + 20;
  int y = checks.top + (**list).rowHeight * row + (**list).rowHeight / 2;
  HWND window = ::GetDlgItem(dialog, item);
  ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ::PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}
std::vector<int> Checks(HWND dialog, int item) {
  std::vector<int> states;
  LMList list = OverviewList(dialog, item);
  for (int32_t row = 0; list && row < (**list).rowCount; ++row) states.push_back(LMGetCellFlag(list, row, kLMCodeCheckState));
  return states;
}
int SelectedOf(HWND dialog, int item) {
  int32_t row = -1;
  LMList list = OverviewList(dialog, item);
  return list && LMGetSelection(list, &row) ? row : -1;
}
bool Shown(HWND dialog, int item) { return ::IsWindowVisible(::GetDlgItem(dialog, item)) != FALSE; }

// Inked pixels (any clearly darker than white) in a rectangle of a device context.
int DarkPixels(HDC dc, const RECT& area) {
  int dark = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      COLORREF colour = ::GetPixel(dc, x, y);
      if (colour != CLR_INVALID && GetRValue(colour) + GetGValue(colour) + GetBValue(colour) < 600) ++dark;
    }
  return dark;
}
// The dark pixels of a list row's text as the list window shows it.
int RowTextPixels(HWND dialog, int item, int row) {
  LMList list = OverviewList(dialog, item);
  LMRect checks{};
  if (!list || !LMGetColumnRect(list, 2, &checks)) return -1;
  HWND window = ::GetDlgItem(dialog, item);
  ::UpdateWindow(window);
  RECT client;
  ::GetClientRect(window, &client);
  const int top = checks.top + (**list).rowHeight * row;
  RECT band{checks.right + 1, top, client.right - ::GetSystemMetrics(SM_CXVSCROLL) - 2, top + (**list).rowHeight};
  HDC dc = ::GetDC(window);
  const int dark = DarkPixels(dc, band);
  ::ReleaseDC(window, dc);
  return dark;
}
std::string RowText(HWND dialog, int item, int row) {
  unsigned char text[256] = {0};
  LMList list = OverviewList(dialog, item);
  if (list) LMGetShownRowText(list, row, text);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}
// The dark pixels of a text drawn black on white in the dialog's font.
int TextPixels(HWND dialog, const char* text) {
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ drawn = font ? font : ::GetStockObject(DEFAULT_GUI_FONT);
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 300, 40);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  HGDIOBJ oldFont = ::SelectObject(dc, drawn);
  RECT all{0, 0, 300, 40};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::TextOutA(dc, 4, 4, text, int(std::strlen(text)));
  const int dark = DarkPixels(dc, all);
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return dark;
}
constexpr int kGroupsItem = 103, kPasswordsItem = 105, kLayoutsItem = 107, kFieldsItem = 109;

// Guests that answer as told, and the sharing state the dialogs leave.
class ScriptedSharing : public AccessSharing {
 public:
  bool guestsClose = true;
  bool out = false;
  int asked = 0;
  bool AskGuestsToCloseFile() override {
    ++asked;
    return guestsClose;
  }
  bool OutOfSharing() override { return out; }
  void SetOutOfSharing(bool value) override { out = value; }
};

class AccessDialogs : public testing::AccessTest {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
    CWinQDWnd::RegisterWndClass();
  }
  void SetUp() override {
    AccessTest::SetUp();
    DialogModalHostSeams() = DialogModalHost{};
    AddField(1);
    AddLayout(1);
    ASSERT_TRUE(CheckPasswordWithPrompt(&document_, nullptr));
  }
  // A file at a path of the caller's: created, or opened for writing.
  int16_t FileAt(const std::string& path, bool create) {
    size_t cut = path.find_last_of("\\/");
    std::string folder = path.substr(0, cut + 1), name = path.substr(cut + 1);
    QVFS spec{};
    spec.nameLength = uint8_t(name.size());
    std::memcpy(spec.name, name.data(), name.size());
    std::memcpy(spec.folder, folder.data(), folder.size() < 259 ? folder.size() : 259);
    specs_.push_back(spec);
    blocks_.emplace_back();
    int16_t slot = 0;
    core::StoreNewCursor(&slot);
    bool opened = create ? core::StoreCreateFile(slot, &specs_.back(), &blocks_.back())
                         : core::StoreOpenFile(slot, &specs_.back(), &blocks_.back(), 0, 0);
    return opened ? slot : 0;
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
          if (!dialog || ListRows(dialog, kPasswordList).size() != 1) return false;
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
          if (!dialog || ListRows(dialog, kPasswordList).size() != 2) return false;
          firstRows = ListRows(dialog, kPasswordList);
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
          if (!dialog || ListRows(dialog, kGroupList).empty()) return false;
          groupRows = ListRows(dialog, kGroupList);
          Post(dialog, kSwitchToPasswords);
          return true;
        },
        [&] {  // back in the passwords dialog: clerk may also delete records, then Done
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog) return false;
          secondRows = ListRows(dialog, kPasswordList);
          SelectListRow(dialog, kPasswordList, 1);
          Toggle(dialog, kDeleteRecordsBox);
          Post(dialog, kChangeButton);
          Post(dialog, IDOK);
          return true;
        },
        AnswerEntireFilePrompt(&prompts, "Admin"),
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
          SelectListRow(dialog, kPasswordList, 0);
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
          if (!dialog || ListRows(dialog, kPasswordList).size() != 1) return false;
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
          SelectListRow(dialog, kPasswordList, -1);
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

// The whole road: group Sales, passwords "Admin" and "clerk", the overview
// from the passwords dialog with clerk as pivot putting clerk into Sales,
// then Sales as pivot (alert 3500 saves clerk's groups first) giving read-only
// access to field 1 and none to layout 2, saved through 3500 on Done; Done
// in the passwords dialog asks for the entire-file password (1527).
TEST_F(AccessDialogs, TheOverviewOfAGroupSavesReadOnlyOnAFieldAndNoAccessOnALayout) {
  AddField(2);
  AddLayout(2);
  std::vector<int> clerkGroups, salesPasswords, fieldsShown, layoutsShown, afterClicks, layoutsAfterClicks;
  bool savedOffered = false, pivotTexts = true;
  int clerkPivot = -2, salesPivot = -2, alerts = 0;
  std::vector<std::string> prompts;
  std::string alertText;
  auto overview = [] { return FindDialog("Access Overview", kFieldsItem); };
  {
    Script script{
        [&] {
          HWND dialog = FindDialog("Define Groups", 104);
          if (!dialog) return false;
          Type(dialog, 106, "Sales");
          Post(dialog, kCreateButton);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Define Groups", 104);
          if (!dialog || ListRows(dialog, kGroupList).empty()) return false;
          Post(dialog, kSwitchToPasswords);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog) return false;
          Type(dialog, kPasswordText, "Admin");
          Post(dialog, kCreateButton);
          return true;
        },
        [&] {  // clerk may open and print
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog || ListRows(dialog, kPasswordList).size() != 1) return false;
          Type(dialog, kPasswordText, "clerk");
          Toggle(dialog, kEntireFileBox);
          for (int box = kEditBox; box <= kLastBox; ++box) Toggle(dialog, box);
          Post(dialog, kCreateButton);
          return true;
        },
        [&] {  // the overview of clerk
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog || ListRows(dialog, kPasswordList).size() != 2) return false;
          SelectListRow(dialog, kPasswordList, 1);
          Post(dialog, kOverviewButton);
          return true;
        },
        [&] {
          HWND dialog = overview();
          if (!dialog) return false;
          clerkPivot = SelectedOf(dialog, kPasswordsItem);
          clerkGroups = Checks(dialog, kGroupsItem);
          pivotTexts = !Shown(dialog, 112) && Shown(dialog, 113) && Shown(dialog, 114);
          ClickRow(dialog, kGroupsItem, 0, true);  // clerk joins Sales
          return true;
        },
        [&] {
          HWND dialog = overview();
          if (!dialog || Checks(dialog, kGroupsItem) != std::vector<int>{1}) return false;
          ClickRow(dialog, kGroupsItem, 0, false);  // Sales becomes the pivot
          return true;
        },
        [&] {  // clerk's groups are not saved yet: save them
          HWND alert = FindDialog("", 3);
          if (!alert) return false;
          ++alerts;
          Post(alert, 1);
          return true;
        },
        [&] {
          HWND dialog = overview();
          if (!dialog || FindDialog("", 3) || SelectedOf(dialog, kGroupsItem) != 0) return false;
          salesPivot = SelectedOf(dialog, kPasswordsItem);
          salesPasswords = Checks(dialog, kPasswordsItem);
          fieldsShown = Checks(dialog, kFieldsItem);
          layoutsShown = Checks(dialog, kLayoutsItem);
          ClickRow(dialog, kFieldsItem, 0, true);   // full -> read-only
          ClickRow(dialog, kLayoutsItem, 1, true);  // full -> read-only
          ClickRow(dialog, kLayoutsItem, 1, true);  // -> none
          return true;
        },
        [&] {
          HWND dialog = overview();
          if (!dialog || Checks(dialog, kLayoutsItem) != std::vector<int>{1, 0}) return false;
          afterClicks = Checks(dialog, kFieldsItem);
          layoutsAfterClicks = Checks(dialog, kLayoutsItem);
          savedOffered = Enabled(dialog, kOverviewSaveButton);
          Post(dialog, IDOK);
          return true;
        },
        [&] {  // Done with marks not saved: save them
          HWND alert = FindDialog("", 3);
          if (!alert) return false;
          ++alerts;
          alertText = ItemText(alert, 3);
          Post(alert, 1);
          return true;
        },
        [&] {  // Done in the passwords dialog asks for the entire-file password
          HWND dialog = FindDialog("Define Passwords", kPasswordList);
          if (!dialog || overview() || FindDialog("", 3)) return false;
          Post(dialog, IDOK);
          return true;
        },
        AnswerEntireFilePrompt(&prompts, "Admin"),
    };
    EXPECT_TRUE(RunAccessCommand(&document_, "Orders", kDefineGroupsCommand));
  }
  EXPECT_EQ(clerkPivot, 1);
  EXPECT_EQ(clerkGroups, std::vector<int>{0});  // a password made after the group is in none
  EXPECT_TRUE(pivotTexts);
  EXPECT_EQ(alerts, 2);
  EXPECT_EQ(salesPivot, -1);
  EXPECT_EQ(salesPasswords, (std::vector<int>{1, 1}));  // Admin always; clerk saved into Sales
  EXPECT_EQ(fieldsShown, (std::vector<int>{1, 1}));
  EXPECT_EQ(layoutsShown, (std::vector<int>{1, 1}));
  EXPECT_EQ(afterClicks, (std::vector<int>{2, 1}));
  EXPECT_EQ(layoutsAfterClicks, (std::vector<int>{1, 0}));
  EXPECT_TRUE(savedOffered);
  EXPECT_NE(alertText.find("Orders"), std::string::npos) << alertText;
  EXPECT_EQ(prompts.size(), 1u);
  EXPECT_EQ(document_.current.privileges, kFullAccessWord);
  std::vector<GroupName> groups = ListGroups(document_.fileSlot);
  ASSERT_EQ(groups.size(), 1u);
  const uint8_t* sales = groups[0].key.get();
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, FieldPath(core::KeyOfByte(1)).get(), sales), kReadOnlyAccess);
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, LayoutPath(core::KeyOfByte(2)).get(), sales), kNoAccess);
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, LayoutPath(core::KeyOfByte(1)).get(), sales), kFullAccess);
  EXPECT_TRUE(VerifyPasswordList(document_.fileSlot));
  ASSERT_TRUE(OpenAs("clerk"));
  EXPECT_EQ(ComputeFieldAccess(&document_), 0);
  EXPECT_EQ(GetLayoutAccess(&document_, core::KeyOfByte(2)), kNoAccess);
  EXPECT_EQ(GetLayoutAccess(&document_, core::KeyOfByte(1)), kFullAccess);
  EXPECT_EQ(CanAccessField(&document_, core::KeyOfByte(1)), kReadOnlyAccess);
  if (const char* out = std::getenv("TABULO_ACCESS_FILE_OUT")) {
    std::printf("hash iterations %u\n", unsigned(kPasswordHashIterations));
    ASSERT_EQ(core::StoreFlushAll(), 0);
    EXPECT_TRUE(::CopyFileA(folder_.PathOf("access.TQ5").c_str(), out, FALSE)) << out;
  }
}

// Without a pivot nothing can be changed; changing the pivot with marks not
// saved asks 3500: Cancel keeps the pivot and the marks, Don't Save drops them.
TEST_F(AccessDialogs, AnotherPivotWithMarksNotSavedAsksWhetherToSaveThem) {
  Create("Admin", kFullAccessWord);
  OwnedKey clerk = Create("clerk", 0x0005);
  OwnedKey sales;
  ASSERT_EQ(CreateGroup(&document_, "Sales", sales.get()), 0);
  ASSERT_TRUE(OpenAs("Admin"));
  std::vector<int> unpivoted, groupsOfClerk, marksKept;
  int alerts = 0, pivotAfterCancel = -1, passwordPivot = -1;
  bool textsOfPasswordPivot = false, lockedWithoutPivot = true;
  {
    Script script{
        [&] {
          HWND dialog = FindDialog("Access Overview", kFieldsItem);
          if (!dialog) return false;
          unpivoted = Checks(dialog, kPasswordsItem);
          for (int item : {kGroupsItem, kPasswordsItem, kLayoutsItem, kFieldsItem})
            lockedWithoutPivot = lockedWithoutPivot && LMGetCellFlag(OverviewList(dialog, item), 0, kLMCodeCheckDisabled);
          ClickRow(dialog, kGroupsItem, 0, false);  // Sales becomes the pivot
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Access Overview", kFieldsItem);
          if (!dialog || SelectedOf(dialog, kGroupsItem) != 0) return false;
          EXPECT_EQ(Checks(dialog, kLayoutsItem), std::vector<int>{1});
          ClickRow(dialog, kLayoutsItem, 0, true);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Access Overview", kFieldsItem);
          if (!dialog || Checks(dialog, kLayoutsItem) != std::vector<int>{2}) return false;
          ClickRow(dialog, kPasswordsItem, 1, false);  // clerk as pivot
          return true;
        },
        [&] {
          HWND alert = FindDialog("", 3);
          if (!alert) return false;
          ++alerts;
          Post(alert, 2);  // Cancel: stay with Sales
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Access Overview", kFieldsItem);
          if (!dialog || FindDialog("", 3)) return false;
          pivotAfterCancel = SelectedOf(dialog, kGroupsItem);
          marksKept = Checks(dialog, kLayoutsItem);
          ClickRow(dialog, kPasswordsItem, 1, false);
          return true;
        },
        [&] {
          HWND alert = FindDialog("", 3);
          if (!alert) return false;
          ++alerts;
          Post(alert, 3);  // Don't Save
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Access Overview", kFieldsItem);
          if (!dialog || FindDialog("", 3) || SelectedOf(dialog, kPasswordsItem) != 1) return false;
          passwordPivot = SelectedOf(dialog, kGroupsItem);
          groupsOfClerk = Checks(dialog, kGroupsItem);
          textsOfPasswordPivot = !Shown(dialog, 112) && Shown(dialog, 113) && Shown(dialog, 114);
          Post(dialog, IDCANCEL);
          return true;
        },
    };
    EXPECT_TRUE(RunAccessCommand(&document_, "Orders", kAccessOverviewCommand));
  }
  EXPECT_EQ(unpivoted, (std::vector<int>{1, 0}));
  EXPECT_TRUE(lockedWithoutPivot);
  EXPECT_EQ(alerts, 2);
  EXPECT_EQ(pivotAfterCancel, 0);
  EXPECT_EQ(marksKept, std::vector<int>{2});
  EXPECT_EQ(passwordPivot, -1);
  EXPECT_EQ(groupsOfClerk, std::vector<int>{1});
  EXPECT_TRUE(textsOfPasswordPivot);
  // Nothing was saved.
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, LayoutPath(core::KeyOfByte(1)).get(), sales.get()), kFullAccess);
  EXPECT_TRUE(IsGroupMember(document_.fileSlot, clerk.get(), sales.get()));
}

// The entire-file password's row is drawn bold, the others plain: Admin's
// row holds clearly more ink than its text drawn plain in the dialog's font,
// clerk's row as much as its text drawn plain.
TEST_F(AccessDialogs, TheOverviewDrawsEntireFilePasswordsBold) {
  Create("Admin", kFullAccessWord);
  Create("clerk", 0x0005);
  ASSERT_TRUE(OpenAs("Admin"));
  int admin = -1, clerk = -1, adminPlain = 0, clerkPlain = 0;
  {
    Script script{
        [&] {
          HWND dialog = FindDialog("Access Overview", kFieldsItem);
          if (!dialog || !::IsWindowVisible(dialog)) return false;
          admin = RowTextPixels(dialog, kPasswordsItem, 0);
          clerk = RowTextPixels(dialog, kPasswordsItem, 1);
          // The rows' own texts (passwords are never shown), drawn plain.
          adminPlain = TextPixels(dialog, RowText(dialog, kPasswordsItem, 0).c_str());
          clerkPlain = TextPixels(dialog, RowText(dialog, kPasswordsItem, 1).c_str());
          Post(dialog, IDCANCEL);
          return true;
        },
    };
    EXPECT_TRUE(RunAccessCommand(&document_, "Orders", kAccessOverviewCommand));
  }
  ASSERT_GT(adminPlain, 20);
  ASSERT_GT(clerkPlain, 20);
  EXPECT_GT(admin * 4, adminPlain * 5) << admin << " against plain " << adminPlain;
  EXPECT_LE(std::abs(clerk - clerkPlain) * 10, clerkPlain) << clerk << " against plain " << clerkPlain;
}

TEST_F(AccessDialogs, GuestsThatStayKeepTheGroupsDialogAndTheOverviewShut) {
  Create("Admin", kFullAccessWord);
  ASSERT_TRUE(OpenAs("Admin"));
  ScriptedSharing sharing;
  sharing.guestsClose = false;
  bool opened = false;
  {
    // Runs only if a dialog opened: it closes it.
    Script script{[&] {
      HWND dialog = FindDialog("Define Groups", 104);
      if (!dialog) dialog = FindDialog("Access Overview", kFieldsItem);
      if (!dialog) return false;
      opened = true;
      Post(dialog, IDCANCEL);
      return true;
    }};
    EXPECT_TRUE(RunAccessCommand(&document_, "Orders", kDefineGroupsCommand, &sharing));
    EXPECT_TRUE(RunAccessCommand(&document_, "Orders", kAccessOverviewCommand, &sharing));
    if (!opened) dialog_script::gSteps.clear();
  }
  EXPECT_FALSE(opened);
  EXPECT_EQ(sharing.asked, 2);
  EXPECT_FALSE(sharing.out);
  // Guests gone: the dialog opens out of sharing, and sharing comes back after it.
  sharing.guestsClose = true;
  bool outWhileOpen = false;
  {
    Script script{[&] {
      HWND dialog = FindDialog("Define Groups", 104);
      if (!dialog) return false;
      outWhileOpen = sharing.out;
      Post(dialog, IDCANCEL);
      return true;
    }};
    RunAccessCommand(&document_, "Orders", kDefineGroupsCommand, &sharing);
  }
  EXPECT_TRUE(outWhileOpen);
  EXPECT_FALSE(sharing.out);
}

// A file made at the path TABULO_ACCESS_KILL_FILE, with Admin; the define
// passwords dialog creates "temp" and the program is killed while the
// dialog is still open.
TEST_F(AccessDialogs, KilledInsideDefinePasswordsAfterACreate) {
  const char* path = std::getenv("TABULO_ACCESS_KILL_FILE");
  if (!path) GTEST_SKIP() << "run by access_overview_file_test.py";
  document_.fileSlot = FileAt(path, true);
  ASSERT_NE(document_.fileSlot, 0);
  ASSERT_EQ(core::WriteNewFileRootKeys(document_.fileSlot), 0);
  Create("Admin", kFullAccessWord);
  ASSERT_EQ(core::StoreFlushAll(), 0);
  ASSERT_TRUE(OpenAs("Admin"));
  Script script{
      [&] {
        HWND dialog = FindDialog("Define Passwords", kPasswordList);
        if (!dialog) return false;
        Type(dialog, kPasswordText, "temp");
        Post(dialog, kCreateButton);
        return true;
      },
      [&] {
        HWND dialog = FindDialog("Define Passwords", kPasswordList);
        if (!dialog || ListRows(dialog, kPasswordList).size() != 2) return false;
        std::fflush(stdout);
        ::TerminateProcess(::GetCurrentProcess(), 9);
        return true;
      },
  };
  RunAccessCommand(&document_, "Killed", kDefinePasswordsCommand);
  ADD_FAILURE() << "the run was not killed";
}

// The killed run's file, opened again: the model accepts its list.
TEST_F(AccessDialogs, AFileKilledInsideDefinePasswordsPassesTheListCheck) {
  const char* path = std::getenv("TABULO_ACCESS_VERIFY_FILE");
  if (!path) GTEST_SKIP() << "run by access_overview_file_test.py";
  int16_t slot = FileAt(path, false);
  ASSERT_NE(slot, 0);
  EXPECT_TRUE(VerifyPasswordList(slot));
  PasswordEntry entry;
  EXPECT_TRUE(FindPasswordEntry(slot, "TEMP", &entry, nullptr));
  EXPECT_TRUE(FindPasswordEntry(slot, "admin", &entry, nullptr));
  std::printf("list sound\n");
}

}  // namespace
}  // namespace tabulo::access_dialogs
