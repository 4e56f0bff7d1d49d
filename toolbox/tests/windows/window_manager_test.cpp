// The window manager: records found from window handles, the window list in
// MDI z-order, showing, moving and sizing by frame metrics, and the update
// discipline, checked as the sequence of paints the windows receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update_scenario.h"
#include "window_test_support.h"
#include "xqd.h"

namespace {

using toolbox_test::DestroyTestWindow;
using toolbox_test::Local;
using toolbox_test::MakeWindow;
using toolbox_test::PaintLog;
using toolbox_test::PumpMessages;
using Log = std::vector<std::string>;

// An empty region gives an all-zero box, so the tests read right == 0 as "nothing pending".
RECT RegionBox(HRGN region) {
  RECT box{};
  GetRgnBox(region, &box);
  return box;
}

// Three windows, A (refCon 1) at the back, B (2) in front, C (3) hidden;
// the paints of their creation are done and forgotten.
class Windows : public ::testing::Test {
 protected:
  // The order of creation matters: c comes last, which makes it the current port even though it is
  // hidden.
  void SetUp() override {
    a = MakeWindow(10, 10, 310, 230, 1);
    b = MakeWindow(350, 40, 650, 260, 2);
    c = MakeWindow(60, 300, 360, 500, 3, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    // Creation causes paints of its own; they are delivered first and then dropped, so that each
    // log holds only what its test brought about.
    PumpMessages();
    PaintLog().clear();
  }
  void TearDown() override {
    for (WindowPtr window : {c, b, a}) DestroyTestWindow(window);
  }
  // Paints whatever the windows have pending, in the order given.
  Log Paint(std::initializer_list<WindowPtr> order) {
    // UpdateWindow sends the paint at once, and only if Windows has an update area for the window,
    // so the log follows the given order and idle windows add no line.
    for (WindowPtr window : order) UpdateWindow(window->port.window);
    PumpMessages();  // nothing further may come
    Log log = PaintLog();
    PaintLog().clear();
    return log;
  }
  WindowPtr a = nullptr;
  WindowPtr b = nullptr;
  WindowPtr c = nullptr;
};

TEST_F(Windows, RecordsAreFoundFromTheirWindowsAndCarryTheirFields) {
  EXPECT_EQ(XMLWindow::GetWindowPtr(a->port.window), a);
  EXPECT_EQ(XMLWindow::GetWindowPtr(nullptr), nullptr);
  // The main frame is a real window without a record, so the lookup must give nullptr rather than
  // a wrong pointer.
  EXPECT_EQ(XMLWindow::GetWindowPtr(toolbox_test::TestMainFrame()->m_hWnd), nullptr);
  EXPECT_EQ(XMLWindow::GetWindowKind(a), kDocumentWindowKind);
  EXPECT_EQ(XMLWindow::GetVisible(a), 1);
  EXPECT_EQ(XMLWindow::GetVisible(c), 0);
  EXPECT_EQ(XMLWindow::GetWRefCon(b), 2);
  EXPECT_EQ(XMLWindow::GetWRefCon(nullptr), 0);
  EXPECT_EQ(XMLWindow::GetPortKind(a), kWindowPortKind);
  // The newest window is the current port.
  EXPECT_EQ(XQD::GetCurrentPort(), static_cast<void*>(c));
}

TEST_F(Windows, TitlesConvertBetweenTheCharacterSets) {
  // The literal is split after the length byte because C, a and f are hex digits and would
  // otherwise be read as part of the escape.
  const unsigned char macTitle[] = "\x05" "Caf\x8E!";  // 0x8E is e-acute in the Macintosh set
  XMLWindow::SetWTitle(a, macTitle);
  char windowsText[16] = "";
  GetWindowTextA(a->port.window, windowsText, sizeof windowsText);
  EXPECT_STREQ(windowsText, "Caf\xE9!");
  unsigned char back[256] = {};
  XMLWindow::GetWTitle(a, back);
  // The length byte is compared along with the text: 5 + 1 = 6 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), back[0] + 1),
            std::string(reinterpret_cast<const char*>(macTitle), 6));
}

TEST_F(Windows, TheWindowListFollowsTheMdiZOrder) {
  // c was made last but hidden; it went to the bottom.
  EXPECT_EQ(XMLWindow::FrontWindow(), b);
  // From front to back the list is b, a, c; hidden windows stay in it.
  EXPECT_EQ(XMLWindow::GetWindowList(), b);
  EXPECT_EQ(XMLWindow::GetNextWindowPtr(b), a);
  EXPECT_EQ(XMLWindow::GetNextWindowPtr(a), c);
  EXPECT_EQ(XMLWindow::GetNextWindowPtr(c), nullptr);
  XMLWindow::SelectWindow(a);
  EXPECT_EQ(XMLWindow::FrontWindow(), a);
  EXPECT_EQ(XMLWindow::GetHMDIActive(), a->port.window);
  // With nullptr as the window to go behind, a leaves the front and b heads the list again.
  XMLWindow::SendBehind(a, nullptr);
  EXPECT_EQ(XMLWindow::GetWindowList(), b);
  // Hidden and minimised windows are skipped by FrontWindow only.
  XMLWindow::HideWindow(b);
  EXPECT_EQ(XMLWindow::GetVisible(b), 0);
  EXPECT_EQ(XMLWindow::GetWindowList(), b);
  EXPECT_EQ(XMLWindow::FrontWindow(), a);
  XMLWindow::ShowWindow(b);
  EXPECT_EQ(XMLWindow::GetVisible(b), 1);
  ShowWindow(b->port.window, SW_MINIMIZE);
  // Minimising can lower a window in the z-order. Putting b back on top without activating it
  // makes sure that FrontWindow finds a by skipping b, not because a lies higher.
  SetWindowPos(b->port.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(XMLWindow::FrontWindow(), a);
  // Unlike FrontWindow, this does not go on to a: for the minimised b it gives nullptr with FALSE
  // and b itself with TRUE.
  EXPECT_EQ(XMLWindow::FrontWindowFocus(FALSE), nullptr);
  EXPECT_EQ(XMLWindow::FrontWindowFocus(TRUE), b);
  ShowWindow(b->port.window, SW_RESTORE);
}

TEST_F(Windows, FindWindowNamesTheWindowUnderAGlobalPoint) {
  POINT inside{20, 20};
  ClientToScreen(b->port.window, &inside);
  WindowPtr found = nullptr;
  // XNPoint takes the vertical coordinate first, so y is passed before x.
  EXPECT_EQ(XMLWindow::FindWindowA(XNPoint{static_cast<int16_t>(inside.y), static_cast<int16_t>(inside.x)}, &found),
            0);
  EXPECT_EQ(found, b);
  // An empty part of the MDI client.
  POINT empty{700, 600};
  ClientToScreen(toolbox_test::TestMainFrame()->m_hWndMDIClient, &empty);
  // Preset to a window, so that the nullptr expected below proves the call wrote its output.
  found = a;
  EXPECT_EQ(XMLWindow::FindWindowA(XNPoint{static_cast<int16_t>(empty.y), static_cast<int16_t>(empty.x)}, &found), 0);
  EXPECT_EQ(found, nullptr);
}

TEST_F(Windows, MovingAndSizingCountTheFrame) {
  const int frameX = GetSystemMetrics(SM_CXFRAME);
  const int frameY = GetSystemMetrics(SM_CYFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  // The size given is that of the client area; frame and caption are added outside it. With a
  // frame of 4 and a caption of 23, 200 by 100 becomes 208 by 131.
  XMLWindow::SizeWindow(a, 200, 100, TRUE);
  RECT rect{};
  GetWindowRect(a->port.window, &rect);
  EXPECT_EQ(rect.right - rect.left, 200 + 2 * frameX);
  EXPECT_EQ(rect.bottom - rect.top, 100 + caption + 2 * frameY);
  const HWND activeBefore = XMLWindow::GetHMDIActive();
  // If a were already active, the move without front below could not show that activation is left
  // alone.
  ASSERT_NE(activeBefore, a->port.window);
  XMLWindow::MoveWindow(a, 120, 90, FALSE);
  GetWindowRect(a->port.window, &rect);
  // Passing two points converts both corners of the rectangle from screen to MDI client
  // coordinates.
  MapWindowPoints(nullptr, toolbox_test::TestMainFrame()->m_hWndMDIClient, reinterpret_cast<POINT*>(&rect), 2);
  // The position given is that of the client area's corner, so the outer corner lies up and to the
  // left: with a frame of 4 and a caption of 23, (120,90) gives (116,63).
  EXPECT_EQ(rect.left, 120 - frameX);
  EXPECT_EQ(rect.top, 90 - caption - frameY);
  EXPECT_EQ(XMLWindow::GetHMDIActive(), activeBefore) << "moving without front does not activate";
  XMLWindow::MoveWindow(a, 120, 90, TRUE);
  EXPECT_EQ(XMLWindow::GetHMDIActive(), a->port.window);
  XMLWindow::ZoomWindow(b, 0, FALSE);
  EXPECT_TRUE(IsZoomed(b->port.window));
  ShowWindow(b->port.window, SW_RESTORE);
}

TEST_F(Windows, InvalidatedAndValidatedAreasArriveAsPaints) {
  toolbox_test::ApplyUpdateScenario(a, b);
  XQD::SetPort(c);  // hidden: nothing happens
  XNRect rect = Local(0, 0, 50, 50);
  XMLWindow::InvalRect(&rect);
  EXPECT_EQ(RegionBox(XMLWindow::GetUpdateRgn(c)).right, 0);
  // The log shows the bounding box of what is left. In b, (0,0)-(20,20) and (100,110)-(140,120)
  // stay two rectangles within (0,0,140,120). Hidden c adds no line.
  EXPECT_EQ(Paint({a, b, c}), (Log{"paint 1 vis=(30,10,60,40) rects=1 mac=1",
                                   "paint 2 vis=(0,0,140,120) rects=2 mac=1"}));
  // Everything was consumed.
  EXPECT_EQ(RegionBox(XMLWindow::GetUpdateRgn(a)).right, 0);
  EXPECT_EQ(Paint({a, b}), Log{});
}

TEST_F(Windows, TheUpdateAreaIsKeptInGlobalCoordinates) {
  XQD::SetPort(a);
  XNRect rect = Local(10, 20, 30, 40);
  XMLWindow::InvalRect(&rect);
  POINT topLeft{10, 20};
  ClientToScreen(a->port.window, &topLeft);
  const RECT box = RegionBox(XMLWindow::GetUpdateRgn(a));
  EXPECT_EQ(box.left, topLeft.x);
  EXPECT_EQ(box.top, topLeft.y);
  EXPECT_EQ(box.right - box.left, 20);
  // With a moved origin the paint still covers the same local area.
  XQD::SetOrigin(100, 50);
  rect = Local(150, 90, 170, 100);  // device (50, 40, 70, 50)
  XMLWindow::InvalRect(&rect);
  // The first area was never painted, so both are pending: device (10,20,30,40) and (50,40,70,50)
  // have the box (10,20,70,50), which the origin (100,50) shifts to (110,70,170,100).
  EXPECT_EQ(Paint({a}), Log{"paint 1 vis=(110,70,170,100) rects=2 mac=1"});
  XQD::SetOrigin(0, 0);
}

TEST_F(Windows, AreasWindowsAddsClearTheMacPaintFlag) {
  XQD::SetPort(b);
  XNRect rect = Local(20, 20, 30, 30);
  XMLWindow::InvalRect(&rect);
  RECT uncovered{5, 5, 15, 15};
  InvalidateRect(b->port.window, &uncovered, FALSE);
  // Both areas arrive in one paint, boxed from (5,5) to (30,30); the part that did not come
  // through InvalRect is enough to make mac 0.
  EXPECT_EQ(Paint({b}), Log{"paint 2 vis=(5,5,30,30) rects=2 mac=0"});
}

TEST_F(Windows, ValidatingInWindowsAloneLeavesThePendingAreaForGeneratePaintMessages) {
  XQD::SetPort(a);
  XNRect rect = Local(40, 40, 80, 70);
  XMLWindow::InvalRect(&rect);
  // This empties only the update area Windows keeps, so UpdateWindow sends nothing, while the
  // window manager's own area remains.
  ValidateRect(a->port.window, nullptr);
  EXPECT_EQ(Paint({a}), Log{});
  // Hands the kept area back to Windows and empties the manager's own, so the paint that follows
  // covers the same rectangle but carries mac=0.
  XMLWindow::GeneratePaintMessages();
  EXPECT_EQ(RegionBox(XMLWindow::GetUpdateRgn(a)).right, 0);
  EXPECT_EQ(Paint({a}), Log{"paint 1 vis=(40,40,80,70) rects=1 mac=0"});
}

TEST_F(Windows, ValidRectWithNothingPendingStillValidatesInWindows) {
  XQD::SetPort(a);
  RECT windowsArea{0, 0, 50, 50};
  InvalidateRect(a->port.window, &windowsArea, FALSE);
  XNRect rect = Local(0, 0, 50, 30);
  XMLWindow::ValidRect(&rect);
  // Validating the top 30 rows of the 50 by 50 area leaves rows 30 to 50, though the window
  // manager had recorded nothing itself.
  EXPECT_EQ(Paint({a}), Log{"paint 1 vis=(0,30,50,50) rects=1 mac=0"});
}

TEST_F(Windows, TheVisibleRegionIsTheClientArea) {
  HRGN vis = XMLWindow::GetVisRgn(a);
  RECT client{};
  GetClientRect(a->port.window, &client);
  const RECT box = RegionBox(vis);
  EXPECT_EQ(box.right, client.right);
  EXPECT_EQ(box.bottom, client.bottom);
  // The caller owns the region GetVisRgn returns and must delete it.
  DeleteObject(vis);
  XNRect portRect{};
  XMLWindow::GetPortRect(a, &portRect);
  EXPECT_EQ(portRect.right, client.right);
}

TEST(WindowCreation, AHiddenMaximisedWindowEndsHiddenAndMaximised) {
  const XNRect bounds = Local(30, 40, 230, 190);
  static const unsigned char title[] = "\x04Zoom";
  // The FALSE after the title asks for a hidden window, the one before refCon 7 for no go-away
  // box, and the TRUE after it for a maximised window.
  WindowPtr window = XMLWindow::NewWindow(nullptr, &bounds, title, FALSE, kPlainBoxProcId, nullptr, FALSE, 7,
                                          TRUE, FALSE);
  ASSERT_NE(window, nullptr);
  HWND handle = window->port.window;
  // Both states are checked because maximising through ShowWindow normally makes a window visible
  // too.
  EXPECT_FALSE(IsWindowVisible(handle));
  EXPECT_EQ(XMLWindow::GetVisible(window), 0);
  EXPECT_TRUE(IsZoomed(handle));
  EXPECT_EQ(GetWindowLongPtrA(handle, GWL_STYLE) & (WS_DLGFRAME | WS_THICKFRAME), 0) << "a plain box";
  // Without go-away the system menu has no Close entry.
  EXPECT_EQ(GetMenuState(GetSystemMenu(handle, FALSE), SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
  DestroyTestWindow(window);
}

TEST(WindowCreation, GivenStorageIsUsedAndTheRoomHoldsFiftyRecords) {
  WindowPtr room = XNWindowRoom::GetXNWindowPtr(0);
  // Valid indexes run from 0 to 49 over consecutive records; an index outside them gives nullptr.
  EXPECT_EQ(XNWindowRoom::GetXNWindowPtr(49), room + 49);
  EXPECT_EQ(XNWindowRoom::GetXNWindowPtr(50), nullptr);
  EXPECT_EQ(XNWindowRoom::GetXNWindowPtr(-1), nullptr);
  const XNRect bounds = Local(0, 0, 100, 80);
  WindowPtr window = XMLWindow::NewWindow(XNWindowRoom::GetXNWindowPtr(3), &bounds, nullptr, TRUE, 0,
                                          kInFrontOfAllWindows, TRUE, 4, FALSE, FALSE);
  EXPECT_EQ(window, room + 3);
  EXPECT_EQ(XNWindowRoom::GetWindowKind(3), kDocumentWindowKind);
  // Set by room index and read back through the window pointer: both reach the same record.
  XNWindowRoom::SetWindowKind(3, 12);
  EXPECT_EQ(XMLWindow::GetWindowKind(window), 12);
  // The window is destroyed directly, not with DestroyTestWindow, so that CloseWindow below meets
  // a record whose window is already gone.
  CWnd::FromHandlePermanent(window->port.window)->DestroyWindow();
  PumpMessages();
  XMLWindow::CloseWindow(window);  // a room record is never freed
}

}  // namespace
