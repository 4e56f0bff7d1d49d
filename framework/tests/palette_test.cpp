// The platform-free palette parts: timer intervals, pattern brush bitmaps
// (the 84-byte block is read back by Python's struct module), the colour
// palette over the resource library's tables and over injected ones (small
// screens, colours present twice, the choice setting), patterns bounded by
// their resource, line widths, grid positions and the palette model's
// notifications.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "clut256.h"
#include "palette_grid.h"
#include "pattern_brush_bits.h"
#include "test_support.h"
#include "xpalette_model.h"
#include "xpalettes.h"

namespace {

// There are 60 ticks to the second and the result is rounded to the nearest millisecond: 1 tick is
// 16.67 and gives 17, 2 ticks are 33.33 and give 33, 7 are 116.67 and give 117.
TEST(PeriodicalInterval, TicksBecomeMilliseconds) {
  struct Case {
    uint32_t ticks, ms;
  } cases[] = {{30, 500}, {1, 17}, {0, 0}, {60, 1000}, {2, 33}, {7, 117}};
  for (const Case& c : cases) EXPECT_EQ(c.ms, XPeriodicalInterval(c.ticks)) << c.ticks << " ticks";
}

TEST(PatternBrushBits, MonochromeRowsAreInvertedAndWordAligned) {
  XNPattern pattern{{0x80, 0x00, 0xFF, 0x0F, 0xAA, 0x55, 0x01, 0xF0}};
  // Rows of a monochrome bitmap are aligned to 16 bits, so 8 pixels take one pattern byte and one
  // zero byte, 16 bytes for the 8 rows.
  uint8_t rows[16];
  XPatternMonochromeRows(pattern, rows);
  for (int r = 0; r < 8; ++r) {
    // The bits are inverted because Windows paints a 0 bit of a monochrome pattern in the text
    // colour and a 1 bit in the background colour. The cast drops the upper bits that ~ produces
    // after promotion to int: 0x80 becomes 0x7F.
    EXPECT_EQ(static_cast<uint8_t>(~pattern.pat[r]), rows[2 * r]) << "row " << r;
    EXPECT_EQ(0, rows[2 * r + 1]);
  }
  // One cleared bit, here the last of the last row, is enough to make a pattern no longer solid.
  EXPECT_TRUE(XIsSolidPattern(XNPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}));
  EXPECT_FALSE(XIsSolidPattern(XNPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}}));
}

#ifndef _WIN32
struct DibCase {
  XNPattern pattern;
  XColorRef fg, bg;
};

