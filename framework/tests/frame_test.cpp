// Frames and the saved toolbar layout: the menu-bar object and window menu
// of a loaded frame, menu bars installed later, prompts of indexed
// commands, and loading and saving the layout of the frame's bars.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>
#include <vector>

#include "menu_fixture_support.h"
#include "test_desktop.h"
#include "test_support.h"
#include "xapp.h"
#include "xmdiframe.h"
#include "xtoolbar.h"

namespace {

// Initialized with the program's other globals, before gtest runs a test and so before a test
// makes its first window.
const bool gOwnDesktop = TabuloUseOwnDesktop();
constexpr UINT kToolsBarID = 0xE802;
// Ends in a backslash because "Summary" and "Bar0", "Bar1" and so on are appended to it directly.
const char kProfile[] = "Tests\\Toolbars\\";

// Each test gets a new application object and no frame until it calls LoadFrame. TearDown removes
// both the window and the registry keys, so the tests do not depend on their order.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UseResourceLibrary());
    ASSERT_TRUE(app.InitApplication());
  }
  void TearDown() override {
    if (frame != nullptr) frame->DestroyWindow();  // deletes itself
    // The frame object is gone after DestroyWindow, so the application must not keep pointing at
    // it.
    app.m_pMainWnd = nullptr;
    CWinRegKey root;
    // kProfile lies under this key. Without the deletion, a layout saved by one test would be
    // loaded by the next.
    if (root.Open(HKEY_CURRENT_USER, "Software\\Tabulo\\Tabulo Pro\\5.0") == ERROR_SUCCESS) root.RecurseDeleteKey("Tests");
  }
  // The demonstration frame (resource 260) as the main window.
  void LoadFrame(UINT id = 260) {
    frame = new XMDIFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(id));
    app.m_pMainWnd = frame;
  }
  XApp app;
  XMDIFrameWnd* frame = nullptr;
};

TEST_F(FrameTest, LoadingMakesTheMenuBarAndTheWindowMenu) {
  LoadFrame();
  CWinMenuBar* bar = CWinGetMainMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->m_hMenu, ::GetMenu(frame->m_hWnd));
  // The window list goes into the menu holding the arrange-icons command.
  CMDIChildWnd* child = new CMDIChildWnd;
  RECT rect = {0, 0, 200, 100};
  // Creating the child is what brings the window list into the menu, so the menu is examined only
  // afterwards.
  ASSERT_TRUE(child->Create(nullptr, "Records 1", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rect, frame));
  CWinSubMenu* windowMenu = bar->GetMenuByID(252);
  ASSERT_NE(windowMenu, nullptr);
  EXPECT_NE(windowMenu->GetMenuItemPosition(AFX_IDM_FIRST_MDICHILD), -1);
  // Destroying the window also deletes the child object, as MFC frame windows do, so there is no
  // delete here.
  child->MDIDestroy();
}

TEST_F(FrameTest, AFrameWithoutAMenuLoadsWithoutAMenuBar) {
  LoadFrame(261);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
  // The global main menu bar must be empty as well, not just the window's own menu.
  EXPECT_EQ(CWinGetMainMenuBar(), nullptr);
}

TEST_F(FrameTest, ABarWithoutAWindowMenuIsStillInstalled) {
  LoadFrame();
  XMenuBar* other = XMenuBar::Create(242);
  ASSERT_NE(other, nullptr);
  // Kept because SetMenuBar replaces m_hMenuDefault, and the frame's own bar is found again
  // through this handle.
  HMENU old = frame->m_hMenuDefault;
  EXPECT_TRUE(frame->SetMenuBar(other));
  // Installing a bar changes three things together: the window's menu, the default menu and the
  // accelerator table.
  EXPECT_EQ(::GetMenu(frame->m_hWnd), other->m_hMenu);
  EXPECT_EQ(frame->m_hMenuDefault, other->m_hMenu);
  EXPECT_EQ(frame->m_hAccelTable, other->GetAccelTable());
  // Back to the frame's own bar so that it goes with the window.
  CWinMenuBar* own = static_cast<CWinMenuBar*>(CMenu::FromHandlePermanent(old));
  EXPECT_TRUE(frame->SetMenuBar(own));
  // Destroyed only once the frame has its own bar back; before that the window would still be
  // using this menu.
  other->Destroy();
}

// A bar taken away (a full-screen frame shows none) comes back when it is
// set again, although the client still counts it as its frame's bar.
TEST_F(FrameTest, ABarTakenAwayComesBackWhenSetAgain) {
  LoadFrame();
  CWinMenuBar* own = static_cast<CWinMenuBar*>(CMenu::FromHandlePermanent(frame->m_hMenuDefault));
  ASSERT_NE(own, nullptr);
  // Saved before the bar is taken away, to show that setting the bar again brings back the same
  // accelerator table and not just the menu.
  const HACCEL keys = frame->m_hAccelTable;
  EXPECT_TRUE(frame->SetMenuBar(nullptr));
  EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
  EXPECT_EQ(frame->m_hMenuDefault, nullptr);
  EXPECT_TRUE(frame->SetMenuBar(own));
  EXPECT_EQ(::GetMenu(frame->m_hWnd), own->m_hMenu);
  EXPECT_EQ(frame->m_hMenuDefault, own->m_hMenu);
  EXPECT_EQ(frame->m_hAccelTable, keys);
}

