// Command-update wrappers over a fixture menu with an indexed range of five
// window items (base 0x4100), and command requests checked against update
// handlers.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture_support.h"
#include "test_desktop.h"
#include "test_support.h"
#include "xapp.h"
#include "xcmdui.h"

namespace {

// Checks the command-update wrappers by building MFC update objects by hand, passing them through
// the wrappers and reading the result back from a real menu or window. The fixture creates its
// menu anew for each test and destroys it afterwards, so marks and texts do not carry over. The
// request test needs no menu: it sends commands to a target that records which handlers ran. The
// desktop constant is initialised before the tests start.
const bool gOwnDesktop = TabuloUseOwnDesktop();

class CommandUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UseResourceLibrary());
    menu = XMenu::Create(245);  // Show All, Window 1-5, Hide All
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override { menu->Destroy(); }
  // The update the framework makes for the item at a position.
  CCmdUI UpdateFor(int pos) {
    // The menu and position are what CCmdUI acts on; m_pOther stays null, which tells MFC that the
    // element is a menu item and not a window.
    CCmdUI update;
    update.m_pMenu = menu;
    update.m_nIndex = static_cast<UINT>(pos);
    update.m_nIndexMax = menu->GetMenuItemCount();
    update.m_nID = menu->GetMenuItemID(pos);
    return update;
  }
  UINT State(int pos) { return menu->GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION); }
  XApp app;
  XMenu* menu = nullptr;
};

TEST_F(CommandUITest, OneUpdateCoversTheWholeRangeAndGreysAllFive) {
  CCmdUI update = UpdateFor(1);
  XIndexedCmdUI indexed(&update);
  EXPECT_EQ(indexed.GetBaseID(), 0x4100u);
  EXPECT_EQ(indexed.GetCount(), 5);
  // The range fills positions 1 to 5. Leaving the index on the last of them lets a menu loop's own
  // increment continue at 6.
  EXPECT_EQ(update.m_nIndex, 5u);  // advanced by four
  // MFC greys an item by default when no handler has set this flag.
  EXPECT_TRUE(update.m_bEnableChanged);
  indexed.Enable(FALSE);
  for (int pos = 1; pos <= 5; ++pos) EXPECT_EQ(State(pos) & MF_GRAYED, static_cast<UINT>(MF_GRAYED)) << pos;
  // Show All and Hide All border the range and must stay untouched.
  EXPECT_EQ(State(0) & MF_GRAYED, 0u);
  EXPECT_EQ(State(6) & MF_GRAYED, 0u);
  // Indices count from 0 within the range, so index 3 is menu position 1 + 3 = 4.
  indexed.EnableIndexed(3, TRUE);
  EXPECT_EQ(State(4) & MF_GRAYED, 0u);
  EXPECT_EQ(State(3) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
}

TEST_F(CommandUITest, IndexedMarksAndTextsReachTheirItemsOnly) {
  CCmdUI update = UpdateFor(1);
  XIndexedCmdUI indexed(&update);
  indexed.SetRadioIndexed(2, TRUE);
  // Index 2 is position 3; the neighbours on both sides are checked to be unmarked.
  for (int pos = 0; pos <= 6; ++pos) EXPECT_EQ((State(pos) & MF_CHECKED) != 0, pos == 3) << pos;
  indexed.SetCheck(TRUE);
  for (int pos = 1; pos <= 5; ++pos) EXPECT_TRUE(State(pos) & MF_CHECKED) << pos;
  EXPECT_FALSE(State(6) & MF_CHECKED);
  indexed.SetTextIndexed(4, XString("Report"));
  CString text;
  menu->GetItemCString(5, text, 0, 0);
  EXPECT_STREQ(text, "Report");
}

TEST_F(CommandUITest, SetTextKeepsTheAcceleratorTextOfAnOwnerDrawnItem) {
  XMenu* format = XMenu::Create(0xF3);
  ASSERT_TRUE(format->MakeItemsOwnerDraw());
  CCmdUI update;
  update.m_pMenu = format;
  update.m_nIndex = 0;
  update.m_nID = 0xC105;
  XCmdUIEx(&update).SetText(XString("Heavy"));
  CString text;
  format->GetItemCString(0, text, 0, 0);
  // Only the part before the tab is replaced.
  EXPECT_STREQ(text, "Heavy\tCtrl+B");
  format->Destroy();
  // Another element: the framework's own text setting.
  CWnd button;
  ASSERT_TRUE(button.CreateEx(0, "BUTTON", "Old", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr));
  CCmdUI other;
  // With m_pOther set, the update addresses a window, so the text becomes the button's caption.
  other.m_pOther = &button;
  XCmdUIEx(&other).SetText(XString("New"));
  CString caption;
  button.GetWindowText(caption);
  EXPECT_STREQ(caption, "New");
  button.DestroyWindow();
}

// A target with one enabled and one disabled command and a command without
// an update handler.
class RequestTarget : public CCmdTarget {
 public:
  // Handlers append their names here, which records both which ones ran and in what order.
  std::string ran;
  void OnOpen() { ran += "open "; }
  void OnClose() { ran += "close "; }
  void OnPlain() { ran += "plain "; }
  void OnUpdateOpen(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }
  void OnUpdateClose(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RequestTarget, CCmdTarget)
  ON_COMMAND(0xC301, OnOpen)
  ON_COMMAND(0xC302, OnClose)
  ON_COMMAND(0xC303, OnPlain)
  ON_UPDATE_COMMAND_UI(0xC301, OnUpdateOpen)
  ON_UPDATE_COMMAND_UI(0xC302, OnUpdateClose)
END_MESSAGE_MAP()

TEST_F(CommandUITest, RequestsRunOnlyEnabledCommands) {
  RequestTarget target;
  EXPECT_TRUE(XCmdRequest(0xC301, nullptr).IsEnabled(&target));
  EXPECT_FALSE(XCmdRequest(0xC302, nullptr).IsEnabled(&target));
  EXPECT_TRUE(XCmdRequest(0xC303, nullptr).IsEnabled(&target));  // no update handler
  // DoCmd returns whether the command ran, so the disabled command and the unhandled one both give
  // false.
  EXPECT_TRUE(XCmdRequest(0xC301, nullptr).DoCmd(&target));
  EXPECT_FALSE(XCmdRequest(0xC302, nullptr).DoCmd(&target));
  EXPECT_TRUE(XCmdRequest(0xC303, nullptr).DoCmd(&target));
  EXPECT_FALSE(XCmdRequest(0xC304, nullptr).DoCmd(&target));  // nobody handles it
  // The absence of "close" shows that the handler of a disabled command is not called at all,
  // beyond DoCmd returning false.
  EXPECT_EQ(target.ran, "open plain ");
  XCmdRequest empty;
  EXPECT_EQ(empty.GetID(), 0u);
  EXPECT_EQ(empty.GetData(), nullptr);
}

}  // namespace
