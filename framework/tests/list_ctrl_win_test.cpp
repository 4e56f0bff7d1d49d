// The owner-drawn list control's hit tests and row dragging on a real list
// view: which row a point pins to above, on and below the rows, where a
// row's drag handle is, which cursor shows, and a drag by the handle held
// below or above the rows, moved one row per tick of the auto-scroll timer
// up to the first row that cannot move, ended by the button's release with
// one MoveItem and one selection notice; the filler column, and rows drawn
// into a bitmap: grey text, and texts cut by "..." as a reference drawing
// of the expected text shows them.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "test_desktop.h"
#include "xlistctrl.h"

namespace {

const bool gOwnDesktop = TabuloUseOwnDesktop();

constexpr int kListID = 100;
constexpr int kNameWidth = 110;
constexpr int kHandleWidth = 50;
constexpr int kImageSize = 16;
constexpr int kDrawnWidth = 500;

// Eight rows; row 5 is a separator (never moves), row 6 is disabled. The
// second column's image is every movable row's drag handle.
class HandleData : public XListDataSpec {
 public:
  std::vector<std::string> rows = {"Ann", "Bob", "Cy", "Di", "Ed", "\r\r\r", "Flo", "Gus"};
  std::vector<std::pair<long, long>> moves;
  std::vector<int> checks = std::vector<int>(8, 0);

  long GetItemText(long row, long column, char* buffer, long size) override {
    if (row < 0 || row >= static_cast<long>(rows.size()) || size <= 0) return 0;
    lstrcpynA(buffer, column == 0 ? rows[size_t(row)].c_str() : "", static_cast<int>(size));
    return lstrlenA(buffer);
  }
  long GetItemImage(long row, long column) override { return column == 1 && IsItemSeparator(row) == 0 ? 0 : -1; }
  int IsItemSeparator(long row) override { return rows[size_t(row)] == "\r\r\r" ? 1 : 0; }
  int IsItemMoveable(long row) override { return IsItemSeparator(row) == 0 ? 1 : 0; }
  int IsItemEnabled(long row) override { return rows[size_t(row)] == "Flo" ? 0 : 1; }
  int GetCheck(long row, long column) override { return column == 0 ? checks[size_t(row)] : 0; }
  void SetCheck(long row, long column, int check, int redraw) override {
    if (column == 0) checks[size_t(row)] = check;
    XListDataSpec::SetCheck(row, column, check, redraw);
  }
  int IsItemInGray(long row) override { return rows[size_t(row)] == "Flo" ? 1 : 0; }
  void MoveItem(long from, long to) override {
    std::string moved = rows[size_t(from)];
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, moved);
    moves.emplace_back(from, to);
    XListDataSpec::MoveItem(from, to);
  }
  std::string Order() const {
    std::string order;
    for (const std::string& row : rows) order += (row == "\r\r\r" ? std::string("-") : row) + " ";
    return order;
  }
};

