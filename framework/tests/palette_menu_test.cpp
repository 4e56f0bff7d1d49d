// The Windows parts of the palettes: timers of a period in ticks, pattern
// brushes painted into a bitmap (foreground only in the top row of each 8 x 8
// tile for a top-row pattern, a solid brush for the all-black pattern), the
// colour palette's choice in the registry, and the graphic menus made by
// class name from the resource library: grid positions, the text items copied
// into every column, relayout on a palette change and the pen widths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "test_desktop.h"
#include "test_support.h"
#include "xapp.h"
#include "xpalette_buttons.h"
#include "xpalette_menus.h"
#include "xperiodical.h"
#include "xregistry.h"

namespace {

// The call runs while this file's globals are initialised, so it comes before the first window,
// menu or timer that a test here creates.
const bool gOwnDesktop = TabuloUseOwnDesktop();

// A 16 x 16 top-down 32-bit bitmap in a memory DC, filled by the brush.
std::vector<COLORREF> PaintArea(CBrush& brush) {
  // A negative height puts the top row first in memory, and 16 pixels of 4 bytes leave no padding
  // between rows, so pixel (x, y) is word y * 16 + x.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 16;
  info.bmiHeader.biHeight = -16;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The DC's former bitmap is kept so that it can be selected back before the new one is deleted:
  // a bitmap must not be deleted while a DC still holds it.
  HGDIOBJ previous = ::SelectObject(dc, bitmap);
  ::SetTextColor(dc, RGB(0, 0, 255));
  ::SetBkColor(dc, RGB(255, 255, 0));
  // 16 x 16 covers two 8 x 8 tiles each way, so the checks see the pattern repeat and not just its
  // first tile.
  RECT area{0, 0, 16, 16};
  ::FillRect(dc, &area, static_cast<HBRUSH>(brush.m_hObject));
  ::GdiFlush();
  std::vector<COLORREF> pixels;
  // The bits are read straight from memory, so GdiFlush has to come first or a batched fill might
  // not have been drawn yet. Each word holds 0x00RRGGBB while a COLORREF has red in its low byte:
  // RGB(200, 20, 40) is stored as 0x00C81428 and is rebuilt by the shifts.
  const uint32_t* words = static_cast<const uint32_t*>(bits);
  for (int i = 0; i < 256; ++i) pixels.push_back(RGB(words[i] >> 16 & 0xFF, words[i] >> 8 & 0xFF, words[i] & 0xFF));
  ::SelectObject(dc, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return pixels;
}

TEST(PatternBrush, TopRowPatternPaintsTheTopRowOfEveryTile) {
  const XNPattern topRow{{0xFF, 0, 0, 0, 0, 0, 0, 0}};
  // Red and blue differ within each colour, so exchanged channels would fail the comparison as
  // surely as exchanged colours.
  const COLORREF foreground = RGB(200, 20, 40), background = RGB(10, 220, 90);
  CWinQDBrush color;
  ASSERT_TRUE(color.CreateColorPatternBrush(topRow, foreground, background));
  std::vector<COLORREF> pixels = PaintArea(color);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(y % 8 == 0 ? foreground : background, pixels[y * 16 + x]) << x << "," << y;
  // The monochrome brush takes the DC's text colour for pattern bits.
  CWinQDBrush mono;
  // 0x80 sets just the leftmost pixel of a row, so columns 0 and 8 get PaintArea's blue text
  // colour and the rest its yellow background colour. Unlike the top-row pattern, this one checks
  // the bit order within a byte.
  const XNPattern column{{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}};
  ASSERT_TRUE(mono.CreatePatternBrush(column));
  pixels = PaintArea(mono);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(x % 8 == 0 ? RGB(0, 0, 255) : RGB(255, 255, 0), pixels[y * 16 + x]) << x << "," << y;
  // The all-black pattern: a solid brush of the foreground colour.
  CWinQDBrush solid;
  const XNPattern black{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  ASSERT_TRUE(solid.CreateQDBrush(foreground, background, black));
  // Reading the brush back as a LOGBRUSH shows which kind CreateQDBrush chose, which painted
  // pixels alone could not tell: a pattern brush with all bits set would look the same as a solid
  // one.
  LOGBRUSH logBrush{};
  ASSERT_NE(0, ::GetObjectA(solid.m_hObject, sizeof logBrush, &logBrush));
  EXPECT_EQ(static_cast<UINT>(BS_SOLID), logBrush.lbStyle);
  EXPECT_EQ(foreground, logBrush.lbColor);
  CWinQDBrush patterned;
  ASSERT_TRUE(patterned.CreateQDBrush(foreground, background, topRow));
  ASSERT_NE(0, ::GetObjectA(patterned.m_hObject, sizeof logBrush, &logBrush));
  EXPECT_EQ(static_cast<UINT>(BS_DIBPATTERN), logBrush.lbStyle);
}

TEST(Periodical, StartsAndStopsAWindowTimer) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, "STATIC", "timer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  CWinPeriodical timer;
  EXPECT_FALSE(timer.Ticking());
  timer.Stop();  // not started: nothing
  // The id asked for is the id returned; the same 7 arrives in the wParam of WM_TIMER and names
  // the timer for KillTimer below.
  UINT_PTR id = timer.Start(&window, 7, 1);
  EXPECT_EQ(7u, id);
  EXPECT_TRUE(timer.Ticking());
  EXPECT_EQ(7u, timer.GetID());
  // The peek takes WM_TIMER for this window and leaves other messages queued. Between peeks the
  // thread sleeps until a timer message is due or a second has passed, instead of spinning.
  MSG message;
  while (!::PeekMessageA(&message, window.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_TIMER);
  EXPECT_EQ(7u, message.wParam);
  timer.Stop();
  timer.Stop();
  EXPECT_FALSE(timer.Ticking());
  EXPECT_FALSE(::KillTimer(window.m_hWnd, 7));  // already gone
  window.DestroyWindow();
}

// The colour palette is global and its choice is kept in the registry, so each test starts from
// choice 1 (8 rows by 11 columns) and sets it back afterwards; otherwise a test that ends on
// another choice would change the item counts the next one expects.
class PaletteMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UseResourceLibrary());
    palette = XColorPalette::GetGlobalColorPalette();
    palette->SetPaletteToUse(1);
  }
  void TearDown() override { palette->SetPaletteToUse(1); }
  static int32_t StoredChoice() {
    // -1 is not a palette choice, so a missing registry value cannot be mistaken for choice 0, 1
    // or 2.
    int32_t choice = -1;
    XGetAppRegistry()->Read("Preferences", "Color Palette", choice, -1);
    return choice;
  }
  // As a member, the application object exists before SetUp runs and outlives TearDown, both of
  // which use the palette.
  XApp app;
  XColorPalette* palette = nullptr;
};