// Python reads each block with struct and checks it against the pattern and
// colours it is given (one start of Python for all of them); it prints "ok"
// or what differs.
std::string CheckWithPython(const std::vector<DibCase>& cases) {
  // Each case becomes one shell argument of the form hex:rows:fg:bg. It contains just hex digits,
  // commas and colons, so it needs no quoting, and the script can split it at the colons.
  std::string arguments;
  char two[3];
  for (const DibCase& c : cases) {
    // The 84 bytes are a 40-byte header, two 4-byte colours and eight rows padded to 4 bytes: 40 +
    // 8 + 32.
    uint8_t block[kXPatternDibSize];
    XPatternDibBlock(c.pattern, c.fg, c.bg, block);
    arguments += " ";
    for (uint8_t byte : block) {
      std::snprintf(two, sizeof two, "%02x", byte);
      arguments += two;
    }
    arguments += ":";
    for (uint8_t row : c.pattern.pat) arguments += std::to_string(row) + ",";
    arguments += ":" + std::to_string(c.fg) + ":" + std::to_string(c.bg);
  }
  // The script stands in single quotes for the shell and so uses double quotes inside. It expects
  // colour 0 to be the foreground, colour 1 the background, both stored blue, green, red, zero.
  // Rows run from the bottom up, so block row i is pattern row 7 - i, inverted: a set pattern bit
  // becomes 0 and selects the foreground.
  std::string command =
      "python3 -c '\n"
      "import struct, sys\n"
      "errors = []\n"
      "for case in sys.argv[1:]:\n"
      "    hexed, rows, fg, bg = case.split(\":\")\n"
      "    data = bytes.fromhex(hexed); pat = [int(x) for x in rows.split(\",\") if x]; fg, bg = int(fg), int(bg)\n"
      "    if len(data) != 84: errors.append(\"size %d\" % len(data))\n"
      "    head = struct.unpack_from(\"<IiiHHIIiiII\", data, 0)\n"
      "    if head != (40, 8, 8, 1, 1, 0, 0, 0, 0, 2, 2): errors.append(\"header %r\" % (head,))\n"
      "    for n, ref in ((0, fg), (1, bg)):\n"
      "        b, g, r, z = struct.unpack_from(\"<4B\", data, 40 + 4 * n)\n"
      "        if (r, g, b, z) != (ref & 255, ref >> 8 & 255, ref >> 16 & 255, 0): errors.append(\"colour %d\" % n)\n"
      "    for i in range(8):\n"
      "        row = struct.unpack_from(\"<4B\", data, 48 + 4 * i)\n"
      "        if row != ((~pat[7 - i]) & 255, 0, 0, 0): errors.append(\"row %d %r\" % (i, row))\n"
      "print(\"ok\" if not errors else \" \".join(errors))\n'" +
      arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "no python";
  char line[512] = {};
  // If Python is absent or the script raises an error, nothing comes through the pipe, since the
  // messages go to stderr. The result is then an empty string, which differs from "ok" and fails
  // the test.
  if (std::fgets(line, sizeof line, pipe) == nullptr) line[0] = 0;
  pclose(pipe);
  std::string result(line);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  return result;
}

TEST(PatternBrushBits, DibBlockReadByPythonStruct) {
  // The first two patterns are not symmetric from top to bottom, so rows written in the wrong
  // order would be noticed, and 0x123456 and 0xABCDEF have three different channels, so exchanged
  // ones would be too.
  std::vector<DibCase> cases = {
      {{{0xFF, 0, 0, 0, 0, 0, 0, 0}}, 0x0000FF, 0xFFFFFF},
      {{{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}}, 0x123456, 0xABCDEF},
      {{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}}, 0x000000, 0x00FF00},
  };
  EXPECT_EQ("ok", CheckWithPython(cases));
}
#endif

TEST(LineWidthsPalette, WidthsAndIndexes) {
  struct Case {
    // -1 has two meanings here: as a width it is a real entry, at index 1, and as an index it says
    // that the width is not offered, as for 9 and 13, which lie beside entries 8 and 12.
    int width, index;
  } cases[] = {{12, 10}, {9, -1}, {-1, 1}, {0, 0}, {1, 2}, {8, 9}, {13, -1}};
  for (const Case& c : cases) EXPECT_EQ(c.index, XLineWidthsPalette::LineWidthToCmdIndex(c.width)) << c.width;
  const int widths[] = {0, -1, 1, 2, 3, 4, 5, 6, 7, 8, 12};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(widths[i], XLineWidthsPalette::CmdIndexToLineWidth(i));
  // An index off either end gives width 0, the same value that index 0 gives, so the width alone
  // does not tell a caller that the index was bad.
  EXPECT_EQ(0, XLineWidthsPalette::CmdIndexToLineWidth(11));
  EXPECT_EQ(0, XLineWidthsPalette::CmdIndexToLineWidth(-1));
}

