// The rulers' marks of the selection and the pointer. Band marks for
// bounds given in inches, centimetres and points (a small Python script
// turns the values into whole points and the points into pixels with exact
// fractions, at zooms 25 to 400, at the scroll's start and scrolled, with
// and without the text ruler) are where Python puts them, cut at the
// corner where the rulers meet and at the bands' ends; a mark at a whole
// unit lies on that unit's tick of the ruler; no selection (-1) and bounds
// off the bands show nothing; reversed bounds are put in order; the
// pointer's marks are one-pixel lines across each ruler, none outside the
// area inside the rulers.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "graphic_rulers.h"
#include "measure_units.h"
#include "python_script.h"
#include "ruler_marks.h"

namespace tabulo::layout {
namespace {

constexpr int16_t kThickness = 18;
const shell::XNPoint kOrigin{24, 30};  // where the layout's (0, 0) shows

RulerBandRects BandsAt(int16_t top, int16_t left, bool textRuler) {
  const int16_t t = kThickness;
  RulerBandRects bands;
  bands.thickness = t;
  bands.textRuler = textRuler;
  bands.top = shell::XNRect{top, left, int16_t(top + t), int16_t(left + 600)};
  bands.side = shell::XNRect{int16_t(top + t), left, int16_t(top + 400), int16_t(left + t)};
  return bands;
}

// One line per case: "zoom scrollV scrollH text top left bottom right"
// then the marks: "T" and the top mark's sides or "-", "S" and the side's or "-".
const char kPythonMarks[] = R"PY(
from fractions import Fraction as F
T, OV, OH = 18, 24, 30
per = {0: F(72), 1: F(72) / F(254, 100), 2: F(1)}
def points(unit, value): return int(F(value) * per[unit] + F(1, 2))
def px(n, zoom): return int(F(n * zoom, 100))
values = {0: [(F(1,4), F(1,2), F(3,2), F(5,2)), (1, 1, 3, 4), (4, 6, 1, 2)],
          1: [(F(1,2), 1, 3, F(25,10)), (2, 5, 10, 12)],
          2: [(0, 0, 40, 300), (36, 72, 1000, 2000), (500, 900, 40, 20)]}
for zoom in (25, 50, 75, 100, 200, 400):
    for sv, sh in ((0, 0), (150, 260)):
        for text in (0, 1):
            for unit in (0, 1, 2):
                for vals in values[unit]:
                    t, l, b, r = (points(unit, x) for x in vals)
                    out = [zoom, sv, sh, text, t, l, b, r]
                    left, right = OH + px(min(l, r), zoom), OH + px(max(l, r), zoom)
                    top, bottom = OV + px(min(t, b), zoom), OV + px(max(t, b), zoom)
                    a, z = max(left, sh + T), min(right, sh + 600)
                    out += ['T', sv, a, sv + T - 1 - text, z] if z > a else ['T', '-']
                    a, z = max(top, sv + T), min(bottom, sv + 400)
                    out += ['S', a, sh, z, sh + T - 1] if z > a else ['S', '-']
                    print(*out)
)PY";

void Print(std::ostream& out, const char* name, bool shown, const shell::XNRect& r) {
  out << ' ' << name;
  if (shown) out << ' ' << r.top << ' ' << r.left << ' ' << r.bottom << ' ' << r.right;
  else out << " -";
}

TEST(RulerMarks, SelectionMarksAreWherePythonPutsThem) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  const std::string expected = RunPythonScript(kPythonMarks);
  ASSERT_FALSE(expected.empty());
  std::istringstream lines(expected);
  std::ostringstream ours;
  std::string line;
  int cases = 0, shownTop = 0, cutTop = 0;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    int zoom, sv, sh, text;
    LayoutRect bounds{};
    in >> zoom >> sv >> sh >> text >> bounds.top >> bounds.left >> bounds.bottom >> bounds.right;
    shell::ScreenScale scale;
    scale.zoom = zoom;
    const RulerBandRects bands = BandsAt(int16_t(sv), int16_t(sh), text != 0);
    const RulerMarks marks = PlanRulerBandMarks(bounds, scale, kOrigin, bands);
    ours << zoom << ' ' << sv << ' ' << sh << ' ' << text << ' ' << bounds.top << ' ' << bounds.left << ' '
         << bounds.bottom << ' ' << bounds.right;
    Print(ours, "T", marks.topShown, marks.top);
    Print(ours, "S", marks.sideShown, marks.side);
    ours << '\n';
    ++cases;
    shownTop += marks.topShown;
    cutTop += marks.topShown && marks.top.left == sh + kThickness;
  }
  EXPECT_EQ(ours.str(), expected);
  // The table reaches both sides of the cut: shown, hidden, and cut at the corner.
  EXPECT_GT(shownTop, 0);
  EXPECT_LT(shownTop, cases);
  EXPECT_GT(cutTop, 0);
}

