// The Standard File dialogs driven from inside: the caller's hook sees the
// dialog's messages and acts on the dialog (sets the typed name, presses OK
// or Cancel). Checked: the child template each dialog id selects, no second
// dialog while one runs, the old-style dialogs' file list filtered by the
// file filter and their typed names completed with the default extension,
// and the reply record. (The screenshot and the mouse and keyboard drive of
// the open dialog are in file_dialog_test.sh.)
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include "toolbox_state.h"
#include "window_test_support.h"
#include "xnsf.h"

namespace {

constexpr UINT kAct = WM_APP + 31;  // posted to the hook's window to act once the dialog is up

// A folder of its own, made current while a test runs.
class StandardFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder_ = std::string(temp) + "tabulo-sf-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
    for (const char* name : {"Alpha.tq5", "Beta.tq5", "Reject.tq5", "notes.txt"}) {
      HANDLE file = CreateFileA((folder_ + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      CloseHandle(file);
    }
    GetCurrentDirectoryA(sizeof saved_, saved_);
    SetCurrentDirectoryA(folder_.c_str());
    savedShell_ = gHasNewShell;
  }
  void TearDown() override {
    gHasNewShell = savedShell_;
    SetCurrentDirectoryA(saved_);
    for (const char* name : {"Alpha.tq5", "Beta.tq5", "Reject.tq5", "notes.txt"})
      DeleteFileA((folder_ + "\\" + name).c_str());
    RemoveDirectoryA(folder_.c_str());
    toolbox_test::PumpMessages();
  }
  std::string folder_;
  char saved_[MAX_PATH] = "";
  unsigned char savedShell_ = 0;
};

// What the hooks saw and what they are to do.
struct HookScript {
  std::string typedName;  // set before OK; empty: Cancel
  std::string templateText;
  int nestedGood = -1;
  BOOL standardFileWhileOpen = FALSE;
  LRESULT listCount = -1;
};
HookScript gScript;

HWND DialogOf(HWND hookWindow) { return gHasNewShell ? GetParent(hookWindow) : hookWindow; }

UINT_PTR CALLBACK ScriptHook(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    char text[32] = "";
    GetDlgItemTextA(window, stc32, text, sizeof text);
    gScript.templateText = text;
    PostMessageA(window, kAct, 0, 0);
    return 0;
  }
  if (message != kAct) return 0;
  gScript.standardFileWhileOpen = XNSF::GetIsStandardFile();
  XNSFReply nested{};
  nested.good = 9;
  XNSF::SFGetFile(XNPoint{0, 0}, nullptr, nullptr, 0, nullptr, nullptr, &nested, 0);
  gScript.nestedGood = nested.good;
  HWND dialog = DialogOf(window);
  gScript.listCount = SendDlgItemMessageA(dialog, lst1, LB_GETCOUNT, 0, 0);
  if (gScript.typedName.empty()) {
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    if (gHasNewShell) {
      for (int field : {edt1, cmb13})
        SendMessageA(dialog, CDM_SETCONTROLTEXT, field, reinterpret_cast<LPARAM>(gScript.typedName.c_str()));
    } else {
      SetDlgItemTextA(dialog, edt1, gScript.typedName.c_str());
    }
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  }
  return 1;
}

const char kFilters[] = "Tabulo files\0*.tq5\0All files\0*.*\0";

uint8_t RejectNamesStartingWithR(XNParamBlockRec* parameters) {
  return parameters->ioNamePtr[0] > 0 && parameters->ioNamePtr[1] == 'R' ? 1 : 0;
}
uint8_t AcceptAll(XNParamBlockRec*) { return 0; }

std::string NameOf(const XNSFReply& reply) {
  return std::string(reinterpret_cast<const char*>(reply.fileName + 1), reply.fileName[0]);
}