TEST(PaletteGrid, CellPositionsAndLayouts) {
  // Cell 12 of 8 rows by 11 columns (row 1, column 1) with one text item.
  EXPECT_EQ(10, XGridCellPosition({8, 11}, 1, 12));
  // Every cell of every layout lands on its own position, none on a text item.
  for (int choice = 0; choice < 3; ++choice) {
    XColorGridLayout layout = XColorGridForChoice(choice);
    for (int16_t text = 0; text < 3; ++text) {
      // One slot for each menu position, text items included, with -1 for free: 8 rows and one
      // text item by 11 columns make 99. A position past the end makes at() throw, and one used
      // twice fails the assertion.
      std::vector<int> owner((layout.shape.rows + text) * layout.shape.columns, -1);
      for (int index = 0; index < layout.colors; ++index) {
        int row = index / layout.shape.columns, column = index % layout.shape.columns;
        int pos = XGridCellPosition(layout.shape, text, index);
        // Cells are numbered along rows but menu positions run down columns, and each full column
        // before the cell adds its rows plus its text items.
        EXPECT_EQ(column * (layout.shape.rows + text) + row, pos);
        ASSERT_EQ(-1, owner.at(pos));
        owner[pos] = index;
      }
    }
  }
  struct Case {
    int choice, colors, rows, columns;
  } layouts[] = {{0, 256, 16, 16}, {1, 88, 8, 11}, {2, 216, 12, 18}};
  for (const Case& c : layouts) {
    XColorGridLayout layout = XColorGridForChoice(c.choice);
    EXPECT_EQ(c.colors, layout.colors);
    EXPECT_EQ(c.rows, layout.shape.rows);
    EXPECT_EQ(c.columns, layout.shape.columns);
    EXPECT_EQ(c.colors, c.rows * c.columns);
  }
  // The cell is 18 high at 96 dpi and 22 at 120, the same two heights that the menu test sees.
  EXPECT_EQ(18, XGridCellHeight(96));
  EXPECT_EQ(22, XGridCellHeight(120));
  // The width starts from the cell height and loses the check mark, 13 here, and 3 more: 18 - 13 -
  // 3 = 2. The last flag gives the 3 back, making 5; the flag before it takes off another 3, so 22
  // - 13 - 6 = 3.
  EXPECT_EQ(18 - 13 - 3, XGridCellWidth(96, 13, false, false));
  EXPECT_EQ(18 - 13 - 3 + 3, XGridCellWidth(96, 13, false, true));
  EXPECT_EQ(22 - 13 - 6, XGridCellWidth(120, 13, true, false));
  // Each column adds its cell height plus 3 to the band: 18 + 3 = 21 at 96 dpi and 22 + 3 = 25 at
  // 144.
  EXPECT_EQ(11 * 21, XGridTextBandWidth(96, 11));
  EXPECT_EQ(18 * 25, XGridTextBandWidth(144, 18));
}

// ---------------------------------------------------------------------------
// The colour palette.

// An environment whose resources and setting the test supplies; resources
// it does not hold come from the resource library.
class TableEnvironment : public XColorPaletteEnvironment {
 public:
  std::map<std::pair<uint32_t, int16_t>, std::vector<uint8_t>> resources;
  int32_t stored = -1;  // -1: no setting
  std::vector<int32_t> writes;

  // The pointer refers to bytes owned by the map, so it holds until that same resource is
  // replaced; adding other resources does not move it.
  const uint8_t* GetResource(uint32_t type, int16_t id, uint32_t& size) override {
    auto found = resources.find({type, id});
    if (found == resources.end()) return XColorPaletteEnvironment::GetResource(type, id, size);
    size = static_cast<uint32_t>(found->second.size());
    return found->second.data();
  }
  // A negative stored value means that the caller's default is returned, so the palette itself
  // decides what to use without a setting.
  int32_t ReadPaletteChoice(int32_t defaultChoice) override { return stored < 0 ? defaultChoice : stored; }
  void WritePaletteChoice(int32_t choice) override {
    // The list shows how often the palette wrote, which the stored value alone would hide when the
    // same choice is written twice.
    writes.push_back(choice);
    stored = choice;
  }
  // Builds a colour table resource: two zero bytes, the count with its low byte first, then red,
  // green, blue and zero for each colour. Forty colours give the header 0, 0, 40, 0 and 164 bytes
  // in all. A table already set under the same id is replaced.
  void SetTable(int16_t id, const std::vector<uint32_t>& rgb) {
    std::vector<uint8_t> data = {0, 0, static_cast<uint8_t>(rgb.size()), static_cast<uint8_t>(rgb.size() >> 8)};
    for (uint32_t c : rgb) data.insert(data.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0});
    resources[{kXColorTableType, id}] = data;
  }
};

