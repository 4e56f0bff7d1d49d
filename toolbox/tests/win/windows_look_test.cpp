// Windows-look drawing in ports: edges and frame controls under the port's
// clipping, the port's text alignment kept, text in the button text colour
// (and the system's disabled look), and images drawn in the button text
// colour when the high-contrast look is on. Colours are the system's own.
#include <gtest/gtest.h>

#include "pixel_test_support.h"
#include "xqd.h"

namespace {

using toolbox_test::MemoryPort;
using toolbox_test::Rect;

// Draws Windows-look elements into a MemoryPort and compares single pixels or pixel counts with
// the system colours of the moment, so the tests hold under different colour schemes. Rgb makes
// the two comparable: a COLORREF keeps red in its low byte, while Pixel gives red in the high one,
// so RGB(255, 0, 0) becomes 0xFF0000. The high-contrast test changes a system colour for the whole
// desktop and must put it back before it ends.
uint32_t Rgb(COLORREF colour) { return GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour); }

// Counts exact matches only, so pixels blended at the edges of smoothed text are left out.
int CountPixels(const MemoryPort& port, int width, int height, uint32_t rgb) {
  int count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) count += port.Pixel(x, y) == rgb;
  return count;
}

TEST(WindowsLook, EdgesFollowThePortClipping) {
  MemoryPort port(40, 40);
  const XNRect clip = Rect(0, 0, 20, 40);
  XQD::ClipRect(&clip);
  const XNRect rect = Rect(5, 5, 35, 35);
  EXPECT_TRUE(XQD::WinUiDrawEdge(port.port(), &rect, EDGE_SUNKEN, BF_RECT));
  // Points on the top and left sides, both with x below the clip edge at 20. The third point lies
  // on the same top side, but at x 25.
  EXPECT_EQ(port.Pixel(10, 5), Rgb(GetSysColor(COLOR_3DSHADOW)));
  EXPECT_EQ(port.Pixel(5, 20), Rgb(GetSysColor(COLOR_3DSHADOW)));
  EXPECT_EQ(port.Pixel(25, 5), 0xFFFFFFu) << "clipped away";
}

TEST(WindowsLook, FrameControlsKeepTheBaselineAlignment) {
  MemoryPort port(60, 30);
  const XNRect rect = Rect(0, 0, 60, 30);
  EXPECT_TRUE(XQD::WinUiDrawFrameControl(port.port(), &rect, DFC_BUTTON, DFCS_BUTTONPUSH));
  EXPECT_EQ(GetTextAlign(port.dc()), static_cast<UINT>(TA_BASELINE));
  // The centre of the button, well away from its edges.
  EXPECT_EQ(port.Pixel(30, 15), Rgb(GetSysColor(COLOR_BTNFACE)));
}

TEST(WindowsLook, TextIsDrawnInTheButtonTextColourOrDisabled) {
  MemoryPort port(80, 30);
  const COLORREF before = GetTextColor(port.dc());
  const XNRect rect = Rect(2, 2, 78, 28);
  EXPECT_TRUE(XQD::WinUiDrawTextState(port.port(), "HHH", &rect, DSS_NORMAL));
  const uint32_t text = Rgb(GetSysColor(COLOR_BTNTEXT));
  // The bound is loose because the number of pixels depends on the font.
  EXPECT_GT(CountPixels(port, 80, 30, text), 10);
  EXPECT_EQ(GetTextColor(port.dc()), before);
  EXPECT_EQ(GetTextAlign(port.dc()), static_cast<UINT>(TA_BASELINE));
  // Without this the normal text would still be there and spoil the count of zero below.
  port.Clear();
  EXPECT_TRUE(XQD::WinUiDrawTextState(port.port(), "HHH", &rect, DSS_DISABLED));
  EXPECT_EQ(CountPixels(port, 80, 30, text), 0);
  EXPECT_GT(port.Drawn().Count(), 10) << "embossed in the 3-D colours";
}

// An image list with one 16 x 16 red square.
HIMAGELIST RedSquareList() {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 0);
  HDC screen = GetDC(nullptr);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome one.
  HBITMAP image = CreateCompatibleBitmap(screen, 16, 16);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, image);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT all{0, 0, 16, 16};
  FillRect(dc, &all, red);
  // The bitmap must be out of the DC before the image list can use it.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(red);
  ReleaseDC(nullptr, screen);
  // Black is the transparent colour, and no pixel is black, so the whole square is opaque. The
  // list copies the image, which can then be deleted.
  ImageList_AddMasked(list, image, RGB(0, 0, 0));
  DeleteObject(image);
  return list;
}

TEST(WindowsLook, HighContrastDrawsImagesInTheButtonTextColour) {
  HIMAGELIST list = RedSquareList();
  ASSERT_NE(list, nullptr);
  // A 16 by 16 target, the size of the image, with (12, 12) at its centre.
  const XNRect rect = Rect(4, 4, 20, 20);
  MemoryPort port(24, 24);
  XQD::WinUiSysColorChanged();
  ASSERT_TRUE(XQD::WinUiDrawImageState(port.port(), list, nullptr, 0, 0, &rect, DSS_NORMAL));
  EXPECT_EQ(port.Pixel(12, 12), 0xFF0000u);
  // A black button face turns the high-contrast look on.
  const int element = COLOR_BTNFACE;
  // Kept for the restore below, since SetSysColors acts on the whole system.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF black = RGB(0, 0, 0);
  ASSERT_TRUE(SetSysColors(1, &element, &black));
  // The library is told directly that the colours changed, before the next drawing depends on
  // them.
  XQD::WinUiSysColorChanged();
  port.Clear();
  ASSERT_TRUE(XQD::WinUiDrawImageState(port.port(), list, nullptr, 0, 0, &rect, DSS_NORMAL));
  EXPECT_EQ(port.Pixel(12, 12), Rgb(GetSysColor(COLOR_BTNTEXT)));
  SetSysColors(1, &element, &face);
  XQD::WinUiSysColorChanged();
  ImageList_Destroy(list);
}

}  // namespace