// The list's parent: passes the list view's notifications back to the
// control, as the framework's windows do, and counts selection notices.
class ParentWnd : public CWnd {
 public:
  int selectionNotices = 0;
  int checkNotices = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kWinListSelChangeMessage) {
      ++selectionNotices;
      return 0;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == kWinListChecksChanged && LOWORD(wParam) == kListID) {
      ++checkNotices;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ListDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gOwnDesktop);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    parent = ::CreateWindowExA(0, "STATIC", "List drag", WS_POPUP | WS_VISIBLE, 40, 40, 320, 260, nullptr, nullptr,
                               ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(parentWnd.SubclassWindow(parent));
    // Short enough that the rows do not all fit: the last rows lie below.
    HWND item = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, 10, 10,
                                  240, 150, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListID)),
                                  ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(list.SubclassDlgItem(kListID, CWnd::FromHandle(parent)));
    ASSERT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, kNameWidth, 0, 1), 0);
    ASSERT_EQ(list.InsertColumn(1, "Move", LVCFMT_LEFT, kHandleWidth, 1, 0), 1);
    images = ::ImageList_Create(kImageSize, kImageSize, ILC_COLOR24, 1, 1);
    HDC screen = ::GetDC(nullptr);
    HBITMAP handle = ::CreateCompatibleBitmap(screen, kImageSize, kImageSize);
    ::ReleaseDC(nullptr, screen);
    ASSERT_EQ(::ImageList_Add(images, handle, nullptr), 0);
    ::DeleteObject(handle);
    list.SetImageList(images, LVSIL_SMALL);
    list.EnableReorder(1, 1);
    data.AddListCtrl(&list);
    data.SetItemCount(static_cast<long>(data.rows.size()));
    parentWnd.selectionNotices = 0;
  }
  void TearDown() override {
    if (list.m_hWnd != nullptr) list.UnsubclassWindow();
    if (parentWnd.m_hWnd != nullptr) parentWnd.UnsubclassWindow();
    if (parent != nullptr) ::DestroyWindow(parent);
    if (images != nullptr) ::ImageList_Destroy(images);
  }

  RECT Row(int row) {
    RECT rect{};
    list.GetItemRect(row, &rect, LVIR_BOUNDS);
    return rect;
  }
  int Middle(int row) {
    RECT rect = Row(row);
    return (rect.top + rect.bottom) / 2;
  }
  // The handle's image starts 2 pixels into the second column.
  POINT Handle(int row) { return POINT{Row(row).left + kNameWidth + 2 + kImageSize / 2, Middle(row)}; }
  RECT Client() {
    RECT client{};
    ::GetClientRect(list.m_hWnd, &client);
    return client;
  }
  static LPARAM At(POINT point) { return MAKELPARAM(point.x, point.y); }
  void HoldCursorAt(POINT client) {
    ::ClientToScreen(list.m_hWnd, &client);
    ASSERT_TRUE(::SetCursorPos(client.x, client.y));
    POINT now{};
    ::GetCursorPos(&now);
    ASSERT_EQ(now.x, client.x);
    ASSERT_EQ(now.y, client.y);
  }
  void Tick() { ::SendMessageA(list.m_hWnd, WM_TIMER, kWinListAutoScrollTimer, 0); }
  int SelectedRow() { return list.GetNextItem(-1, LVNI_SELECTED); }
  static void Pump() {
    MSG message{};
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
  }

  // A row drawn by the control into a bitmap kDrawnWidth wide, as the list
  // view asks for it; pixels as 0xRRGGBB, row by row.
  std::vector<uint32_t> DrawnRow(int row, int* height) {
    RECT bounds = Row(row);
    int* width = &drawnWidth;
    *height = bounds.bottom - bounds.top;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), *width, -*height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTVIEW;
    item.CtlID = kListID;
    item.itemID = static_cast<UINT>(row);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = list.m_hWnd;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, *width, *height};
    ::SendMessageA(parent, WM_DRAWITEM, kListID, reinterpret_cast<LPARAM>(&item));
    ::GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + *width * *height);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return pixels;
  }
  // The first column's text starts after its check box (a third of the
  // check-box strip, 13 pixels without one) and 4 pixels of gaps.
  static int TextLeft() {
    int checkWidth = 13;
    if (HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(31000), reinterpret_cast<LPCSTR>(RT_BITMAP))) {
      HBITMAP strip = ::LoadBitmapA(module, MAKEINTRESOURCEA(31000));
      BITMAP info{};
      if (strip != nullptr && ::GetObjectA(strip, sizeof info, &info) != 0) checkWidth = info.bmWidth / 3;
      if (strip != nullptr) ::DeleteObject(strip);
    }
    return checkWidth + 4;
  }
  static uint32_t Rgb(COLORREF colour) {
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  }

  int drawnWidth = kDrawnWidth;
  HWND parent = nullptr;
  ParentWnd parentWnd;
  HIMAGELIST images = nullptr;
  CWinListCtrl list;
  HandleData data;
};