// Exchanges red and blue, since a colour reference keeps red in its low byte: 0x112233 becomes
// 0x332211.
XColorRef RefOf(uint32_t rgb) { return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }

// Makes the palette see a screen with the given number of colours for as long as the object lives.
// The count is static because the function pointer takes a lambda without captures.
struct DeviceColors {
  explicit DeviceColors(int32_t count) {
    sCount = count;
    XColorPalette::s_pfnDeviceColorCount = [] { return sCount; };
  }
  ~DeviceColors() { XColorPalette::s_pfnDeviceColorCount = saved; }
  static int32_t sCount;
  // This initialiser runs before the constructor's body, so it keeps the function that was in
  // place before the body replaces it.
  int32_t (*saved)() = XColorPalette::s_pfnDeviceColorCount;
};
int32_t DeviceColors::sCount = 0;

// Counts the layout calls, so a test can see which registered menus a palette change reached.
class Relayout : public XColorPaletteClient {
 public:
  int calls = 0;
  void CalcSize() override { ++calls; }
};

TEST(ColorPalette, ColourClasses) {
  // The cases sit at the edges of the classes: below 16 colours the class is 8, from 16 to 87 it
  // is 16, and from 88 up it is 88. A count of -1, which Windows reports for screens deeper than 8
  // bits, also gives 88.
  struct Case {
    int32_t colors, colorClass;
  } cases[] = {{0, 8}, {15, 8}, {16, 16}, {87, 16}, {88, 88}, {256, 88}, {-1, 88}, {16777216, 88}};
  for (const Case& c : cases) {
    DeviceColors device(c.colors);
    EXPECT_EQ(c.colorClass, XColorPalette::GetColorRes()) << c.colors << " colours";
  }
}

TEST(ColorPalette, TablesOfTheResourceLibrary) {
  ASSERT_TRUE(UseResourceLibrary());
  DeviceColors device(1 << 24);
  TableEnvironment env;
  // The setting is in place before the palette is made, which then starts with choice 0 instead of
  // its default.
  env.stored = 0;
  XColorPalette palette(&env);
  EXPECT_EQ(0, palette.GetPaletteToUse());
  // Choice 0 shows the graphics library's 256 colours.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(RefOf(XClut256Color(i)), palette.CmdIndexToColorRef(i)) << i;
  EXPECT_EQ(kXDarkGrayRef, palette.CmdIndexToColorRef(256));
  EXPECT_EQ(kXDarkGrayRef, palette.CmdIndexToColorRef(-1));
  // Choice 2: six levels of each channel, red slowest.
  palette.SetPaletteToUse(2);
  const int levels[] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
  for (int i = 0; i < 216; ++i) {
    // Index 47, for example, is 47 / 36 = 1, 47 / 6 % 6 = 1 and 47 % 6 = 5, which gives CC, CC,
    // 00.
    uint32_t rgb = levels[i / 36] << 16 | levels[i / 6 % 6] << 8 | levels[i % 6];
    ASSERT_EQ(RefOf(rgb), palette.CmdIndexToColorRef(i)) << i;
    ASSERT_EQ(i, palette.ColorRefToCmdIndex(RefOf(rgb))) << i;
  }
  // The standard colours come from table 24100 whatever the choice.
  EXPECT_EQ(0x000000u, palette.GetBlack());
  EXPECT_EQ(0xFFFFFFu, palette.GetWhite());
  EXPECT_EQ(0x0000FFu, palette.GetRed());
  EXPECT_EQ(0x00FF00u, palette.GetGreen());
  EXPECT_EQ(0xFF0000u, palette.GetBlue());
  EXPECT_EQ(0xFFFF00u, palette.GetCyan());
  EXPECT_EQ(0xFF00FFu, palette.GetMagenta());
  EXPECT_EQ(0x00FFFFu, palette.GetYellow());
  // Choice 1: 88 colours, all different.
  palette.SetPaletteToUse(1);
  // The round trip proves the colours distinct: a repeated colour maps to its higher index, so the
  // lower one would fail here.
  for (int i = 0; i < 88; ++i) ASSERT_EQ(i, palette.ColorRefToCmdIndex(palette.CmdIndexToColorRef(i))) << i;
  EXPECT_EQ(kXDarkGrayRef, palette.CmdIndexToColorRef(88));
  EXPECT_EQ(-1, palette.ColorRefToCmdIndex(0x010203));
}

