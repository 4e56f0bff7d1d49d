// The graphic palette menus. See xpalette_menus.h.
#include "xpalette_menus.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "wfc_controls.h"
#include "xapp.h"
#include "xperiodical.h"

// Builds owner-drawn palette menus and measures and paints their items. OnCreate saves the texts,
// lets FillMenu replace or convert the resource's items, and then flags the menu as owner-drawn. A
// graphic item carries a record whose tag tells which union member is valid and whose menu pointer
// leads back to its menu. XGridMenu does the layout and the frames around a cell, while its
// subclasses supply the record in CalcItemData and the picture in DrawItemInterior. Colour menus
// also register with the global colour palette and refill in CalcSize when its choice has changed.
IMPLEMENT_DYNAMIC(XPaletteMenu, XMenu)
IMPLEMENT_DYNAMIC(XGridMenu, XPaletteMenu)
IMPLEMENT_DYNCREATE(XPatternMenu, XGridMenu)
IMPLEMENT_DYNCREATE(XColorMenu, XGridMenu)
IMPLEMENT_DYNCREATE(XPenWidthMenu, XPaletteMenu)

namespace {

XRTClassInfo gPatternMenuClass{RUNTIME_CLASS(XPatternMenu), nullptr};
XRTClassInit gPatternMenuClassInit(gPatternMenuClass);
XRTClassInfo gColorMenuClass{RUNTIME_CLASS(XColorMenu), nullptr};
XRTClassInit gColorMenuClassInit(gColorMenuClass);
XRTClassInfo gPenWidthMenuClass{RUNTIME_CLASS(XPenWidthMenu), nullptr};
XRTClassInit gPenWidthMenuClassInit(gPenWidthMenuClass);

constexpr UINT kIndexMask = 0xFF;
constexpr int kMaxIndex = 255;
constexpr int kCheckedPattern = 6;
constexpr UINT kNoPatternBitmap = 24000;
constexpr UINT kSolidPatternBitmap = 24001;
constexpr LCID kJapaneseLocale = 1041;

int ScreenPixelsPerInch() {
  HDC screen = ::GetDC(nullptr);
  int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi;
}

// The cool menus that convert and draw text items: the main frame's, or the
// framework's own when there is no such frame.
CWXCoolMenus* CoolMenus() {
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && main->IsKindOf(RUNTIME_CLASS(CWXMDIFrameWnd)))
    return static_cast<CWXMDIFrameWnd*>(main)->GetCoolMenus();
  // Made once, on the first call without such a frame, and then reused, so text records converted
  // through it keep their owner.
  static CWXCoolMenus own;
  return &own;
}

void FrameWith(CDC& dc, const CRect& rect, int sysColor) {
  CBrush brush(::GetSysColor(sysColor));
  dc.FrameRect(&rect, &brush);
}

void FillWith(CDC& dc, const CRect& rect, int sysColor) { dc.FillSolidRect(&rect, ::GetSysColor(sysColor)); }

// A frame of two colours: the light one at the left and top, the dark one
// at the right and bottom (sunken when light is the highlight text colour).
void TwoColourFrame(CDC& dc, const CRect& square, int outer, int inner) {
  FrameWith(dc, square, outer);
  // The inner frame is one pixel shorter at the right and bottom, so it paints over the outer
  // frame's left and top lines. For a 16 by 16 square the outer colour is left only in column 15
  // and row 15.
  CRect less = square;
  less.right -= 1;
  less.bottom -= 1;
  FrameWith(dc, less, inner);
}

}  // namespace

int (*XGridMenu::s_pfnPixelsPerInch)() = &ScreenPixelsPerInch;

// ---------------------------------------------------------------------------
// Palette menus.

BOOL XPaletteMenu::OnCreate() {
  // The texts are saved first because FillMenu makes the items owner-drawn, and such an item holds
  // a data value in place of its string.
  SaveItemText();
  if (!FillMenu()) return 0;
  m_wFlags |= kOwnerDraw;
  return XMenu::OnCreate();
}

// The block starts zeroed, so the union reads as 0 until the caller fills in the member that
// belongs to the tag. Returns null when memory runs out.
XPaletteItemData* XPaletteMenu::NewRecord(uint32_t tag) {
  XPaletteItemData* record = static_cast<XPaletteItemData*>(std::calloc(1, sizeof(XPaletteItemData)));
  if (record == nullptr) return nullptr;
  record->tag = tag;
  record->menu = this;
  return record;
}