TEST_F(PaletteMenuTest, ColourGridColumnByColumnWithItsTextItem) {
  // The cast yields null when the resource's class name produced some other menu class, so the
  // assertion below checks the class as well as the creation.
  XColorMenu* menu = dynamic_cast<XColorMenu*>(XMenu::Create(182));
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(8, menu->GetShape().rows);
  EXPECT_EQ(11, menu->GetShape().columns);
  EXPECT_EQ(1, menu->GetTextItemCount());
  // Each of the 11 columns holds 8 colour cells and one text item, 9 positions in all, hence 99.
  ASSERT_EQ(88u + 11u, menu->GetMenuItemCount());
  EXPECT_EQ(99, menu->CalcTotalNumItems());
  // Cell 12 (row 1, column 1) with one text item sits at position 10.
  EXPECT_EQ(10, menu->FindIndexedCmdPosition(0xA000, 12));
  for (int index = 0; index < 88; ++index) {
    int pos = menu->FindIndexedCmdPosition(0xA000, index);
    ASSERT_EQ(0xA000u + index, menu->GetMenuItemID(pos)) << index;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    ASSERT_TRUE(::GetMenuItemInfoA(menu->m_hMenu, static_cast<UINT>(pos), TRUE, &info));
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    // Cells 1 to 10 are the tops of the second to eleventh columns and carry the break that starts
    // a new column. Cell 0 needs none, and cells from 11 on lie in lower rows.
    EXPECT_EQ(index >= 11 || index == 0 ? 0u : static_cast<UINT>(MFT_MENUBREAK), info.fType & MFT_MENUBREAK) << index;
    const XPaletteItemData* record = reinterpret_cast<const XPaletteItemData*>(info.dwItemData);
    ASSERT_EQ(kXClrItemTag, record->tag);
    EXPECT_EQ(palette->CmdIndexToColorRef(index), record->color);
  }
  // The text item ends every column.
  for (int column = 0; column < 11; ++column) {
    // Position 8 ends the first column and position 98, the menu's last, ends the eleventh.
    int pos = column * 9 + 8;
    EXPECT_EQ(kXOtherColorCommand, menu->GetMenuItemID(pos)) << column;
    EXPECT_EQ(kXTxtItemTag, reinterpret_cast<const CWXItemData*>(menu->GetMenuItemData(pos))->tag);
  }
  menu->Destroy();
}