TEST(ColorPalette, SmallScreensGoThroughTheIndexTables) {
  TableEnvironment env;
  // Entry i is the grey with i in each channel, so a returned colour tells which palette index was
  // used.
  std::vector<uint32_t> table;
  for (uint32_t i = 0; i < 40; ++i) table.push_back(i * 0x010101);
  env.SetTable(24100, table);
  // The byte at a command index is the palette index to show; the table's id, 16 or 8, is the
  // colour class it serves.
  env.resources[{kXPaletteIndexType, 16}] = {5, 9, 13, 17, 21, 25, 29, 33, 2, 4, 6, 8, 10, 12, 14, 17};
  env.resources[{kXPaletteIndexType, 8}] = {39, 1, 2, 3, 4, 5, 6, 0};
  XColorPalette palette(&env);
  {
    // The same palette object answers differently in each of these blocks, so the colour class has
    // to be taken at the time of the call and not fixed at construction.
    DeviceColors device(16);
    EXPECT_EQ(RefOf(17 * 0x010101), palette.CmdIndexToColorRef(3));  // the fourth byte of "pltX" 16
    EXPECT_EQ(RefOf(2 * 0x010101), palette.CmdIndexToColorRef(8));
    // Palette index 17 stands at command indexes 3 and 15: the higher wins.
    EXPECT_EQ(15, palette.ColorRefToCmdIndex(RefOf(17 * 0x010101)));
    // A colour of the table that no command index names keeps its palette index.
    EXPECT_EQ(30, palette.ColorRefToCmdIndex(RefOf(30 * 0x010101)));
    EXPECT_EQ(kXDarkGrayRef, palette.CmdIndexToColorRef(16));
  }
  {
    DeviceColors device(8);
    EXPECT_EQ(RefOf(3 * 0x010101), palette.CmdIndexToColorRef(3));
    EXPECT_EQ(RefOf(39 * 0x010101), palette.CmdIndexToColorRef(0));
    EXPECT_EQ(7, palette.ColorRefToCmdIndex(RefOf(0)));
  }
  {
    DeviceColors device(256);
    // With 256 colours no index table comes between: command index 3 is palette index 3, not the
    // 17 it was on 16 colours.
    EXPECT_EQ(RefOf(3 * 0x010101), palette.CmdIndexToColorRef(3));
  }
  // The standard colours through "pltX" 8: black first, white last.
  EXPECT_EQ(RefOf(39 * 0x010101), palette.GetBlack());
  // Yellow is the second byte of that table and white the eighth, so they show palette indexes 1
  // and 0.
  EXPECT_EQ(RefOf(1 * 0x010101), palette.GetYellow());
  EXPECT_EQ(RefOf(0), palette.GetWhite());
}

