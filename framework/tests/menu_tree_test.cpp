// Menu trees from the resource library's fixtures: submenus from
// placeholder items, classes and titles from "xMHp", one shared object per
// menu id with its owner count, accelerators translated through submenus,
// accelerator tables edited by entry, and the Japanese accelerator map.
#include <gtest/gtest.h>

#include <vector>

#include "menu_fixture_support.h"
#include "test_desktop.h"
#include "test_support.h"
#include "xapp.h"
#include "xsysenv.h"

namespace {

const bool gOwnDesktop = TabuloUseOwnDesktop();

class MenuTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(UseResourceLibrary()); }
  XApp app;  // makes XMenuBar the menu-bar class
};

TEST_F(MenuTreeTest, TwoBarsListTheirFixtureTreeAndShareOneRecordsMenu) {
  XMenuBar* first = XMenuBar::Create(240);
  XMenuBar* second = XMenuBar::Create(242);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::string listing = "bar 240\n" + DumpMenuTree(*first) + "bar 242\n" + DumpMenuTree(*second);
  EXPECT_EQ(listing, ReadTestFile("fixture_menu_tree.txt"));

  XMenu* records = first->GetMenu(0xF1);
  EXPECT_EQ(records, second->GetMenu(0xF1));
  EXPECT_EQ(XMenu::Create(0xF1), records);  // from the map: no second object
  EXPECT_EQ(records->GetOwnerCount(), 2);

  // Destroying one bar leaves the shared menu to the other.
  first->Destroy();
  EXPECT_EQ(records->GetOwnerCount(), 1);
  EXPECT_EQ(second->GetMenu(0xF1), records);
  EXPECT_EQ(XMenu::Create(0xF1), records);
  second->Destroy();
  EXPECT_EQ(XGetFrameworkGlobals()->fMenuMap, nullptr);  // the last menu left the map
}

TEST_F(MenuTreeTest, WrappingAWindowMenuTwiceGivesTheSameObject) {
  HMENU hMenu = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCEA(242), RT_MENU), MAKEINTRESOURCEA(242));
  ASSERT_NE(hMenu, nullptr);
  CWinMenuBar* bar = CWinMenuBar::Create(hMenu, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsKindOf(RUNTIME_CLASS(XMenuBar)));
  EXPECT_EQ(CWinMenuBar::Create(hMenu, nullptr), bar);
  EXPECT_EQ(bar->GetSubMenuID(1), 0xF3);
  bar->Destroy();
  // The window's menu survives its menu-bar object.
  EXPECT_TRUE(::IsMenu(hMenu));
  ::DestroyMenu(hMenu);
}

// A window that records the commands that accelerators send it.
struct CommandRecorder {
  static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commands().push_back(LOWORD(wParam));
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
  }
  static std::vector<UINT>& commands() {
    static std::vector<UINT> list;
    return list;
  }
  CommandRecorder() {
    WNDCLASSA wndClass{};
    wndClass.lpfnWndProc = &Proc;
    wndClass.hInstance = ::GetModuleHandleA(nullptr);
    wndClass.lpszClassName = "TabuloCommandRecorder";
    ::RegisterClassA(&wndClass);
    hWnd = ::CreateWindowA("TabuloCommandRecorder", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           wndClass.hInstance, nullptr);
    commands().clear();
  }
  ~CommandRecorder() { ::DestroyWindow(hWnd); }
  // A key press with Control held, as the message loop would see it.
  BOOL PressControlKey(const CWinMenu& menu, char key) {
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[VK_CONTROL] = 0x80;
    ::SetKeyboardState(state);
    MSG msg{hWnd, WM_KEYDOWN, static_cast<WPARAM>(key), 0, 0, {0, 0}};
    BOOL translated = menu.TranslateAccelerator(hWnd, &msg);
    state[VK_CONTROL] = 0;
    ::SetKeyboardState(state);
    return translated;
  }
  HWND hWnd;
};

