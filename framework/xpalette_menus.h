// Graphic palette menus (Windows build): menus whose items are pictures of
// what they choose. XColorMenu is a grid of colour swatches, XPatternMenu a
// grid of 8x8 patterns, XPenWidthMenu a list of pen widths with line samples.
// A menu resource whose "xMHp" names one of these classes becomes such a
// menu through XMenu::Create. Items are indexed commands: cell n of a menu
// has the command id base + n, the base being its first resource item's id
// without the low eight bits; colours, patterns and widths come from the
// palettes (xpalettes.h) by that index.
//
// A grid holds its cells column by column (palette_grid.h); the menu's text
// items follow the cells of the first column, and every later column ends
// with copies of them, which the main frame's cool menus draw across the
// whole grid. A colour menu relays itself out when the colour palette's
// choice changes.
#pragma once
#include "palette_grid.h"
#include "xmenu.h"
#include "xpalettes.h"

constexpr uint32_t kXTxtItemTag = 0x74785458;  // "XTxt"
constexpr uint32_t kXPtnItemTag = 0x6E745058;  // "XPtn"
constexpr uint32_t kXClrItemTag = 0x726C4358;  // "XClr"
constexpr uint32_t kXWidItemTag = 0x64695758;  // "XWid"

class XPaletteMenu;

// The item data of a graphic menu: the tag, the colour value, the pattern,
// the width or the text item's index, and the menu (measuring names none).
// A plain block, freed with free().
struct XPaletteItemData : CWXItemData {
  union {
    uint32_t color;
    uint8_t pattern[8];
    int32_t width;
    int32_t textIndex;
  };
  XPaletteMenu* menu;
};

class XPaletteMenu : public XMenu {
  DECLARE_DYNAMIC(XPaletteMenu)
 public:
  // Saves the item texts, fills the menu and enters it in the menu map.
  BOOL OnCreate() override;
  virtual int CalcTotalNumItems() = 0;
  virtual BOOL FillMenu() = 0;

  // The menu of a graphic item's record, for measuring; null for others.
  static XPaletteMenu* MenuOfRecord(ULONG_PTR itemData);

 protected:
  // A new record of the tag for this menu.
  XPaletteItemData* NewRecord(uint32_t tag);
  static const XPaletteItemData* RecordOf(ULONG_PTR itemData);
  static bool IsGridCommand(UINT cmd) { return cmd >= 0x8000 && cmd <= 0xBFFF; }
};

class XGridMenu : public XPaletteMenu {
  DECLARE_DYNAMIC(XGridMenu)
 public:
  ~XGridMenu() override;
  void Initialize(short rows, short columns) { m_shape = XGridShape{rows, columns}; }
  const XGridShape& GetShape() const { return m_shape; }
  int16_t GetTextItemCount() const { return m_nTextItems; }

  int FindIndexedCmdPosition(UINT base, int index) override;
  BOOL FillMenu() override;
  virtual void CalcSize() {}
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

  // Pixels per inch of the screen and a Japanese system; replaceable so
  // that other screens can be exercised.
  static int (*s_pfnPixelsPerInch)();

 protected:
  XGridShape m_shape{0, 0};
  int16_t m_nTextItems = -1;
  std::vector<CWXCoolItemData*> m_savedTextItems;  // the cool menus' records
};

class XPatternMenu : public XGridMenu {
  DECLARE_DYNCREATE(XPatternMenu)
 public:
  XPatternMenu() { Initialize(8, 8); }
  int CalcTotalNumItems() override { return 64; }
  CWXItemData* CalcItemData(int index) override;
  void DrawItemInterior(CWXOwnerDrawDC& dc, const CRect& rect, int grayed) override;
};

class XColorMenu : public XGridMenu, public XColorPaletteClient {
  DECLARE_DYNCREATE(XColorMenu)
 public:
  XColorMenu();
  ~XColorMenu() override;
  // Lays the menu out for the palette's choice before the first fill.
  BOOL OnCreate() override;
  int CalcTotalNumItems() override { return m_nColors + m_nTextItems * m_shape.columns; }
  CWXItemData* CalcItemData(int index) override;
  void DrawItemInterior(CWXOwnerDrawDC& dc, const CRect& rect, int grayed) override;
  // Relays out and refills when the palette's choice differs from the
  // menu's.
  void CalcSize() override;
  void CalcNumColors();
  int32_t GetLaidOutChoice() const { return m_nPaletteChoice; }

 private:
  int16_t m_nColors = 0;
  int32_t m_nPaletteChoice = -1;
};

class XPenWidthMenu : public XPaletteMenu {
  DECLARE_DYNCREATE(XPenWidthMenu)
 public:
  int CalcTotalNumItems() override { return static_cast<int>(GetMenuItemCount()); }
  CWXItemData* CalcItemData(int index) override;
  BOOL FillMenu() override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
  void DrawItemInterior(CWXOwnerDrawDC& dc, const CRect& rect, int grayed) override;
};