// The tag is read through the common base before the cast, so item data must be null or point to a
// record that starts with CWXItemData. Records with other tags give null, which also keeps
// FillMenu from freeing them.
const XPaletteItemData* XPaletteMenu::RecordOf(ULONG_PTR itemData) {
  const CWXItemData* record = reinterpret_cast<const CWXItemData*>(itemData);
  if (record == nullptr) return nullptr;
  switch (record->tag) {
    case kXTxtItemTag:
    case kXPtnItemTag:
    case kXClrItemTag:
    case kXWidItemTag:
      return static_cast<const XPaletteItemData*>(record);
    default:
      return nullptr;
  }
}

XPaletteMenu* XPaletteMenu::MenuOfRecord(ULONG_PTR itemData) {
  const XPaletteItemData* record = RecordOf(itemData);
  return record != nullptr ? record->menu : nullptr;
}

// ---------------------------------------------------------------------------
// Grid menus.

XGridMenu::~XGridMenu() {
  // The item data goes with the menu (the base frees records of its kinds);
  // the cool menus' records are the cool menus'.
  m_savedTextItems.clear();
}

// The text item count is -1 until the first fill and is taken as 0 here.
int XGridMenu::FindIndexedCmdPosition(UINT, int index) {
  return XGridCellPosition(m_shape, m_nTextItems < 0 ? 0 : m_nTextItems, index);
}

// Runs at creation and again whenever a colour menu changes its layout. The first run counts and
// converts the resource's text items; later runs keep those items and rebuild the cells and text
// copies around them. Returns 0 for an empty menu, a shape without rows or columns, or a failed
// conversion, allocation or insertion.
BOOL XGridMenu::FillMenu() {
  int count = static_cast<int>(GetMenuItemCount());
  if (count == 0 || m_shape.rows <= 0 || m_shape.columns <= 0) return 0;
  // Read before the deletions below, since item 0 is one of the cells about to go.
  UINT base = GetMenuItemID(0) & ~kIndexMask;
  bool firstFill = m_nTextItems < 0;
  if (firstFill) {
    // Counted only once, because on a refill the copies at the ends of the later columns would be
    // counted too. An id outside 0x8000 to 0xBFFF makes a text item.
    m_nTextItems = 0;
    for (int pos = 0; pos < count; ++pos)
      if (!IsGridCommand(GetMenuItemID(pos))) ++m_nTextItems;
  }
  // The cells and the copies of the text items go; the last text items stay.
  for (int pos = count - m_nTextItems - 1; pos >= 0; --pos) {
    // The pointer is fetched while the item still exists and freed once the item is gone. Going
    // downwards keeps the lower positions valid: with 80 items and 2 text items, positions 77 to 0
    // are deleted and 78 and 79 stay.
    ULONG_PTR data = GetMenuItemData(pos);
    ::DeleteMenu(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
    if (RecordOf(data) != nullptr) std::free(reinterpret_cast<void*>(data));
  }
  if (firstFill) {
    CWXCoolMenus* cool = CoolMenus();
    for (int i = 0; i < m_nTextItems; ++i) {
      CString text;
      GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      if (!cool->ConvertItem(this, i, text)) return 0;
      // ConvertItem has left the cool menus' record as the item's data. It is kept for drawing
      // before this menu's own record takes its place, which lets MeasureItem and DrawItem
      // recognise the item by its tag. With the cells gone, i is both the position and the text
      // index.
      m_savedTextItems.push_back(CWXCoolMenus::ItemRecord(GetMenuItemData(i)));
      XPaletteItemData* record = NewRecord(kXTxtItemTag);
      if (record == nullptr) return 0;
      record->textIndex = i;
      SetMenuItemData(i, reinterpret_cast<ULONG_PTR>(record));
    }
  }
  int pos = 0;
  for (int column = 0; column < m_shape.columns; ++column) {
    for (int row = 0; row < m_shape.rows; ++row) {
      // Indexes run along the rows while the menu stores whole columns: with 8 columns, column 2
      // of row 3 has index 2 + 3 * 8 = 26.
      int index = column + row * m_shape.columns;
      // The first cell of each column after the first carries the break that starts a new menu
      // column. With MF_OWNERDRAW, Windows keeps the last argument of InsertMenu as item data and
      // does not read it as a string.
      UINT flags = MF_BYPOSITION | MF_OWNERDRAW | (row == 0 && column > 0 ? MF_MENUBREAK : 0);
      CWXItemData* data = CalcItemData(index);
      // The index is capped so that it stays within the low byte and cannot change the base; cells
      // past 255 share the command base + 255.
      if (!::InsertMenuA(m_hMenu, static_cast<UINT>(pos), flags, base + std::min(index, kMaxIndex),
                         reinterpret_cast<LPCSTR>(data))) {
        std::free(data);
        return 0;
      }
      ++pos;
    }
    // Inserting the first column pushed the original text items down behind it, so they are
    // stepped over: with 8 rows and 2 text items, pos goes from 8 to 10.
    if (column == 0) {
      pos += m_nTextItems;  // the resource's own text items
      continue;
    }
    for (int i = 0; i < m_nTextItems; ++i) {
      XPaletteItemData* record = NewRecord(kXTxtItemTag);
      if (record == nullptr) return 0;
      record->textIndex = i;
      // The originals follow the first column's cells, so text item i is found at position rows +
      // i and its copy gets the same command.
      UINT cmd = GetMenuItemID(m_shape.rows + i);
      if (!::InsertMenuA(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION | MF_OWNERDRAW, cmd,
                         reinterpret_cast<LPCSTR>(record))) {
        std::free(record);
        return 0;
      }
      ++pos;
    }
  }
  return 1;
}

void XGridMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  const XPaletteItemData* record = RecordOf(lpMIS->itemData);
  if (record != nullptr && record->tag == kXTxtItemTag) {
    const CWXCoolItemData* saved = record->textIndex < static_cast<int>(m_savedTextItems.size())
                                       ? m_savedTextItems[record->textIndex]
                                       : nullptr;
    int barHeight = ::GetSystemMetrics(SM_CYMENU);
    lpMIS->itemHeight = static_cast<UINT>(saved != nullptr && (saved->fType & MFT_SEPARATOR) ? barHeight / 2 : barHeight);
    // A text item asks for no width, so that the cells alone set the column width; DrawItem
    // spreads the text over the whole grid.
    lpMIS->itemWidth = 0;
    return;
  }
  int dpi = s_pfnPixelsPerInch();
  int index = static_cast<int>(lpMIS->itemID & kIndexMask);
  // With 8 columns, indexes 7, 15, 23 and so on end a row: (15 + 1) % 8 is 0.
  bool lastColumn = (index + 1) % m_shape.columns == 0;
  lpMIS->itemHeight = static_cast<UINT>(XGridCellHeight(dpi));
  lpMIS->itemWidth = static_cast<UINT>(
      XGridCellWidth(dpi, ::GetSystemMetrics(SM_CXMENUCHECK), ::GetSystemDefaultLCID() == kJapaneseLocale, lastColumn));
}