TEST(ColorPalette, ColourPresentTwiceMapsToTheHigherIndex) {
  DeviceColors device(256);
  TableEnvironment env;
  env.SetTable(24100, {0x112233, 0xFF0000, 0x445566, 0xFF0000, 0x778899});
  XColorPalette palette(&env);
  EXPECT_EQ(3, palette.ColorRefToPaletteIndex(RefOf(0xFF0000)));
  EXPECT_EQ(3, palette.ColorRefToCmdIndex(RefOf(0xFF0000)));
  EXPECT_EQ(0, palette.ColorRefToPaletteIndex(RefOf(0x112233)));
  EXPECT_EQ(-1, palette.ColorRefToPaletteIndex(RefOf(0x000001)));
  // The use-standard flag reads 24100 whatever the choice.
  env.SetTable(24102, {0x0000FF});
  palette.SetPaletteToUse(2);
  EXPECT_EQ(RefOf(0x445566), palette.PaletteIndexToColorRef(2, true));
  EXPECT_EQ(kXDarkGrayRef, palette.PaletteIndexToColorRef(2, false));
  EXPECT_EQ(RefOf(0x0000FF), palette.PaletteIndexToColorRef(0, false));
}

TEST(ColorPalette, ACountPastTheResourceIsBounded) {
  DeviceColors device(256);
  TableEnvironment env;
  // The header claims 200 colours but just 8 bytes follow, enough for two, so index 1 is the last
  // that can be read.
  env.resources[{kXColorTableType, 24100}] = {0, 0, 200, 0, 1, 2, 3, 0, 4, 5, 6, 0};
  XColorPalette palette(&env);
  EXPECT_EQ(RefOf(0x040506), palette.CmdIndexToColorRef(1));
  EXPECT_EQ(kXDarkGrayRef, palette.CmdIndexToColorRef(2));
}

TEST(ColorPalette, ChoiceIsWrittenOnlyOnAChange) {
  TableEnvironment env;
  XColorPalette palette(&env);
  EXPECT_EQ(1, palette.GetPaletteToUse());  // no setting: choice 1
  Relayout first, second;
  palette.RegisterColorMenu(&first);
  palette.RegisterColorMenu(&second);
  palette.SetPaletteToUse(1);
  EXPECT_TRUE(env.writes.empty());
  EXPECT_EQ(0, first.calls);
  palette.SetPaletteToUse(2);
  EXPECT_EQ(std::vector<int32_t>{2}, env.writes);
  EXPECT_EQ(1, first.calls);
  EXPECT_EQ(1, second.calls);
  // From here on the first client's count stays at 1 while the second's goes on to 2.
  palette.UnregisterColorMenu(&first);
  EXPECT_EQ(1, palette.CountColorMenus());
  palette.SetPaletteToUse(0);
  EXPECT_EQ((std::vector<int32_t>{2, 0}), env.writes);
  EXPECT_EQ(1, first.calls);
  EXPECT_EQ(2, second.calls);
  // A second palette over the same environment picks up the stored choice, as a later run of a
  // program would.
  XColorPalette reread(&env);
  EXPECT_EQ(0, reread.GetPaletteToUse());
}