TEST_F(ListDrag, PinHitTestPinsPointsAboveAndBelowTheRowsToTheNeighbourRow) {
  const RECT client = Client();
  const int top = static_cast<int>(::SendMessageA(list.m_hWnd, LVM_GETTOPINDEX, 0, 0));
  ASSERT_EQ(top, 0);
  const int perPage = static_cast<int>(::SendMessageA(list.m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_LT(perPage, 8) << "the list must be too short for its rows";
  const int inside = 20;
  struct Case {
    POINT point;
    int current;
    int expected;
  };
  const Case cases[] = {
      {{inside, Middle(0)}, 3, 0},                   // on a row: that row
      {{kNameWidth + 20, Middle(2)}, 5, 2},          // on the second column too
      {{inside, Row(0).top - 3}, 3, 2},              // the header: above the rows
      {{inside, -20}, 3, 2},                         // above the control
      {{inside, Row(0).top - 3}, 0, 0},              // never above the first row
      {{inside, client.bottom + 20}, 3, 4},          // below the control
      {{inside, client.bottom + 20}, 7, 7},          // never below the last row
      {{kNameWidth + kHandleWidth + 30, Middle(1)}, 3, -1},    // right of the columns
  };
  for (const Case& c : cases)
    EXPECT_EQ(list.PinHitTest(c.point, c.current), c.expected) << c.point.x << "," << c.point.y << " from " << c.current;
}

TEST_F(ListDrag, HandlesAreTheImagesOfTheReorderColumnOnMovableEnabledRows) {
  const int handleLeft = Row(0).left + kNameWidth;
  struct Case {
    POINT point;
    int row;         // HitTestEx
    long subItem;
    UINT part;       // LVHT_ONITEMICON or LVHT_ONITEMLABEL
    int handleRow;   // DragIconHitTest
  };
  const Case cases[] = {
      {{handleLeft + 2, Middle(2)}, 2, 1, LVHT_ONITEMICON, 2},  // the image's first pixel
      {{handleLeft + kImageSize + 3, Middle(2)}, 2, 1, LVHT_ONITEMICON, 2},   // the image's width + 4
      {{handleLeft + kImageSize + 4, Middle(2)}, 2, 1, LVHT_ONITEMLABEL, -1},
      {{20, Middle(2)}, 2, 0, LVHT_ONITEMLABEL, -1},                          // no image in the name column
      {{handleLeft + 4, Middle(5)}, 5, 1, LVHT_ONITEMLABEL, -1},              // the separator has no handle
      {{handleLeft + 4, Middle(6)}, 6, 1, LVHT_ONITEMICON, -1},               // a disabled row is not dragged
  };
  for (const Case& c : cases) {
    long subItem = -1;
    UINT flags = 0;
    EXPECT_EQ(list.HitTestEx(c.point, &subItem, &flags), c.row) << c.point.x << "," << c.point.y;
    EXPECT_EQ(subItem, c.subItem) << c.point.x << "," << c.point.y;
    EXPECT_EQ(flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL), c.part) << c.point.x << "," << c.point.y;
    EXPECT_EQ(list.DragIconHitTest(c.point), c.handleRow) << c.point.x << "," << c.point.y;
  }
  HCURSOR arrow = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  EXPECT_EQ(list.TrackCursor(Handle(2)), arrow) << "no drag cursor set";
  HCURSOR dragCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32645));  // north-south arrows
  list.SetDragCursor(dragCursor);
  EXPECT_EQ(list.TrackCursor(Handle(2)), dragCursor);
  EXPECT_EQ(list.TrackCursor(POINT{20, Middle(2)}), arrow);
  list.EnableReorder(0, 1);
  EXPECT_EQ(list.DragIconHitTest(Handle(2)), -1);
  EXPECT_EQ(list.TrackCursor(Handle(2)), arrow);
}

