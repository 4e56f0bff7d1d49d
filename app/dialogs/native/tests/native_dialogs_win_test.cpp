// The native dialog manager under Wine: every resource the manager names is
// in the resource library, and the item operations on a test dialog (item
// texts, fitting check boxes, hidden items, the refusal of flag 0x0800, the
// parameter texts a dialog keeps).
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include "native_dialogs.h"
#include "param_texts.h"
#include "xapp.h"

namespace {

// Checks the dialog manager against the real resource library and live windows. The library is
// loaded once, on first use, through a static object, and tests assert that it is ready. For each
// item test the fixture starts the manager, fills slot 0, and opens and shows dialog 31001;
// afterwards it closes the dialog and expects a modal depth of 0. A test that opens a further
// dialog must therefore close it, and one that replaces the fixture's dialog must store the new
// handle in the same member.
struct Resources {
  Resources() { ready = XFrameworkLibraryAttach(::GetModuleHandleA(nullptr)) && XLoadResourceLibrary() != nullptr; }
  bool ready;
};
Resources& Library() {
  static Resources resources;
  return resources;
}

// The items of a "STR_" list: strings ended by NULs.
int StringListCount(HMODULE module, int id) {
  // A missing list gives -1, which fails every minimum in the table below, while an empty resource
  // gives 0.
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), "STR_");
  if (!found) return -1;
  const char* data = static_cast<const char*>(::LockResource(::LoadResource(module, found)));
  DWORD size = ::SizeofResource(module, found);
  int count = 0;
  // Counts NUL bytes, so "ab", NUL, "c", NUL makes 2; a last string without its NUL would not be
  // counted.
  for (DWORD i = 0; i < size; ++i) count += data[i] == 0;
  return count;
}

TEST(NativeDialogResources, EveryNamedResourceExists) {
  ASSERT_TRUE(Library().ready);
  HMODULE module = XLoadResourceLibrary();
  for (int id : {1701, 31001, 31002, 31003})
    EXPECT_NE(::FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5)), nullptr) << "dialog " << id;
  struct List {
    int id, atLeast;
  } lists[] = {{13000, 1}, {13002, 2}, {1011, 3}, {1060, 71}};
  for (const List& list : lists) EXPECT_GE(StringListCount(module, list.id), list.atLeast) << "string list " << list.id;
}

class NativeDialogItems : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Library().ready);
    ASSERT_TRUE(InitNativeDialogs());
    unsigned char name[] = "\x0AOrders.TQ5";
    // Must come before opening, since the check box's marker is replaced at that moment and a test
    // expects "Keep Orders.TQ5".
    SetDialogParamTexts(name, nullptr, nullptr, nullptr);
    dialog = OpenNativeDialog(31001, 0);
    ASSERT_NE(dialog, nullptr);
    ShowNativeDialog(dialog);
  }
  void TearDown() override {
    // Passed by address because closing must also clear the handle, as the next line checks.
    CloseNativeDialog(&dialog);
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(GetModalDepth(), 0);
    DisposeNativeDialogs();
  }
  std::string Text(int16_t item) {
    unsigned char text[256];
    GetNativeDialogItemText(item, text);
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  }
  HWND dialog = nullptr;
};

TEST_F(NativeDialogItems, TypesAndTextsComeFromTheTemplate) {
  HWND window;
  RECT rect;
  EXPECT_EQ(GetNativeDialogItem(dialog, 11, &window, &rect), 16);  // "9Name": edit text
  EXPECT_EQ(Text(11), "Name");
  EXPECT_EQ(GetNativeDialogItem(dialog, 3, &window, &rect), 4);
  EXPECT_EQ(Text(3), "Inner");  // the mnemonic ampersand goes for buttons
  EXPECT_EQ(Text(5), "Keep Orders.TQ5");  // check box markers replaced once at open
  // An unknown item gives type -1 and must also reset the window, which still holds item 3's from
  // the call above.
  EXPECT_EQ(GetNativeDialogItem(dialog, 99, &window, &rect), -1);
  EXPECT_EQ(window, nullptr);
  // The literal is split because A is a hex digit and would otherwise become part of the length
  // escape.
  unsigned char amp[] = "\x05" "A&&B&";
  SetNativeDialogItemText(11, amp);
  EXPECT_EQ(Text(11), "A&&B&");  // an edit item keeps every ampersand
  EXPECT_EQ(GetNativeDialogCancelItem(dialog), 2);
  EXPECT_TRUE(IsNativeDialogButtonEnabled(1));
  EXPECT_FALSE(IsNativeDialogButtonEnabled(5));  // a check box is no button item
}