void XGridMenu::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  const XPaletteItemData* record = RecordOf(lpDIS->itemData);
  if (record != nullptr && record->tag == kXTxtItemTag) {
    if (record->textIndex >= static_cast<int>(m_savedTextItems.size())) return;
    // A copy is changed, so the caller's structure keeps its rectangle and data. The copy covers
    // the whole grid and carries the cool menus' record, because their DrawItem is what paints the
    // text.
    DRAWITEMSTRUCT wide = *lpDIS;
    wide.rcItem.left = 0;
    wide.rcItem.right = XGridTextBandWidth(s_pfnPixelsPerInch(), m_shape.columns);
    wide.itemData = reinterpret_cast<ULONG_PTR>(m_savedTextItems[record->textIndex]);
    CoolMenus()->DrawItem(&wide);
    return;
  }
  CWXOwnerDrawDC dc(lpDIS);
  CRect square(lpDIS->rcItem);
  // The picture is a square as high as the item, at its left end. A cell 20 pixels high gives a 20
  // by 20 square, a 16 by 16 swatch and, for an enabled item, a 14 by 14 interior.
  square.right = square.left + square.Height();
  CRect swatch = square;
  swatch.DeflateRect(2, 2);
  bool disabled = (lpDIS->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
  bool checked = (lpDIS->itemState & ODS_CHECKED) != 0;
  bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
  int grayed = 0;
  if (disabled) {
    // Engraved: a light copy one pixel down and right, the swatch in grey.
    CRect offset = swatch;
    offset.OffsetRect(1, 1);
    FrameWith(dc, offset, COLOR_HIGHLIGHTTEXT);
    FrameWith(dc, swatch, COLOR_GRAYTEXT);
    // For a swatch from 2 to 18 this second light frame runs from 3 to 17, inside the grey one.
    // The interior, painted last from 4 to 17, covers its right and bottom lines, so only the left
    // and top ones remain.
    offset.right -= 2;
    offset.bottom -= 2;
    FrameWith(dc, offset, COLOR_HIGHLIGHTTEXT);
    swatch.left += 1;
    swatch.top += 1;
    grayed = 1;
  }
  // Checked is tested before selected, so a checked item looks the same whether or not it is
  // selected.
  if (checked) {
    TwoColourFrame(dc, square, COLOR_HIGHLIGHTTEXT, COLOR_GRAYTEXT);
    CRect inside = square;
    inside.left += 1;
    inside.top += 1;
    XPattern halftone;
    CWinQDBrush brush;
    if (XPatternPalette::CmdIndexToPattern(kCheckedPattern, halftone) &&
        brush.CreateColorPatternBrush(halftone, ::GetSysColor(COLOR_MENU), ::GetSysColor(COLOR_HIGHLIGHTTEXT)))
      dc.FillRect(&inside, &brush);
    else
      FillWith(dc, inside, COLOR_MENU);
  } else if (selected) {
    TwoColourFrame(dc, square, COLOR_GRAYTEXT, COLOR_HIGHLIGHTTEXT);
    CRect inside = square;
    inside.DeflateRect(1, 1);
    FillWith(dc, inside, COLOR_MENU);
  } else if (lpDIS->itemAction & ODA_SELECT) {
    // The item has just lost the selection, so the frame drawn while it was selected is wiped out.
    FillWith(dc, square, COLOR_MENU);
  }
  // Drawn after the background fills, which would otherwise cover it; a disabled swatch has its
  // frames already.
  if (!disabled) FrameWith(dc, swatch, COLOR_GRAYTEXT);
  CRect interior = swatch;
  interior.DeflateRect(1, 1);
  DrawItemInterior(dc, interior, grayed);
}