TEST_F(FrameTest, IndexedCommandsShowTheirBasesPrompt) {
  LoadFrame();
  CString indexed, base, plain;
  // 0x8105 is index 5 on the base 0x8100 and shows the base's prompt. 0x4105 has a prompt of its
  // own. Both prompts are also checked for text, since two missing ones would compare as equal.
  frame->GetMessageString(0x8105, indexed);
  frame->GetMessageString(0x8100, base);
  frame->GetMessageString(0x4105, plain);
  EXPECT_FALSE(base.IsEmpty());
  EXPECT_STREQ(indexed, base);
  EXPECT_FALSE(plain.IsEmpty());
  EXPECT_STRNE(plain, base);
}

// The frame's bars as the application makes them: a status bar first, dock
// bars, then toolbars.
struct Bars {
  CStatusBar status;
  XToolBar records{1};
  XToolBar tools{1};
  XToolBar format{1};
  // Returns void because the ASSERT macros leave the function with a plain return.
  void Make(XMDIFrameWnd* frame) {
    ASSERT_TRUE(status.Create(frame));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    // Titles are length-prefixed: \x07 stands before the seven letters of "Records". A hex escape
    // swallows any hex digits that follow, so a title starting with A to F would need its literal
    // split after the length.
    ASSERT_TRUE(records.Init(frame, 270, 1, reinterpret_cast<const unsigned char*>("\x07Records"), AFX_IDW_TOOLBAR,
                             CBRS_ALIGN_ANY, TRUE));
    ASSERT_TRUE(tools.Init(frame, 271, 1, reinterpret_cast<const unsigned char*>("\x05Tools"), kToolsBarID,
                           CBRS_ALIGN_ANY, FALSE));
    // Its length byte is the terminating zero of the empty literal, so this bar has no title. It
    // shares resource 271 with the tools bar and is told apart by its ID.
    ASSERT_TRUE(format.Init(frame, 271, 1, reinterpret_cast<const unsigned char*>(""), 0xE803, CBRS_ALIGN_ANY, FALSE));
    // Docking has been enabled on the frame by now, which DockControlBar needs. Each bar is marked
    // as belonging to the current mode before it is docked and shown.
    for (XToolBar* bar : {&records, &tools, &format}) {
      bar->SetInThisMode(1);
      frame->DockControlBar(bar);
      frame->ShowControlBar(bar, TRUE, FALSE);
    }
  }
};

void WriteRecord(int n, std::vector<std::pair<const char*, int32_t>> values) {
  // Each record has its own key, kProfile plus "Bar" and the number. Values not passed here stay
  // absent, which the tests use to see how a missing value is read.
  for (auto& [name, value] : values)
    XGetAppRegistry()->Write((std::string(kProfile) + "Bar" + std::to_string(n)).c_str(), name, value);
}

std::vector<UINT> RecordIDs(const CDockState& state) {
  // Keeps the order of the records, so a test can compare both which records are left and how they
  // are arranged.
  std::vector<UINT> ids;
  for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i)
    ids.push_back(static_cast<CControlBarInfo*>(state.m_arrBarInfo.GetAt(i))->m_nBarID);
  return ids;
}

TEST_F(FrameTest, ToolbarsCarryTheirStylesAndTitles) {
  LoadFrame();
  Bars bars;
  bars.Make(frame);
  // The two styles differ only in bit 0x10, CBRS_TOOLTIPS, following the last argument given to
  // Init: TRUE for the records bar, FALSE for the tools bar.
  EXPECT_EQ(bars.records.GetBarStyle(), 0x00402FBCu);  // with tooltips
  EXPECT_EQ(bars.tools.GetBarStyle(), 0x00402FACu);
  EXPECT_EQ(bars.records.GetStyle() & 0x8A18u, 0x8A18u);  // flat, transparent, wrapping
  EXPECT_TRUE(bars.records.GetStyle() & WS_CHILD);
  CString title;
  bars.tools.GetWindowText(title);
  EXPECT_STREQ(title, "Tools");
  bars.format.GetWindowText(title);
  EXPECT_STREQ(title, "");  // an empty title leaves the window's
  EXPECT_EQ(bars.records.GetCount(), 4);
}