TEST_F(NativeDialogItems, CheckBoxesFitTheirTextAndHiddenItemsTakeNoFocus) {
  RECT before, after;
  GetNativeDialogItemRect(dialog, 5, &before);
  unsigned char longText[] = "\x2C" "Keep every record of this file when it closes";
  SetNativeDialogItemText(5, longText);
  GetNativeDialogItemRect(dialog, 5, &after);
  // Only the width may follow the text; the height stays the same.
  EXPECT_GT(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);

  HideNativeDialogItem(dialog, 11);
  HWND edit = ::GetDlgItem(dialog, 11);
  RECT parked;
  GetNativeDialogItemRect(dialog, 11, &parked);
  // Hiding moves the item far to the right as well as disabling it, so its rectangle starts at
  // 8000 or beyond.
  EXPECT_GT(parked.left, 7999);
  EXPECT_FALSE(::IsWindowEnabled(edit));
  // The focus is chosen when a dialog is shown, so a fresh one is opened and the item hidden
  // before showing it. The new handle goes into the fixture's member for TearDown to close.
  CloseNativeDialog(&dialog);
  dialog = OpenNativeDialog(31001, 0);
  HideNativeDialogItem(dialog, 11);
  ShowNativeDialog(dialog);
  HWND focus = ::GetFocus();
  EXPECT_NE(focus, ::GetDlgItem(dialog, 11));  // the next enabled item takes the focus
  EXPECT_EQ(focus, ::GetDlgItem(dialog, 3));
}

TEST_F(NativeDialogItems, ParameterTextsStayWithTheDialog) {
  unsigned char only[] = "\x05" "First";
  SetNativeDialogParamTexts(only, nullptr, nullptr, nullptr);
  // Null arguments must empty their slots rather than keep earlier texts.
  for (int slot = 1; slot < 4; ++slot) EXPECT_EQ(GetDialogParamText(slot)[0], 0);
  // The array is larger than its text because substitution works in place and can lengthen it: 9
  // characters become 12 here.
  unsigned char title[256] = "\x09" "Title ^0!";
  SubstituteParamTexts(dialog, title);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Title First!");
  unsigned char other[] = "\x05" "Other";
  SetDialogParamTexts(other, nullptr, nullptr, nullptr);  // the slots only
  unsigned char again[256] = "\x02^0";
  // Slot 0 now holds "Other", so getting "First" proves that the dialog's copy was used.
  SubstituteParamTexts(dialog, again);  // a visible dialog uses its own copy
  EXPECT_EQ(std::string(reinterpret_cast<char*>(again + 1), again[0]), "First");
}

TEST_F(NativeDialogItems, AnInactiveApplicationRefusesFlag0x800) {
  HWND mainWindow = ::CreateWindowA("Static", "main", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  NativeDialogHostSeams().mainWindow = mainWindow;
  SetNativeDialogAppActive(false);
  // Taken before the refused call, which must leave depth, counter and front dialog as they were
  // even though it also asks to be counted.
  int32_t depth = GetModalDepth(), counter = GetModalCounter();
  EXPECT_EQ(OpenNativeDialog(31002, kDialogOnlyWhenActive | kDialogCountsModal), nullptr);
  EXPECT_EQ(GetModalDepth(), depth);
  EXPECT_EQ(GetModalCounter(), counter);
  EXPECT_EQ(GetFrontNativeDialog(), dialog);
  SetNativeDialogAppActive(true);
  // Opened with the application active again, to show that the same counting flag does raise the
  // counter when the dialog opens.
  HWND counted = OpenNativeDialog(31002, kDialogCountsModal);
  ASSERT_NE(counted, nullptr);
  EXPECT_EQ(GetModalCounter(), counter + 1);
  EXPECT_TRUE(IsModalStateActive());
  EXPECT_FALSE(::IsWindowEnabled(dialog));  // the one below is disabled
  // Closing must undo both effects: the counter drops back and the dialog below is enabled again.
  CloseNativeDialog(&counted);
  EXPECT_EQ(GetModalCounter(), counter);
  EXPECT_TRUE(::IsWindowEnabled(dialog));
  // Cleared before the window is destroyed, so later tests do not find a dead handle in the shared
  // seams.
  NativeDialogHostSeams().mainWindow = nullptr;
  ::DestroyWindow(mainWindow);
}

}  // namespace