TEST_F(MenuTreeTest, KeysAreTranslatedByTheBarThenByEachSubmenusTable) {
  XMenuBar* bar = XMenuBar::Create(242);
  ASSERT_NE(bar, nullptr);
  CommandRecorder recorder;
  EXPECT_TRUE(recorder.PressControlKey(*bar, 'B'));  // Format's table
  EXPECT_TRUE(recorder.PressControlKey(*bar, 'R'));  // Records' table
  EXPECT_FALSE(recorder.PressControlKey(*bar, 'K'));  // nobody's
  EXPECT_EQ(recorder.commands(), (std::vector<UINT>{0xC105, 0xC101}));
  bar->Destroy();
}

TEST_F(MenuTreeTest, PlaceholdersInsideABarsOwnPopUpsBecomeTheSharedSubmenus) {
  XMenuBar* top = XMenuBar::Create(242);  // Records and Format at its top
  XMenuBar* nested = XMenuBar::Create(249);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(nested, nullptr);
  XMenu* records = top->GetMenu(0xF1);
  XMenu* format = top->GetMenu(0xF3);
  ASSERT_NE(records, nullptr);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(nested->GetMenu(0xF1), records);
  EXPECT_EQ(nested->GetMenu(0xF3), format);
  EXPECT_EQ(nested->GetMenu(0xF4), top->GetMenu(0xF4));  // Sort, inside Records
  EXPECT_EQ(records->GetOwnerCount(), 2);
  EXPECT_EQ(format->GetOwnerCount(), 2);
  EXPECT_TRUE(nested->HasSubMenus());

  // In place of the placeholders: Edit > Records and Edit > Text > Format.
  HMENU edit = ::GetSubMenu(nested->m_hMenu, 0);
  HMENU text = ::GetSubMenu(edit, 2);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(::GetSubMenu(edit, 1), records->m_hMenu);
  EXPECT_EQ(::GetSubMenu(text, 0), format->m_hMenu);

  // Their commands are found, enabled and marked through the bar; the
  // written-out pop-up's own item has no menu object.
  XMenu* holder = nullptr;
  int pos = -1;
  EXPECT_TRUE(nested->CmdToMenu(0xC106, holder, pos));
  EXPECT_EQ(holder, format);
  EXPECT_EQ(pos, 1);
  EXPECT_TRUE(nested->EnableItem(0xC105, 0));
  EXPECT_FALSE(format->IsItemEnabled(0));
  EXPECT_TRUE(nested->MarkItem(0xC106, 1));
  EXPECT_TRUE(format->IsItemMarked(1));
  EXPECT_FALSE(nested->CmdToMenu(0xC10B, holder, pos));
  short menuID = 0;
  EXPECT_TRUE(nested->CmdToMenuID(0xC108, menuID, pos));  // Descending, in Sort
  EXPECT_EQ(menuID, 0xF4);
  {
    CommandRecorder recorder;
    EXPECT_TRUE(recorder.PressControlKey(*nested, 'I'));  // Format's table, two levels down
    EXPECT_EQ(recorder.commands(), (std::vector<UINT>{0xC106}));
  }

  // Destroying the bar and its window menu gives the shared submenus back
  // with their handles whole.
  HMENU nestedHandle = nested->m_hMenu;
  nested->Destroy();
  EXPECT_TRUE(::DestroyMenu(nestedHandle));
  EXPECT_EQ(records->GetOwnerCount(), 1);
  EXPECT_EQ(format->GetOwnerCount(), 1);
  EXPECT_TRUE(::IsMenu(records->m_hMenu));
  EXPECT_TRUE(::IsMenu(format->m_hMenu));
  EXPECT_EQ(::GetMenuItemCount(format->m_hMenu), 2);
  EXPECT_EQ(top->GetMenu(0xF3), format);
  top->Destroy();
  EXPECT_EQ(XGetFrameworkGlobals()->fMenuMap, nullptr);  // the last menu left the map
}

