// Rectangles, painting through the device-context classes, and the standard
// controls' wrappers.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "test_desktop.h"

namespace {

// Checks rectangle arithmetic, painting and the control wrappers against real windows of the
// running system. The initialiser below moves the thread to its own desktop during static
// initialisation, ahead of the tests, because SetThreadDesktop fails once the thread owns a
// window. The control tests share a fixture whose hidden pop-up parents each control, and they
// read back through the wrappers what they stored through them.
const bool gOwnDesktop = TabuloUseOwnDesktop();

TEST(Rect, GeometryAndSetOperations) {
  // The corners are given in reverse, so normalising must swap both pairs: left 30 with right 10,
  // top 40 with bottom 20.
  CRect rect(30, 40, 10, 20);
  rect.NormalizeRect();
  EXPECT_EQ(rect, CRect(10, 20, 30, 40));
  EXPECT_EQ(rect.Width(), 20);
  EXPECT_EQ(rect.Height(), 20);
  EXPECT_EQ(rect.CenterPoint(), CPoint(20, 30));
  EXPECT_TRUE(rect.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(rect.PtInRect(CPoint(30, 20)));  // right edge excluded
  struct Case { CRect a, b, intersection, combined; };
  // The second row's rectangles touch at x = 10. Right edges are excluded, so they share no point:
  // the intersection is all zeros while the union still spans both.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a & c.b, c.intersection);
    EXPECT_EQ(c.a | c.b, c.combined);
  }
  // Each side moves outwards, so the size grows by twice the amounts: 20 + 2 * 2 = 24 wide and 20
  // + 2 * 3 = 26 high.
  rect.InflateRect(2, 3);
  EXPECT_EQ(rect, CRect(8, 17, 32, 43));
  rect.OffsetRect(-8, -17);
  EXPECT_EQ(rect.TopLeft(), CPoint(0, 0));
  EXPECT_EQ(rect.Size(), CSize(24, 26));
}

class PaintedWnd : public CWnd {
 public:
  int paints = 0;
  void OnPaint() {
    // Constructing the paint context validates the update region; without it the system would keep
    // producing WM_PAINT.
    CPaintDC dc(this);
    ++paints;
    CRect client;
    GetClientRect(client);
    // The fill comes first because it covers the whole client area and would wipe out a frame
    // drawn before it.
    dc.FillSolidRect(client, RGB(200, 30, 40));
    CBrush frameBrush(RGB(0, 0, 255));
    dc.FrameRect(client, &frameBrush);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PaintedWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(DeviceContext, PaintHandlerDrawsThroughThePaintContext) {
  PaintedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, nullptr, nullptr));
  wnd.Invalidate();
  // UpdateWindow sends WM_PAINT straight to the window, so no message loop is needed. Showing the
  // window may already have painted it once, hence the "at least one" check.
  wnd.UpdateWindow();
  EXPECT_GE(wnd.paints, 1);
  {
    CClientDC dc(&wnd);
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(200, 30, 40));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_GT(dc.GetTextExtent("Tabulo", 6).cx, 0);
  }
  wnd.DestroyWindow();
}

TEST(DeviceContext, ForeignContextsGetTemporaryObjects) {
  HDC hDC = ::CreateCompatibleDC(nullptr);
  CDC* pDC = CDC::FromHandle(hDC);
  ASSERT_NE(pDC, nullptr);
  EXPECT_EQ(pDC->m_hDC, hDC);
  EXPECT_EQ(CDC::FromHandle(hDC), pDC);
  AfxDeleteTemporaryObjects();  // the object goes, the context stays
  EXPECT_NE(::GetDeviceCaps(hDC, BITSPIXEL), 0);
  ::DeleteDC(hDC);
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "controls", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
  }
  // Control objects are locals of the test body, so their destructors have run by the time the
  // parent goes.
  void TearDown() override { parent.DestroyWindow(); }
  CWnd parent;
  CRect rect{5, 5, 150, 120};
};

TEST_F(Controls, EditSelectionAndText) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, &parent, 10));
  edit.SetWindowText("Tabulo Pro");
  // The range 2 to 5 excludes its end and covers "bul", which is what ReplaceSel exchanges for
  // "XYZ".
  edit.SetSel(2, 5);
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
  edit.ReplaceSel("XYZ");
  CString text;
  edit.GetWindowText(text);
  EXPECT_STREQ(text, "TaXYZo Pro");
  EXPECT_EQ(edit.GetDlgCtrlID(), 10);
}

TEST_F(Controls, ListBoxWithExtendedSelection) {
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | LBS_EXTENDEDSEL | LBS_HASSTRINGS, rect, &parent, 11));
  for (const char* item : {"Apple", "Banana", "Cherry"}) list.AddString(item);
  EXPECT_EQ(list.GetCount(), 3);
  list.SetSel(0);
  list.SetSel(2);
  // The count sizes the buffer that GetSelItems fills, so it is asserted before the indices are
  // read.
  std::vector<int> selected(list.GetSelCount());
  ASSERT_EQ(selected.size(), 2u);
  list.GetSelItems(static_cast<int>(selected.size()), selected.data());
  EXPECT_EQ(selected, (std::vector<int>{0, 2}));
  CString text;
  list.GetText(1, text);
  EXPECT_STREQ(text, "Banana");
  EXPECT_EQ(list.FindStringExact(-1, "cherry"), 2);  // the system compares without case
  EXPECT_EQ(list.FindStringExact(-1, "Cher"), LB_ERR);
  EXPECT_EQ(list.FindString(-1, "Cher"), 2);
}

TEST_F(Controls, ComboBoxItemsAndSelection) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS, rect, &parent, 12));
  for (const char* item : {"Browse", "Find", "Layout", "Preview"}) combo.AddString(item);
  combo.SetItemData(2, 42);
  EXPECT_EQ(combo.GetItemData(2), 42u);
  EXPECT_EQ(combo.SetCurSel(3), 3);
  EXPECT_EQ(combo.GetCurSel(), 3);
  CString text;
  combo.GetLBText(0, text);
  EXPECT_STREQ(text, "Browse");
  // Index 9 is past the four items. The string must come back empty rather than keep "Browse" from
  // the call before.
  combo.GetLBText(9, text);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(combo.FindStringExact(-1, "Find"), 1);
}

TEST_F(Controls, CheckBoxState) {
  CButton check;
  ASSERT_TRUE(check.Create("Option", WS_CHILD | BS_AUTOCHECKBOX, rect, &parent, 13));
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  EXPECT_EQ(check.GetButtonStyle(), static_cast<UINT>(BS_AUTOCHECKBOX));
}

}  // namespace