TEST_F(FrameTest, LoadingDropsRecordsOfBarsTheFrameLacksAndFloatsToolbars) {
  LoadFrame();
  frame->ShowWindow(SW_SHOWNA);
  Bars bars;
  bars.Make(frame);
  std::string summary = std::string(kProfile) + "Summary";
  // The count tells the reader how many Bar keys to fetch, so it has to match the three records
  // written below.
  XGetAppRegistry()->Write(summary.c_str(), "Bars", 3);
  WriteRecord(0, {{"BarID", AFX_IDW_STATUS_BAR}});
  // No bar of the frame has this ID. Reading keeps the record, and only XApplyToolBarRecords drops
  // it, as the two lists of IDs below show.
  WriteRecord(1, {{"BarID", 0x7777}});
  WriteRecord(2, {{"BarID", kToolsBarID}, {"Floating", 1}, {"XPos", 200}, {"YPos", 150}, {"MRUDockID", 0xE81E}});
  CDockState state;
  XReadToolBarState(kProfile, state);
  ASSERT_EQ(RecordIDs(state), (std::vector<UINT>{AFX_IDW_STATUS_BAR, 0x7777, kToolsBarID}));
  // Without "Docking" the last-docked values are not read.
  EXPECT_EQ(static_cast<CControlBarInfo*>(state.m_arrBarInfo.GetAt(2))->m_uMRUDockID, 0u);
  XApplyToolBarRecords(frame, state);
  EXPECT_EQ(RecordIDs(state), (std::vector<UINT>{AFX_IDW_STATUS_BAR, kToolsBarID}));
  EXPECT_TRUE(bars.tools.IsFloating());
  RECT rect;
  bars.tools.GetWindowRect(&rect);
  // The floating window stands exactly where XPos and YPos put it.
  EXPECT_EQ(rect.left, 200);
  EXPECT_EQ(rect.top, 150);
}

TEST_F(FrameTest, ADamagedRecordCountLoadsNoRecords) {
  LoadFrame();
  std::string summary = std::string(kProfile) + "Summary";
  // One good record is present, so an empty result below must come from the count and not from
  // missing data.
  WriteRecord(0, {{"BarID", AFX_IDW_STATUS_BAR}});
  // A negative count, one of 257 and the largest 32-bit value are each refused outright; the
  // reader does not cut them down to the records that exist.
  for (int32_t count : {-1, 257, 0x7FFFFFFF}) {
    XGetAppRegistry()->Write(summary.c_str(), "Bars", count);
    CDockState state;
    XReadToolBarState(kProfile, state);
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 0) << count;
  }
  // The same record loads as soon as the count is right, which shows that it was readable all
  // along.
  XGetAppRegistry()->Write(summary.c_str(), "Bars", 1);
  CDockState state;
  XReadToolBarState(kProfile, state);
  EXPECT_EQ(state.m_arrBarInfo.GetSize(), 1);
}

TEST_F(FrameTest, SavingRemembersFloatingPlacesAndInactiveModesVisibility) {
  LoadFrame();
  frame->ShowWindow(SW_SHOWNA);
  Bars bars;
  bars.Make(frame);
  // The two bars float at different places, so a mixed-up position would show in the checks below.
  frame->FloatControlBar(&bars.tools, CPoint(320, 200), CBRS_ALIGN_TOP);
  frame->FloatControlBar(&bars.format, CPoint(420, 260), CBRS_ALIGN_TOP);
  // A toolbar of an inactive mode that the user had shown.
  bars.records.SetInThisMode(0);
  bars.records.SetSavedVisibleState(1);
  frame->ShowControlBar(&bars.records, FALSE, FALSE);
  // The same path as kProfile with its length in front: 5 + 1 + 8 + 1 = 15, or \x0F. The two must
  // name the same key, since the values are read back through kProfile.
  const unsigned char profile[] = "\x0FTests\\Toolbars\\";
  frame->SaveToolBarState(profile);
  int32_t count = 0;
  XGetAppRegistry()->Read((std::string(kProfile) + "Summary").c_str(), "Bars", count, 0);
  // The status bar and three toolbars make at least four records; others may be added, so the
  // exact number is left open.
  EXPECT_GE(count, 4);
  EXPECT_EQ(bars.tools.GetSavedFloatRect().left, 320);
  EXPECT_EQ(bars.format.GetSavedFloatRect().top, 260);
  bool sawRecords = false;
  // Bars are recognized by their stored ID, so the test does not depend on the order in which they
  // were saved.
  for (int n = 0; n < count; ++n) {
    std::string key = std::string(kProfile) + "Bar" + std::to_string(n);
    // Set anew for every record, so a value missing from one cannot be mistaken for that of the
    // record before.
    int32_t id = 0, visible = 0, floating = 0, x = 0;
    XGetAppRegistry()->Read(key.c_str(), "BarID", id, 0);
    XGetAppRegistry()->Read(key.c_str(), "Visible", visible, 0);
    XGetAppRegistry()->Read(key.c_str(), "Floating", floating, 0);
    XGetAppRegistry()->Read(key.c_str(), "XPos", x, 0);
    if (id == AFX_IDW_TOOLBAR) {
      sawRecords = true;
      EXPECT_EQ(visible, 1);
    }
    if (id == 0xE803) {
      EXPECT_EQ(floating, 1);
      EXPECT_EQ(x, 420);
    }
  }
  // Without this, a missing record for the hidden bar would pass unnoticed, because the check on
  // its visibility would not run.
  EXPECT_TRUE(sawRecords);
}

}  // namespace