TEST_F(ListDrag, HeldBelowTheRowsTheRowMovesOneRowPerTickUpToTheSeparator) {
  ::SendMessageA(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(Handle(1)));
  ASSERT_TRUE(list.IsDragging());
  EXPECT_EQ(list.GetAutoScrollTimer(), kWinListAutoScrollTimer);
  EXPECT_EQ(::GetCapture(), list.m_hWnd);
  EXPECT_EQ(SelectedRow(), 1);
  // The timer's ticks reach the list (looked at, not run: the steps below
  // run them one by one).
  MSG tick{};
  bool ticking = false;
  for (int i = 0; i < 500 && !ticking; ++i) {
    ticking = ::PeekMessageA(&tick, list.m_hWnd, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE &&
              tick.wParam == kWinListAutoScrollTimer;
    if (!ticking) ::Sleep(10);
  }
  EXPECT_TRUE(ticking);
  const POINT below{20, Client().bottom + 15};
  HoldCursorAt(below);
  struct Step {
    int current;         // the selected row after the tick
    const char* shown;   // what the displayed rows show
  };
  const Step steps[] = {
      {2, "Ann Cy Bob Di Ed - Flo Gus "},
      {3, "Ann Cy Di Bob Ed - Flo Gus "},
      {4, "Ann Cy Di Ed Bob - Flo Gus "},
      {4, "Ann Cy Di Ed Bob - Flo Gus "},  // the separator below does not move
  };
  for (const Step& step : steps) {
    Tick();
    EXPECT_EQ(SelectedRow(), step.current);
    std::string shown;
    for (int row = 0; row < 8; ++row) {
      const std::string& name = data.rows[size_t(list.GetDataRow(row))];
      shown += (name == "\r\r\r" ? std::string("-") : name) + " ";
    }
    EXPECT_EQ(shown, step.shown);
  }
  EXPECT_TRUE(data.moves.empty()) << "nothing moves before the release";
  EXPECT_EQ(parentWnd.selectionNotices, 0) << "the drag is one selection change";
  ::SendMessageA(list.m_hWnd, WM_LBUTTONUP, 0, At(below));
  EXPECT_FALSE(list.IsDragging());
  EXPECT_FALSE(list.IsReordering());
  EXPECT_EQ(list.GetAutoScrollTimer(), 0u);
  EXPECT_NE(::GetCapture(), list.m_hWnd);
  ASSERT_EQ(data.moves.size(), 1u);
  EXPECT_EQ(data.moves[0], std::make_pair(1L, 4L));
  EXPECT_EQ(data.Order(), "Ann Cy Di Ed Bob - Flo Gus ");
  EXPECT_EQ(parentWnd.selectionNotices, 1);
  EXPECT_EQ(SelectedRow(), 4);
}

TEST_F(ListDrag, HeldAboveTheRowsTheRowMovesUpAndTheListScrolls) {
  list.EnsureVisible(7, FALSE);
  ASSERT_GT(::SendMessageA(list.m_hWnd, LVM_GETTOPINDEX, 0, 0), 0);
  // Gus (row 7) moves up past Flo, which is disabled but movable, and stops
  // below the separator.
  ::SendMessageA(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(Handle(7)));
  ASSERT_TRUE(list.IsDragging());
  HoldCursorAt(POINT{20, -15});
  Tick();
  EXPECT_EQ(SelectedRow(), 6);
  Tick();
  EXPECT_EQ(SelectedRow(), 6);
  ::SendMessageA(list.m_hWnd, WM_LBUTTONUP, 0, At(POINT{20, -15}));
  ASSERT_EQ(data.moves.size(), 1u);
  EXPECT_EQ(data.moves[0], std::make_pair(7L, 6L));
  EXPECT_EQ(data.Order(), "Ann Bob Cy Di Ed - Gus Flo ");

  // Bob held above the rows climbs to the top; the rows scroll back.
  list.EnsureVisible(1, FALSE);
  ::SendMessageA(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(Handle(1)));
  ASSERT_TRUE(list.IsDragging());
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(SelectedRow(), 0);
  EXPECT_EQ(::SendMessageA(list.m_hWnd, LVM_GETTOPINDEX, 0, 0), 0);
  ::SendMessageA(list.m_hWnd, WM_LBUTTONUP, 0, At(POINT{20, -15}));
  EXPECT_EQ(data.Order(), "Bob Ann Cy Di Ed - Gus Flo ");
}

TEST_F(ListDrag, MouseMovesFollowTheRowsAndLosingTheCaptureEndsTheDrag) {
  ::SendMessageA(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(Handle(3)));
  ASSERT_TRUE(list.IsDragging());
  ::SendMessageA(list.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(POINT{20, Middle(1)}));
  EXPECT_EQ(SelectedRow(), 1);
  ::SendMessageA(list.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(POINT{20, Middle(0)}));
  EXPECT_EQ(SelectedRow(), 0);
  // Another window takes the mouse: the row stays where it was taken.
  ::ReleaseCapture();
  EXPECT_FALSE(list.IsDragging());
  EXPECT_FALSE(list.IsReordering());
  EXPECT_EQ(list.GetAutoScrollTimer(), 0u);
  ASSERT_EQ(data.moves.size(), 1u);
  EXPECT_EQ(data.moves[0], std::make_pair(3L, 0L));
  EXPECT_EQ(data.Order(), "Di Ann Bob Cy Ed - Flo Gus ");
}

TEST_F(ListDrag, AClickBesideTheHandleStartsNoDrag) {
  const POINT beside{Row(2).left + kNameWidth + kImageSize + 10, Middle(2)};
  EXPECT_EQ(list.ClickOnDrag(beside), 0);
  EXPECT_FALSE(list.IsDragging());
  EXPECT_FALSE(list.IsReordering());
  EXPECT_EQ(list.GetAutoScrollTimer(), 0u);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ListDrag, ASpaceFromTheInputMethodTogglesTheSelectedRowsChecks) {
  EXPECT_EQ(list.GetItemHeight(0), Row(0).bottom - Row(0).top);
  EXPECT_GT(list.GetItemHeight(0), 0);
  EXPECT_EQ(list.GetItemHeight(40), -1);
  list.SelectItem(1, 1, 0, 2);  // Bob and Cy, the focus on Bob
  list.SetFocusItem(1);
  struct Case {
    WPARAM character;
    int bob, cy;  // their checks afterwards
    int notices;
  };
  const Case cases[] = {
      {0x8140, 1, 1, 1},  // the double-byte space
      {' ', 0, 0, 2},
      {'A', 0, 0, 2},     // not a space: no check changes
  };
  for (const Case& c : cases) {
    list.SendMessage(WM_IME_CHAR, c.character, 1);
    EXPECT_EQ(data.checks[1], c.bob) << c.character;
    EXPECT_EQ(data.checks[2], c.cy) << c.character;
    EXPECT_EQ(parentWnd.checkNotices, c.notices) << c.character;
  }
}

TEST_F(ListDrag, TheFillerColumnFillsTheRestButNeverShrinksBelowItsSetWidth) {
  list.SetFillerColumn(1);  // set at 50 wide: the least it will be
  auto rest = [this] { return Client().right - kNameWidth; };
  EXPECT_EQ(list.GetColumnWidth(1), rest());
  ::SetWindowPos(list.m_hWnd, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(list.GetColumnWidth(1), rest());
  ::SetWindowPos(list.m_hWnd, nullptr, 0, 0, 140, 150, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  ASSERT_LT(rest(), kHandleWidth);
  EXPECT_EQ(list.GetColumnWidth(1), kHandleWidth);
  // The filler sized by hand: that is its new least width.
  ::SetWindowPos(list.m_hWnd, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  list.SetColumnWidth(1, 80);
  Pump();
  EXPECT_EQ(list.GetColumnWidth(1), 80);
  ::SetWindowPos(list.m_hWnd, nullptr, 0, 0, 140, 150, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(list.GetColumnWidth(1), 80);
  // The name column sized by hand: the filler takes what is left.
  ::SetWindowPos(list.m_hWnd, nullptr, 0, 0, 400, 150, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  list.SetColumnWidth(0, 150);
  Pump();
  EXPECT_EQ(list.GetColumnWidth(1), Client().right - 150);
}

TEST_F(ListDrag, GreyRowsAreDrawnInTheGreyTextColourOrALighterGreyOnIt) {
  const uint32_t grey = Rgb(::GetSysColor(COLOR_GRAYTEXT));
  struct Case {
    COLORREF background;
    uint32_t text;  // the grey row's text colour
  };
  const Case cases[] = {
      {RGB(255, 255, 255), grey},
      {::GetSysColor(COLOR_GRAYTEXT), grey == 0x808080 ? 0xC0C0C0u : 0x808080u},
  };
  for (const Case& c : cases) {
    list.SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(c.background));
    list.SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(RGB(0, 0, 0)));
    const int width = kDrawnWidth;
    int height = 0;
    const std::vector<uint32_t> greyRow = DrawnRow(6, &height);  // Flo
    const std::vector<uint32_t> plainRow = DrawnRow(0, &height);  // Ann
    // The text lies right of the check box in the first column.
    bool greyText = false;
    bool blackInGrey = false;
    bool blackInPlain = false;
    for (int y = 0; y < height; ++y) {
      for (int x = TextLeft(); x < kNameWidth; ++x) {
        greyText |= greyRow[size_t(y * width + x)] == c.text;
        blackInGrey |= greyRow[size_t(y * width + x)] == 0;
        blackInPlain |= plainRow[size_t(y * width + x)] == 0;
      }
    }
    EXPECT_TRUE(greyText) << std::hex << c.text;
    EXPECT_FALSE(blackInGrey);
    EXPECT_TRUE(blackInPlain);
    EXPECT_EQ(greyRow[size_t(kNameWidth - 1)], Rgb(c.background));  // the list's own background
  }
}

TEST_F(ListDrag, TextsTooWideEndInDotsAndOneCharacterIsNeverCut) {
  list.SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(RGB(255, 255, 255)));
  list.SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(RGB(0, 0, 0)));
  HFONT font = reinterpret_cast<HFONT>(list.SendMessage(WM_GETFONT));
  if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  HDC measure = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = ::SelectObject(measure, font);
  auto widthOf = [measure](const std::string& text) {
    SIZE size{};
    ::GetTextExtentPoint32A(measure, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  const int textLeft = TextLeft();
  struct Case {
    int columnWidth;
    std::string text;
    std::string expected;  // the longest start with "..." that fits, when empty
  };
  std::vector<Case> cases = {
      {kNameWidth, "Ann", "Ann"},
      {kNameWidth, "Wednesday Thursday Friday Saturday", ""},
      {textLeft + 3, "W", "W"},    // one character: drawn whole, clipped by the cell
      {textLeft + widthOf("W") + 2, "WWW", "W"},  // cut down to its first character, without dots
  };
  for (Case& c : cases) {
    if (c.expected.empty()) {
      for (size_t keep = c.text.size() - 1; keep > 1; --keep) {
        c.expected = c.text.substr(0, keep) + "...";
        if (widthOf(c.expected) <= c.columnWidth - textLeft) break;
      }
      ASSERT_LE(widthOf(c.expected), c.columnWidth - textLeft);
    }
    list.SetColumnWidth(0, c.columnWidth);
    data.rows[0] = c.text;
    int height = 0;
    const std::vector<uint32_t> drawn = DrawnRow(0, &height);
    // The expected text drawn with room enough, compared inside the cell.
    list.SetColumnWidth(0, 400);
    data.rows[0] = c.expected;
    const std::vector<uint32_t> reference = DrawnRow(0, &height);
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = textLeft; x < c.columnWidth; ++x) {
        differing += drawn[size_t(y * kDrawnWidth + x)] != reference[size_t(y * kDrawnWidth + x)] ? 1 : 0;
        inked += drawn[size_t(y * kDrawnWidth + x)] != 0xFFFFFF ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0) << c.text << " not drawn as \"" << c.expected << "\"";
    EXPECT_GT(inked, 0) << c.text;
  }
  ::SelectObject(measure, oldFont);
  ::DeleteDC(measure);
}

}  // namespace