TEST_F(StandardFileTest, EachDialogIdHasItsChildTemplateAndNoSecondDialogRuns) {
  gHasNewShell = 1;
  const struct {
    int16_t dialogId;
    const char* templateText;
  } cases[] = {{24011, "24010"}, {24100, "24007"}};  // (each Explorer dialog takes seconds to open)
  static const unsigned char kPrompt[] = "\x05" "Pick!";
  for (const auto& c : cases) {
    gScript = HookScript{};
    XNSFReply reply{};
    reply.good = 5;
    XNSF::SFPGetFile(XNPoint{0, 0}, kPrompt, nullptr, 0, kFilters, ScriptHook, &reply, c.dialogId, nullptr, 0);
    EXPECT_EQ(gScript.templateText, c.templateText) << c.dialogId;
    EXPECT_EQ(gScript.nestedGood, 0) << c.dialogId;
    EXPECT_TRUE(gScript.standardFileWhileOpen) << c.dialogId;
    EXPECT_EQ(reply.good, 0) << "cancelled " << c.dialogId;
  }
  EXPECT_FALSE(XNSF::GetIsStandardFile());
}

TEST_F(StandardFileTest, TheReplyNamesTheChosenFileAndItsFolder) {
  gHasNewShell = 1;
  gScript = HookScript{};
  gScript.typedName = "Beta.tq5";
  XNSFReply reply{};
  XNSF::SFGetFile(XNPoint{0, 0}, nullptr, nullptr, 2, kFilters, ScriptHook, &reply, 0);
  ASSERT_EQ(reply.good, 1);
  EXPECT_EQ(reply.copy, 0);
  EXPECT_EQ(NameOf(reply), "Beta.tq5");
  EXPECT_EQ(reply.zero, 0);
  EXPECT_EQ(reply.version, 1);
  EXPECT_STRCASEEQ(reply.folder, (folder_ + "\\").c_str());
}

TEST_F(StandardFileTest, AChosenFileTheFilterRejectsIsRefusedWithItsMessage) {
  gHasNewShell = 1;
  gScript = HookScript{};
  gScript.typedName = "Reject.tq5";
  XNSFReply reply{};
  std::string boxText;
  const UINT_PTR timer = toolbox_test::CloseNextMessageBox(&boxText);
  XNSF::SFGetFile(XNPoint{0, 0}, nullptr, RejectNamesStartingWithR, 1, kFilters, ScriptHook, &reply,
                  XNSF::kAskFileFilter);
  KillTimer(nullptr, timer);
  EXPECT_EQ(reply.good, 0);
  EXPECT_EQ(boxText, "This file cannot be opened here.");
}

TEST_F(StandardFileTest, OldStyleListsOnlyWhatTheFileFilterAccepts) {
  gHasNewShell = 0;
  const struct {
    XNFileFilterProc filter;
    LRESULT count;
  } cases[] = {{AcceptAll, 4}, {RejectNamesStartingWithR, 3}};
  for (const auto& c : cases) {
    gScript = HookScript{};
    XNSFReply reply{};
    XNSF::SFGetFile(XNPoint{0, 0}, nullptr, c.filter, 2, kFilters, ScriptHook, &reply, 0);
    EXPECT_EQ(gScript.listCount, c.count);
    EXPECT_EQ(gScript.nestedGood, 0);
    EXPECT_EQ(reply.good, 0);
  }
}

TEST_F(StandardFileTest, OldStyleTypedNamesGetTheDefaultExtension) {
  gHasNewShell = 0;
  const struct {
    const char* typed;
    const char* chosen;
  } cases[] = {{"Contacts", "Contacts.tq5"}, {"Letters.", "Letters."}, {"Notes.txt", "Notes.txt"}};
  static const unsigned char kSuggested[] = "\x07" "Untitled";
  for (const auto& c : cases) {
    gScript = HookScript{};
    gScript.typedName = c.typed;
    XNSFReply reply{};
    XNSF::SFPutFile(XNPoint{0, 0}, nullptr, kSuggested, 1, kFilters, ScriptHook, &reply);
    ASSERT_EQ(reply.good, 1) << c.typed;
    EXPECT_EQ(NameOf(reply), c.chosen);
    EXPECT_STRCASEEQ(reply.folder, (folder_ + "\\").c_str());
  }
}

}  // namespace