TEST_F(PaletteMenuTest, PaletteChangeRelaysOutAndIsStoredOnce) {
  XColorMenu* menu = dynamic_cast<XColorMenu*>(XMenu::Create(182));
  ASSERT_NE(nullptr, menu);
  menu->IncrementOwnerCount();
  palette->SetPaletteToUse(2);
  EXPECT_EQ(2, StoredChoice());
  EXPECT_EQ(2, menu->GetLaidOutChoice());
  EXPECT_EQ(12, menu->GetShape().rows);
  EXPECT_EQ(18, menu->GetShape().columns);
  ASSERT_EQ(216u + 18u, menu->GetMenuItemCount());
  for (int column = 0; column < 18; ++column) EXPECT_EQ(kXOtherColorCommand, menu->GetMenuItemID(column * 13 + 12));
  // With 18 columns, cell 19 is row 1, column 1; a column now takes 13 positions, so the cell sits
  // at 14.
  EXPECT_EQ(0xA000u + 19, menu->GetMenuItemID(menu->FindIndexedCmdPosition(0xA000, 19)));
  // The palette in use again: nothing written, nothing relaid.
  XGetAppRegistry()->Write("Preferences", "Color Palette", 7);
  palette->SetPaletteToUse(2);
  // 7 was written behind the palette's back; its survival proves that choosing 2 again wrote
  // nothing.
  EXPECT_EQ(7, StoredChoice());
  palette->SetPaletteToUse(0);
  EXPECT_EQ(256u + 16u, menu->GetMenuItemCount());
  menu->DecrementOwnerCount();
  // The count is compared with its value just before Destroy, because the global palette may have
  // other menus registered.
  int registered = palette->CountColorMenus();
  menu->Destroy();
  EXPECT_EQ(registered - 1, palette->CountColorMenus());
}

TEST_F(PaletteMenuTest, PatternAndPenWidthMenus) {
  XGridMenu* patterns = dynamic_cast<XPatternMenu*>(XMenu::Create(183));
  ASSERT_NE(nullptr, patterns);
  ASSERT_EQ(64u, patterns->GetMenuItemCount());
  for (int index = 0; index < 64; ++index) {
    const XPaletteItemData* record =
        reinterpret_cast<const XPaletteItemData*>(patterns->GetMenuItemData(patterns->FindIndexedCmdPosition(0xA100, index)));
    ASSERT_NE(nullptr, record);
    XPattern expected;
    ASSERT_TRUE(XPatternPalette::CmdIndexToPattern(index, expected));
    EXPECT_EQ(0, std::memcmp(expected.pat, record->pattern, 8)) << index;
  }
  patterns->Destroy();
  XPenWidthMenu* widths = dynamic_cast<XPenWidthMenu*>(XMenu::Create(180));
  ASSERT_NE(nullptr, widths);
  ASSERT_EQ(11u, widths->GetMenuItemCount());
  std::vector<UINT> sizes;
  for (int pos = 0; pos < 11; ++pos) {
    const XPaletteItemData* record = reinterpret_cast<const XPaletteItemData*>(widths->GetMenuItemData(pos));
    ASSERT_EQ(kXWidItemTag, record->tag);
    EXPECT_EQ(XLineWidthsPalette::CmdIndexToLineWidth(pos), record->width);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = widths->GetMenuItemID(pos);
    measure.itemData = widths->GetMenuItemData(pos);
    widths->MeasureItem(&measure);
    // Width goes in the upper 16 bits and height in the lower 16, so one comparison covers both.
    sizes.push_back(measure.itemWidth << 16 | measure.itemHeight);
  }
  // One size for every item, at least as high as the widest pen.
  for (UINT size : sizes) EXPECT_EQ(sizes[0], size);
  EXPECT_GE(sizes[0] & 0xFFFF, 12u);
  widths->Destroy();
}

TEST_F(PaletteMenuTest, GridCellsMeasureByScreenResolution) {
  XColorMenu* menu = dynamic_cast<XColorMenu*>(XMenu::Create(182));
  ASSERT_NE(nullptr, menu);
  // The resolution function is a static of the class, shared by all grid menus, so it is put back
  // after the cases.
  int (*saved)() = XGridMenu::s_pfnPixelsPerInch;
  int check = ::GetSystemMetrics(SM_CXMENUCHECK);
  // Windows adds the check mark's width to an owner-drawn item, so the expected widths have it
  // taken off. Cells outside the last column are 3 narrower still: cells 10 and 21 are in column
  // 10, the last, while 0 and 1 are not.
  const struct {
    int dpi, index;
    UINT height, width;
  } cases[] = {{96, 0, 18, 18u - check - 3}, {96, 10, 18, 18u - check}, {120, 21, 22, 22u - check}, {144, 1, 22, 22u - check - 3}};
  for (const auto& c : cases) {
    // A lambda converts to a plain function pointer only if it captures nothing, so the resolution
    // reaches it through a static.
    static int dpi;
    dpi = c.dpi;
    XGridMenu::s_pfnPixelsPerInch = [] { return dpi; };
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = 0xA000 + c.index;
    measure.itemData = menu->GetMenuItemData(menu->FindIndexedCmdPosition(0xA000, c.index));
    menu->MeasureItem(&measure);
    EXPECT_EQ(c.height, measure.itemHeight) << c.dpi << " " << c.index;
    EXPECT_EQ(c.width, measure.itemWidth) << c.dpi << " " << c.index;
  }
  XGridMenu::s_pfnPixelsPerInch = saved;
  menu->Destroy();
}

}  // namespace
