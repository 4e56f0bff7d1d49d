// The colour, pattern and line-width palettes: small command indexes of
// palette menus and buttons turned into colours, 8x8 patterns and line
// widths, and back.
//
// XColorPalette holds the user's choice among three colour tables (resources
// "clut" 24101, 24100 and 24102 for choices 0, 1 and 2), the eight standard
// colours and the colour menus to relay out when the choice changes. On
// screens of fewer than 88 colours a command index goes through the index
// table "pltX" 8 or 16 to a palette index. The choice is a setting
// ("Preferences"/"Color Palette"), read and written through the palette's
// environment, which also supplies the resources; the screen's colour count
// is a replaceable function. Everything here is platform-free; the Windows
// build adds the process's palette object and its 256-colour palette handle.
#pragma once
#include <cstdint>
#include <vector>

#include "xcolor.h"

constexpr uint32_t kXColorTableType = 0x636C7574;     // 'clut'
constexpr uint32_t kXPaletteIndexType = 0x706C7458;   // 'pltX'
constexpr uint32_t kXPatternListType = 0x5041545F;    // 'PAT_'
constexpr int16_t kXStandardColorTableID = 24100;     // palette choice 1, and the standard colours
constexpr int16_t kXFullColorTableID = 24101;         // palette choice 0
constexpr int16_t kXCubeColorTableID = 24102;         // palette choice 2
constexpr int16_t kXPatternListID = 25000;
constexpr XColorRef kXDarkGrayRef = 0x333333;

// A colour menu laid out for the palette's choice.
class XColorPaletteClient {
 public:
  virtual ~XColorPaletteClient() = default;
  virtual void CalcSize() = 0;
};

// Where the palette gets its resources and keeps its choice.
class XColorPaletteEnvironment {
 public:
  virtual ~XColorPaletteEnvironment() = default;
  // The resource's bytes, or null; through the resource library by default.
  virtual const uint8_t* GetResource(uint32_t type, int16_t id, uint32_t& size);
  virtual int32_t ReadPaletteChoice(int32_t defaultChoice) { return defaultChoice; }
  virtual void WritePaletteChoice(int32_t choice) {}
};

// A "clut" resource: a 16-bit version and count, then {red, green, blue,
// flags} entries; the count is bounded by the resource's size.
class XColorTableView {
 public:
  XColorTableView(const uint8_t* data, uint32_t size);
  int Count() const { return fCount; }
  XColorRef ColorRef(int index) const;  // red | green << 8 | blue << 16

 private:
  const uint8_t* fEntries = nullptr;
  int fCount = 0;
};

class XColorPalette {
 public:
  // Reads the choice (default 1) and the standard colours.
  explicit XColorPalette(XColorPaletteEnvironment* environment);
  XColorPalette(const XColorPalette&) = default;
  XColorPalette& operator=(const XColorPalette&) = default;
  virtual ~XColorPalette() = default;

  XColorRef GetWhite() const { return fStandard[kWhite]; }
  XColorRef GetBlack() const { return fStandard[kBlack]; }
  XColorRef GetRed() const { return fStandard[kRed]; }
  XColorRef GetGreen() const { return fStandard[kGreen]; }
  XColorRef GetBlue() const { return fStandard[kBlue]; }
  XColorRef GetCyan() const { return fStandard[kCyan]; }
  XColorRef GetMagenta() const { return fStandard[kMagenta]; }
  XColorRef GetYellow() const { return fStandard[kYellow]; }
  static XColorRef GetLightGray() { return 0xC0C0C0; }
  static XColorRef GetMedGray() { return 0x808080; }
  static XColorRef GetDarkGray() { return kXDarkGrayRef; }
  static XColorRef GetWinMedGray() { return 0x888888; }

  // The colour class of the screen: 8, 16 or 88.
  static int GetColorRes();
  static int ColorResOfCount(int32_t colors);
  // The screen's palette size when it has one, else its colour count;
  // replaceable so that small screens can be exercised.
  static int32_t (*s_pfnDeviceColorCount)();

  XColorRef PaletteIndexToColorRef(int index, bool useStandardTable) const;
  int ColorRefToPaletteIndex(XColorRef color) const;
  XColorRef CmdIndexToColorRef(int cmdIndex) const;
  int ColorRefToCmdIndex(XColorRef color) const;
  int CmdIndexToPaletteIndex(int cmdIndex) const;

  int32_t GetPaletteToUse() const { return fPaletteInUse; }
  // A different choice is written to the settings and relays out every
  // registered colour menu; the choice in use changes nothing.
  void SetPaletteToUse(int32_t choice);
  void RegisterColorMenu(XColorPaletteClient* menu) { fColorMenus.push_back(menu); }
  void UnregisterColorMenu(XColorPaletteClient* menu);
  int CountColorMenus() const { return static_cast<int>(fColorMenus.size()); }

  static int16_t TableIDForChoice(int32_t choice);

  // The process's palette (Windows build): made on first use over the
  // settings and the resource library, kept in the framework's shared data.
  static XColorPalette* GetGlobalColorPalette();
  // The 256-colour palette handle (an HPALETTE), null when none was made.
  void* GetPalette256() const { return fPalette256; }
  void SetPalette256(void* palette) { fPalette256 = palette; }

 private:
  enum { kWhite, kBlack, kRed, kGreen, kBlue, kCyan, kMagenta, kYellow };
  XColorTableView Table(int16_t id) const;
  // The command-to-palette index table of the colour class, or null.
  const uint8_t* IndexTable(uint32_t& size) const;

  XColorPaletteEnvironment* fEnvironment;
  void* fPalette256 = nullptr;
  XColorRef fStandard[8] = {};
  int32_t fPaletteInUse = 1;
  std::vector<XColorPaletteClient*> fColorMenus;
};

// Patterns of "PAT_" 25000: a 4-byte header (the 16-bit pattern count and two
// reserved bytes), then the 8-byte patterns, top row first.
class XPatternPalette {
 public:
  // False when the resource is missing or holds no pattern of that index.
  static bool CmdIndexToPattern(int cmdIndex, XPattern& pattern);
  static bool CmdIndexToPattern(const uint8_t* data, uint32_t size, int cmdIndex, XPattern& pattern);
};

// Line widths by command index: 0, -1, 1, 2, 3, 4, 5, 6, 7, 8, 12. Width 0
// draws nothing; -1 draws one pixel wide.
class XLineWidthsPalette {
 public:
  static constexpr int kCount = 11;
  static int CmdIndexToLineWidth(int cmdIndex);  // 0 outside the table
  static int LineWidthToCmdIndex(int width);     // the highest index holding it, or -1
};

// The system colour dialog, fully open at the start colour (Windows build):
// true and the chosen colour on OK; false with the start colour otherwise.
bool XDoColorDialog(XColorRef start, XColorRef& chosen);