TEST_F(MenuTreeTest, AcceleratorTablesAreEditedEntryByEntry) {
  XMenu* format = XMenu::Create(0xF3);
  ASSERT_NE(format, nullptr);
  ACCEL found{};
  ASSERT_TRUE(format->GetAccelerator(0xC106, found));
  EXPECT_EQ(found.key, 'I');
  ACCEL extra{FVIRTKEY | FCONTROL, 'U', 0xC106};
  EXPECT_TRUE(format->AddAccelerator(extra));
  EXPECT_EQ(::CopyAcceleratorTableA(format->GetAccelTable(), nullptr, 0), 3);
  EXPECT_TRUE(format->RemoveAccelerator(extra));
  EXPECT_EQ(::CopyAcceleratorTableA(format->GetAccelTable(), nullptr, 0), 2);
  EXPECT_FALSE(format->RemoveAccelerator(extra));  // no longer there
  // A command without entries still gets a new, equal table.
  HACCEL before = format->GetAccelTable();
  EXPECT_TRUE(format->RemoveAllAccelerators(0xC10E));
  EXPECT_NE(format->GetAccelTable(), before);
  EXPECT_EQ(::CopyAcceleratorTableA(format->GetAccelTable(), nullptr, 0), 2);
  EXPECT_TRUE(format->RemoveAllAccelerators(0xC105));
  EXPECT_FALSE(format->GetAccelerator(0xC105, found));
  format->Destroy();
}

struct StripCase {
  const char* text;
  bool japanese;
  const char* withoutShortCut;
  const char* withoutAccelerator;
};

bool gJapanese = false;
bool FakeJapaneseLocale() { return gJapanese; }

TEST_F(MenuTreeTest, StrippingAcceleratorsAndShortCuts) {
  const StripCase cases[] = {
      {"&Open...\tCtrl+O", false, "Open...\tCtrl+O", "&Open..."},
      {"Save &As", false, "Save As", "Save &As"},
      {"File(&F)", true, "File", "File(&F)"},
      {"File(&F)", false, "File(F)", "File(&F)"},
      {"(&F) first\tF2", true, " first\tF2", "(&F) first"},
      {"Plain", true, "Plain", "Plain"},
  };
  auto saved = CWinMenu::s_pfnIsJapaneseLocale;
  CWinMenu::s_pfnIsJapaneseLocale = &FakeJapaneseLocale;
  for (const StripCase& c : cases) {
    gJapanese = c.japanese;
    CString text = c.text;
    EXPECT_EQ(CWinMenu::StripShortCut(text), static_cast<int>(std::strlen(c.withoutShortCut))) << c.text;
    EXPECT_STREQ(text, c.withoutShortCut);
    text = c.text;
    EXPECT_EQ(CWinMenu::StripAccelerator(text), static_cast<int>(std::strlen(c.withoutAccelerator))) << c.text;
    EXPECT_STREQ(text, c.withoutAccelerator);
  }
  CWinMenu::s_pfnIsJapaneseLocale = saved;
}

TEST_F(MenuTreeTest, AJapaneseKeyboardTakesTheAcceleratorsOfTheMappedId) {
  auto saved = CWinMenu::s_pfnIsJapaneseLocale;
  CWinMenu::s_pfnIsJapaneseLocale = &FakeJapaneseLocale;
  XSysEnv savedEnv = XGetSysEnv();
  XSysEnv::Facts facts = XSysEnv::CurrentFacts();
  facts.keyboardType = 7;
  facts.keyboardSubtype = 2;
  XGetSysEnv().Fill(facts);
  gJapanese = true;
  XMenu* records = XMenu::Create(0xF1);
  ASSERT_NE(records, nullptr);
  ACCEL found{};
  EXPECT_TRUE(records->GetAccelerator(0xC10F, found));   // table 247
  EXPECT_FALSE(records->GetAccelerator(0xC101, found));  // not table 241
  EXPECT_EQ(records->GetMenuItemID(0), 0xC101u);          // but menu 241
  records->Destroy();
  // The same keyboard on another system keeps the menu's own table.
  gJapanese = false;
  records = XMenu::Create(0xF1);
  ASSERT_NE(records, nullptr);
  EXPECT_TRUE(records->GetAccelerator(0xC101, found));
  records->Destroy();
  XGetSysEnv() = savedEnv;
  CWinMenu::s_pfnIsJapaneseLocale = saved;
}

}  // namespace
