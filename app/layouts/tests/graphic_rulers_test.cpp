// The graphic rulers' scale: for inches, centimetres and points at zooms
// 25, 50, 100 and 200 every tick over a 600-pixel band (position, length
// and the number a unit tick carries) is where a small Python script puts
// them from the unit table with exact fractions; a text ruler following a
// paragraph has its ticks from the text's left edge (zero there) to its
// right, hanging down at the paragraph style's lengths; the masks of layout,
// browse and preview windows; and the Layout Options grid spacing: 0.5 in stores 36, 1 cm 28,
// 0 stores 1, values past 216 points store 216, and the largest values
// each unit lets one type; the stored record's settings read in range.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "drawing_geometry.h"
#include "graphic_rulers.h"
#include "measure_units.h"
#include "python_script.h"
#include "window_records.h"

namespace tabulo::layout {
namespace {

constexpr int16_t kThickness = 18;
constexpr int kZooms[] = {25, 50, 100, 200};

// The Python table: one line per tick, "unit zoom position extent number"
// (number -1 on the ticks between units), for a band from 0 to 600 with
// the scale's zero at pixel 18.
const char kPythonTable[] = R"PY(
from fractions import Fraction as F
import math
T, low, high, origin = 18, 0, 600, 18
def extent(unit, k):
    if k == 0: return 1 - T
    kind = {0: {4: 'long', 2: 'mid', 6: 'mid'}, 1: {2: 'mid'}, 2: {5: 'mid'}}[unit].get(k, 'short')
    return {'long': 8 - T, 'mid': 10 - T, 'short': 12 - T}[kind]
for unit in (0, 1, 2):
    for zoom in (25, 50, 100, 200):
        scale = F(zoom, 100) if zoom > 50 else F(1)
        spacing = {0: F(72), 1: F(72) / F(254, 100), 2: F(100)}[unit] * scale
        n = {0: 8, 1: 4, 2: 10}[unit]
        whole = math.floor(spacing)
        for i in range(math.floor((low - origin) / spacing), math.floor((high - origin) / spacing) + 3):
            x = math.floor(origin + i * spacing)
            number = i * (100 if unit == 2 else 1) * (100 // zoom if zoom < 100 else 1)
            print(unit, zoom, x, extent(unit, 0), number)
            for k in range(1, n):
                print(unit, zoom, x - k * whole // n, extent(unit, n - k), -1)
)PY";

// The ticks `plan` (unit, scale, spacing) gives for every unit and zoom,
// as the Python tables print them.
template <typename Plan>
std::string OurTicks(Plan plan) {
  std::ostringstream out;
  for (uint8_t unit = 0; unit <= 2; ++unit)
    for (int zoom : kZooms) {
      shell::ScreenScale scale;
      scale.zoom = zoom;
      const int16_t pointsPerPixel = shell::ScaleFromScreen(scale, 1);
      for (const RulerTick& tick : plan(unit, RulerSpacingOf(unit, scale)))
        out << int(unit) << ' ' << zoom << ' ' << tick.position << ' ' << tick.extent << ' '
            << (tick.unitTick ? shell::RulerNumberValue(tick.index, unit, zoom, pointsPerPixel) : -1) << '\n';
    }
  return out.str();
}

TEST(GraphicRulers, TicksAndNumbersAreWherePythonPutsThem) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  const std::string expected = RunPythonScript(kPythonTable);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(OurTicks([](uint8_t unit, const RulerSpacing& spacing) {
              return PlanRulerTicks(spacing, unit, FixedOf(18), 0, 600, kThickness, false);
            }),
            expected);
}

// The paragraph style's table: "unit zoom position extent number" for a
// text from pixel 37 to 411.
const char kParagraphTable[] = R"PY(
from fractions import Fraction as F
import math
T, left, right = 18, 37, 411
def extent(unit, k):
    if k == 0: return T - 9
    kind = {0: {4: 'long', 2: 'mid', 6: 'mid'}, 1: {2: 'mid'}, 2: {5: 'mid'}}[unit].get(k, 'short')
    return {'long': T - 11, 'mid': T - 12, 'short': T - 14}[kind]
for unit in (0, 1, 2):
    for zoom in (25, 50, 100, 200):
        scale = F(zoom, 100) if zoom > 50 else F(1)
        spacing = {0: F(72), 1: F(72) / F(254, 100), 2: F(100)}[unit] * scale
        n = {0: 8, 1: 4, 2: 10}[unit]
        whole = math.floor(spacing)
        for i in range(0, math.floor((right - left) / spacing) + 3):
            x = math.floor(left + i * spacing)
            number = i * (100 if unit == 2 else 1) * (100 // zoom if zoom < 100 else 1)
            ticks = [(x, extent(unit, 0), number)] + [(x - k * whole // n, extent(unit, n - k), -1) for k in range(1, n)]
            for p, e, m in ticks:
                if left <= p <= right: print(unit, zoom, p, e, m)
)PY";

TEST(GraphicRulers, ParagraphTicksRunFromTheTextsEdge) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  const std::string expected = RunPythonScript(kParagraphTable);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(OurTicks([](uint8_t unit, const RulerSpacing& spacing) {
              return PlanParagraphRulerTicks(spacing, unit, 37, 411, kThickness);
            }),
            expected);
}

TEST(GraphicRulers, SpacingKeepsTheCentimetreFraction) {
  shell::ScreenScale scale;
  const RulerSpacing cm = RulerSpacingOf(kUnitCentimetres, scale);
  EXPECT_EQ(cm.pixels, 28);
  EXPECT_NEAR(double(cm.fixed) / 65536, 72 / 2.54, 1e-4);
  EXPECT_EQ(cm.ticksPerUnit, 4);
  scale.zoom = 200;
  EXPECT_EQ(RulerSpacingOf(kUnitCentimetres, scale).pixels, 56);
  EXPECT_EQ(RulerSpacingOf(kUnitInches, scale).pixels, 144);
  scale.zoom = 50;  // unscaled: the numbers count double instead
  EXPECT_EQ(RulerSpacingOf(kUnitInches, scale).pixels, 72);
  EXPECT_EQ(RulerSpacingOf(kUnitPoints, scale).pixels, 100);
}

TEST(GraphicRulers, MasksByModeAndFlags) {
  struct Case {
    uint8_t mode;
    uint32_t windowFlags;
    uint16_t viewFlags;
    uint8_t mask;
  } cases[] = {
      {shell::kLayoutMode, 0x10 | 0x800000, 0, 7}, {shell::kLayoutMode, 0x10, 0, 6},
      {shell::kLayoutMode, 0x800000, 0, 0},        {shell::kBrowseMode, 0x10, 0x1000, 3},
      {shell::kFindMode, 0, 0x1000, 3},            {shell::kBrowseMode, 0x10, 0, 0},
      {shell::kPreviewMode, 0x10 | 0x800000, 0x1000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RulerMaskOf(c.mode, c.windowFlags, c.viewFlags), c.mask) << int(c.mode) << ' ' << c.windowFlags;
}

TEST(LayoutOptions, GridSpacingStoredInWholePoints) {
  struct Case {
    const char* typed;
    uint8_t unit;
    int16_t points;
  } cases[] = {
      {"0.5", kUnitInches, 36}, {"1", kUnitCentimetres, 28}, {"0", kUnitInches, 1},   {"0", kUnitPoints, 1},
      {"1", kUnitPoints, 1},    {"2", kUnitPoints, 2},       {"3", kUnitInches, 216}, {"215.4", kUnitPoints, 215},
      {"300", kUnitPoints, 216}, {"7.62", kUnitCentimetres, 216}, {"500", kUnitInches, 1},
  };
  for (const Case& c : cases) {
    XFixed value = 0;
    ASSERT_TRUE(ParseFixed(c.typed, &value)) << c.typed;
    EXPECT_EQ(GridSpacingFromValue(value, c.unit), c.points) << c.typed << " unit " << int(c.unit);
  }
  EXPECT_EQ(FixedText(GridSpacingMaximum(kUnitInches)), "3.000");
  EXPECT_EQ(FixedText(GridSpacingMaximum(kUnitCentimetres)), "7.620");
  EXPECT_EQ(FixedText(GridSpacingMaximum(kUnitPoints)), "216.000");
  // Switching the shown unit from inches to points turns 0.5 into 36.
  EXPECT_EQ(FixedText(GridSpacingShown(GridSpacingFromValue(FixedOf(1) / 2, kUnitInches), kUnitPoints)), "36.000");
}

// A stored record's spacing and units are taken into the document as the
// dialog would keep them: out-of-range values come back in range.
TEST(LayoutOptions, StoredSettingsAreReadInRange) {
  struct Case {
    uint16_t word;
    uint8_t ruler, grid;
    int16_t spacing;
    uint8_t rulerUnit, gridUnit;
  } cases[] = {{36, 0, 0, 36, 0, 0}, {28, 1, 1, 28, 1, 1}, {0, 2, 2, 1, 2, 2}, {0xFFFF, 9, 3, 1, 0, 0}, {900, 2, 0, 216, 2, 0}};
  for (const Case& c : cases) {
    shell::StoredWindowRecord stored{};
    stored.formatWord0 = c.word;
    stored.formatByte2 = c.ruler;
    stored.formatByte3 = c.grid;
    shell::DocRecord record;
    shell::ReadRulerSettings(stored, &record);
    EXPECT_EQ(record.gridSpacing, c.spacing) << c.word;
    EXPECT_EQ(record.rulerUnit, c.rulerUnit) << c.word;
    EXPECT_EQ(record.gridSpacingUnit, c.gridUnit) << c.word;
  }
}

}  // namespace
}  // namespace tabulo::layout