// A selection starting on a whole unit is marked from that unit's tick.
TEST(RulerMarks, AMarkAtAWholeUnitLiesOnItsTick) {
  RulerBandRects bands = BandsAt(0, 0, false);
  bands.top.right = 2000;  // as wide as the ticks planned
  for (uint8_t unit : {kUnitInches, kUnitPoints})
    for (int zoom : {100, 200, 400}) {
      shell::ScreenScale scale;
      scale.zoom = zoom;
      const int16_t per = unit == kUnitInches ? 72 : 100;
      const RulerSpacing spacing = RulerSpacingOf(unit, scale);
      const std::vector<RulerTick> ticks =
          PlanRulerTicks(spacing, unit, FixedOf(kOrigin.h), 0, 2000, kThickness, false);
      for (int16_t k : {1, 2, 3}) {
        const LayoutRect bounds{10, int16_t(k * per), 40, int16_t(k * per + 30)};
        const RulerMarks marks = PlanRulerBandMarks(bounds, scale, kOrigin, bands);
        ASSERT_TRUE(marks.topShown);
        bool onTick = false;
        for (const RulerTick& tick : ticks) onTick |= tick.unitTick && tick.index == k && tick.position == marks.top.left;
        EXPECT_TRUE(onTick) << int(unit) << ' ' << zoom << ' ' << k << " at " << marks.top.left;
      }
    }
}

TEST(RulerMarks, NoSelectionAndReversedBounds) {
  const RulerBandRects bands = BandsAt(0, 0, false);
  shell::ScreenScale scale;
  const RulerMarks none = PlanRulerBandMarks(LayoutRect{-1, -1, -1, -1}, scale, kOrigin, bands);
  EXPECT_FALSE(none.topShown);
  EXPECT_FALSE(none.sideShown);
  const RulerMarks upright = PlanRulerBandMarks(LayoutRect{10, 20, 50, 90}, scale, kOrigin, bands);
  const RulerMarks reversed = PlanRulerBandMarks(LayoutRect{50, 90, 10, 20}, scale, kOrigin, bands);
  ASSERT_TRUE(upright.topShown && reversed.topShown && upright.sideShown && reversed.sideShown);
  EXPECT_EQ(reversed.top.left, upright.top.left);
  EXPECT_EQ(reversed.top.right, 120);
  EXPECT_EQ(reversed.side.top, 34);
  EXPECT_EQ(reversed.side.bottom, 74);
  // Wholly right of the band: nothing on the top ruler, the side one still marked.
  const RulerMarks far = PlanRulerBandMarks(LayoutRect{10, 700, 50, 800}, scale, kOrigin, bands);
  EXPECT_FALSE(far.topShown);
  EXPECT_TRUE(far.sideShown);
}

TEST(RulerMarks, PointerMarksInsideTheRulersOnly) {
  const RulerBandRects bands = BandsAt(100, 200, false);
  const shell::XNRect inside{118, 218, 500, 800};
  const RulerMarks at = PlanRulerPointMarks(300, 250, inside, bands);
  ASSERT_TRUE(at.topShown && at.sideShown);
  EXPECT_EQ(at.top.left, 300);
  EXPECT_EQ(at.top.right, 301);
  EXPECT_EQ(at.top.top, 100);
  EXPECT_EQ(at.top.bottom, 117);  // T - 1 long
  EXPECT_EQ(at.side.top, 250);
  EXPECT_EQ(at.side.bottom, 251);
  EXPECT_EQ(at.side.left, 200);
  EXPECT_EQ(at.side.right, 217);
  for (const shell::XNPoint p : {shell::XNPoint{110, 300}, shell::XNPoint{250, 210}, shell::XNPoint{500, 300},
                                 shell::XNPoint{250, 800}}) {
    const RulerMarks off = PlanRulerPointMarks(p.h, p.v, inside, bands);
    EXPECT_FALSE(off.topShown || off.sideShown) << p.h << ' ' << p.v;
  }
}

}  // namespace
}  // namespace tabulo::layout