// ---------------------------------------------------------------------------
// Pattern menus.

CWXItemData* XPatternMenu::CalcItemData(int index) {
  XPattern pattern;
  if (!XPatternPalette::CmdIndexToPattern(index, pattern)) return nullptr;
  XPaletteItemData* record = NewRecord(kXPtnItemTag);
  if (record != nullptr) std::memcpy(record->pattern, pattern.pat, sizeof record->pattern);
  return record;
}

void XPatternMenu::DrawItemInterior(CWXOwnerDrawDC& dc, const CRect& rect, int grayed) {
  if (grayed) {
    FillWith(dc, rect, COLOR_MENU);
    return;
  }
  const XPaletteItemData* record = RecordOf(dc.m_lpDIS->itemData);
  if (record == nullptr) return;
  // Windows paints a monochrome pattern brush in the device context's text and background colours,
  // so both are set before the fill.
  dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
  int index = static_cast<int>(dc.m_lpDIS->itemID & kIndexMask);
  // Cells 0 and 1, no pattern and solid, are shown as bitmaps; from 2 on, the eight bytes in the
  // record become the brush.
  if (index > 1) {
    XNPattern pattern;
    std::memcpy(pattern.pat, record->pattern, sizeof pattern.pat);
    CWinQDBrush brush;
    if (brush.CreatePatternBrush(pattern)) dc.FillRect(&rect, &brush);
    return;
  }
  CWXDCEx(dc).DrawBitmap(index == 0 ? kNoPatternBitmap : kSolidPatternBitmap, rect);
}

// ---------------------------------------------------------------------------
// Colour menus.

XColorMenu::XColorMenu() { XColorPalette::GetGlobalColorPalette()->RegisterColorMenu(this); }

XColorMenu::~XColorMenu() {
  // The palette is looked up only while the globals still hold one, which may no longer be so when
  // a menu is destroyed late in shutdown.
  XFrameworkGlobals* globals = XGetFrameworkGlobalsNA();
  if (globals != nullptr && globals->fColorPalette != nullptr)
    XColorPalette::GetGlobalColorPalette()->UnregisterColorMenu(this);
}

BOOL XColorMenu::OnCreate() {
  // The shape starts as 0 by 0, and FillMenu, called from the base OnCreate, returns 0 for that,
  // so the layout must come first.
  CalcNumColors();
  return XGridMenu::OnCreate();
}

void XColorMenu::CalcNumColors() {
  int32_t choice = XColorPalette::GetGlobalColorPalette()->GetPaletteToUse();
  if (choice == m_nPaletteChoice) return;
  XColorGridLayout layout = XColorGridForChoice(choice);
  m_nColors = layout.colors;
  Initialize(layout.shape.rows, layout.shape.columns);
  m_nPaletteChoice = choice;
}

void XColorMenu::CalcSize() {
  // Compared before CalcNumColors, which stores the new choice and so would hide the difference
  // that calls for a refill.
  if (XColorPalette::GetGlobalColorPalette()->GetPaletteToUse() == m_nPaletteChoice) return;
  CalcNumColors();
  FillMenu();
}