TEST(PatternPalette, PatternsAreBoundedByTheirResource) {
  ASSERT_TRUE(UseResourceLibrary());
  XPattern pattern;
  ASSERT_TRUE(XPatternPalette::CmdIndexToPattern(1, pattern));
  EXPECT_TRUE(pattern.IsBlack());
  ASSERT_TRUE(XPatternPalette::CmdIndexToPattern(0, pattern));
  EXPECT_TRUE(pattern.IsWhite());
  ASSERT_TRUE(XPatternPalette::CmdIndexToPattern(6, pattern));
  EXPECT_EQ(0xAA, pattern[0]);
  EXPECT_EQ(0x55, pattern[1]);
  EXPECT_TRUE(XPatternPalette::CmdIndexToPattern(63, pattern));
  EXPECT_FALSE(XPatternPalette::CmdIndexToPattern(64, pattern));
  EXPECT_FALSE(XPatternPalette::CmdIndexToPattern(-1, pattern));
  // A resource cut inside its second pattern holds one pattern.
  const uint8_t data[] = {2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // After 4 header bytes and 8 bytes for the first pattern, 3 of the 15 bytes are left, too few
  // for a second. Three bytes in total do not even hold the header, so index 0 is refused as well.
  ASSERT_TRUE(XPatternPalette::CmdIndexToPattern(data, sizeof data, 0, pattern));
  EXPECT_EQ(8, pattern[7]);
  EXPECT_FALSE(XPatternPalette::CmdIndexToPattern(data, sizeof data, 1, pattern));
  EXPECT_FALSE(XPatternPalette::CmdIndexToPattern(data, 3, 0, pattern));
}

// ---------------------------------------------------------------------------
// The palette model.

class AspectLog : public XObserver {
 public:
  std::vector<std::string> log;
  void OnNotify(const XAspect& aspect) override {
    // The signature is checked before the downcast; on a mismatch the assertion returns from the
    // method, so the cast is not reached.
    ASSERT_EQ(kXPalCtlModelAspect, aspect.GetSigniture());
    const XPalCtlModelAspect& change = static_cast<const XPalCtlModelAspect&>(aspect);
    // The style is read during the notification, so the log keeps the intermediate states between
    // two changes made by one call.
    log.push_back(std::to_string(change.fIndex) + " c" + std::to_string(change.fStyle->color) + " p" +
                  std::to_string(change.fStyle->pattern) + " w" + std::to_string(change.fStyle->lineWidth));
  }
};

TEST(PaletteCtlModel, AColourShownThroughPatternOne) {
  XPaletteCtlModel model;
  AspectLog observer;
  model.AddObserver(&observer);
  XPaletteStyle style{};
  // -1 selects the current type, 0 in a new model, and the return value is the type that was used.
  EXPECT_EQ(0, model.GetPaletteStyle(style, -1));
  EXPECT_EQ(0u, style.color);
  EXPECT_EQ(1, style.pattern);
  EXPECT_EQ(1, style.lineWidth);
  // Pattern 0 on type 1 prepares the special case: setting a colour there first switches the
  // pattern to 1, which makes two notifications from one call.
  model.SetPattern(0, 1);
  model.SetColor(0xFF, 1);
  // The pattern's change is heard first, while the colour is still the old one.
  EXPECT_EQ((std::vector<std::string>{"1 c0 p0 w1", "1 c0 p1 w1", "1 c255 p1 w1"}), observer.log);
  observer.log.clear();
  model.SetColor(0xFF00, 1);  // a pattern already: one notification
  EXPECT_EQ((std::vector<std::string>{"1 c65280 p1 w1"}), observer.log);
  // The observer is declared after the model and so is destroyed first; it is detached before that
  // happens.
  model.RemoveObserver(&observer);
}

TEST(PaletteCtlModel, OutOfRangeIndexesActOnTheCurrentType) {
  XPaletteCtlModel model;
  AspectLog observer;
  model.AddObserver(&observer);
  // The current type is set before the changes below, because indexes 3, -1 and 5 all fall back to
  // it; type 0 keeps its defaults.
  model.SetCurStyleType(2);
  EXPECT_EQ((std::vector<std::string>{"2 c0 p1 w1"}), observer.log);
  model.SetLineWidth(12, 3);
  model.SetPattern(7, -1);
  model.SetColor(0x123456, 5);
  EXPECT_EQ(12, model.GetLineWidth(2));
  EXPECT_EQ(7, model.GetPattern(2));
  EXPECT_EQ(0x123456u, model.GetColor(2));
  EXPECT_EQ(1, model.GetLineWidth(0));
  EXPECT_EQ(12, model.GetLineWidth(-1));
  XPaletteStyle style{};
  EXPECT_EQ(2, model.GetPaletteStyle(style, 9));
  EXPECT_EQ(12, style.lineWidth);
  // A type outside 0 to 2 is refused: the current type stays.
  model.SetCurStyleType(4);
  EXPECT_EQ(2, model.GetCurStyleType());
  // A copy takes over the styles and the current type but not the observers, so changes to it are
  // not reported to those of the source.
  XPaletteCtlModel copy(model);
  EXPECT_EQ(2, copy.GetCurStyleType());
  EXPECT_EQ(0x123456u, copy.GetColor(-1));
  EXPECT_EQ(0, copy.CountObservers());
  model.RemoveObserver(&observer);
}

}  // namespace