CWXItemData* XColorMenu::CalcItemData(int index) {
  XPaletteItemData* record = NewRecord(kXClrItemTag);
  // The colour is copied into the record at fill time, so a new palette choice shows only after a
  // refill.
  if (record != nullptr) record->color = XColorPalette::GetGlobalColorPalette()->CmdIndexToColorRef(index);
  return record;
}

void XColorMenu::DrawItemInterior(CWXOwnerDrawDC& dc, const CRect& rect, int grayed) {
  const XPaletteItemData* record = RecordOf(dc.m_lpDIS->itemData);
  if (grayed || record == nullptr) {
    FillWith(dc, rect, COLOR_MENU);
    return;
  }
  HPALETTE palette = static_cast<HPALETTE>(XColorPalette::GetGlobalColorPalette()->GetPalette256());
  HPALETTE previous = nullptr;
  if (palette != nullptr) {
    // PALETTERGB colours are matched against the palette selected into the device context, so it
    // is selected and realized before the fill. The previous one is put back afterwards because
    // the context is only borrowed.
    previous = ::SelectPalette(dc.m_hDC, palette, FALSE);
    ::RealizePalette(dc.m_hDC);
  }
  dc.FillSolidRect(&rect, PALETTERGB(GetRValue(record->color), GetGValue(record->color), GetBValue(record->color)));
  if (palette != nullptr) ::SelectPalette(dc.m_hDC, previous, FALSE);
}

// ---------------------------------------------------------------------------
// Pen-width menus.

CWXItemData* XPenWidthMenu::CalcItemData(int index) {
  XPaletteItemData* record = NewRecord(kXWidItemTag);
  if (record != nullptr) record->width = XLineWidthsPalette::CmdIndexToLineWidth(index);
  return record;
}

// Every item becomes owner-drawn in place with its width as data.
BOOL XPenWidthMenu::FillMenu() { return MakeItemsOwnerDraw(); }

// Gives each item the same size by going through the whole menu: the height fits the check mark,
// the font and the thickest line, the width the longest text with its line sample.
void XPenWidthMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  CWnd* main = AfxGetMainWnd();
  CClientDC dc(main);
  CFont font;
  HGDIOBJ oldFont = MakeSmallFont(font) ? dc.SelectObject(font.m_hObject) : nullptr;
  TEXTMETRICA metrics{};
  dc.GetTextMetrics(&metrics);
  int height = std::max(GetCheckHeight(), static_cast<int>(metrics.tmHeight + metrics.tmDescent + metrics.tmExternalLeading));
  int count = static_cast<int>(GetMenuItemCount());
  int widest = 0, widestPlain = 0;
  for (int pos = 0; pos < count; ++pos) {
    CString text = DisplayText(pos);
    int width = dc.GetTextExtent(text, text.GetLength()).cx;
    // From position 2 on, the text starts 44 pixels further right to leave room for the line
    // sample. A text 30 pixels wide thus needs 30 + 44 + 4 = 78 besides the check mark. The
    // position is used as the palette index here.
    if (pos >= 2) {
      height = std::max(height, XLineWidthsPalette::CmdIndexToLineWidth(pos));
      widest = std::max(widest, width + 44);
    } else {
      widestPlain = std::max(widestPlain, width);
    }
  }
  // The font must leave the device context before its object is destroyed at the end of the
  // method, since a selected font cannot be deleted properly.
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  lpMIS->itemHeight = static_cast<UINT>(height);
  lpMIS->itemWidth = static_cast<UINT>(GetCheckWidth() + std::max(widest, widestPlain) + 4);
}

void XPenWidthMenu::DrawItemInterior(CWXOwnerDrawDC& dc, const CRect& rect, int grayed) {
  CRect text = rect;
  text.left += 4;
  int index = static_cast<int>(dc.m_lpDIS->itemID & kIndexMask);
  if (index > 1) {
    int width = XLineWidthsPalette::CmdIndexToLineWidth(index);
    // Centres the line: in an item 20 pixels high, a width of 6 starts 7 pixels from the top.
    int top = rect.top + (rect.Height() - width) / 2;
    CRect bar(rect.left + 4, top, rect.left + 44, top + width);
    // FillSolidRect changes the background colour of the device context, so the old one is saved
    // and restored for the text that follows.
    COLORREF background = ::GetBkColor(dc.m_hDC);
    dc.FillSolidRect(&bar, ::GetTextColor(dc.m_hDC));
    ::SetBkColor(dc.m_hDC, background);
    text.left = rect.left + 48;
  }
  CWinSubMenu::DrawItemInterior(dc, text, grayed);
}
