// The graphic rulers' scale and the grid spacing (graphic_rulers.h).
#include "graphic_rulers.h"

#include "measure_units.h"
#include "window_records.h"

namespace tabulo::layout {
namespace {

// Works out ruler masks, tick positions and lengths, and grid spacings as plain numbers, without
// drawing. RulerSpacingOf turns a unit and zoom into the size of one unit, which both tick
// planners pass on to PlanTicks; they differ in the lengths they give the ticks and in whether
// they trim the result. Unit positions are computed in 16.16 so that rounding does not add up
// along the ruler.
constexpr XFixed kCentimetresPerInch = 166461;  // 2.54 in 16.16
constexpr int16_t kPointsPerInch = 72;
constexpr int16_t kPointsPerPointUnit = 100;
constexpr int16_t kHighestSpacing = 216;

// Rounds towards minus infinity, where C++ division rounds towards zero: -10 / 72 gives -1 here,
// not 0. Without it the range would start one unit late when its low end lies before the origin.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

uint8_t RulerMaskOf(uint8_t mode, uint32_t windowFlags, uint16_t layoutViewFlags) {
  constexpr uint32_t kGraphicRulers = 0x10, kTextRuler = 0x800000;
  constexpr uint16_t kBrowseTextRuler = 0x1000;
  if (mode == shell::kLayoutMode) {
    // The text ruler's flag has no effect in layout mode while the graphic rulers are off.
    if (!(windowFlags & kGraphicRulers)) return 0;
    uint8_t mask = kTopRulerBit | kSideRulerBit;
    if (windowFlags & kTextRuler) mask |= kTextRulerBit | kTopRulerBit;
    return mask;
  }
  if (mode == shell::kBrowseMode || mode == shell::kFindMode)
    return (layoutViewFlags & kBrowseTextRuler) ? uint8_t(kTextRulerBit | kTopRulerBit) : uint8_t(0);
  return 0;
}

RulerSpacing RulerSpacingOf(uint8_t unit, const shell::ScreenScale& scale) {
  const bool scaled = scale.zoom > 50;
  auto screen = [&](int16_t n) { return scaled ? shell::ScaleToScreen(scale, n) : n; };
  RulerSpacing spacing;
  if (unit == kUnitCentimetres) {
    // The resolution is scaled before the division, so the fraction stays.
    spacing.fixed = FixDiv(FixedOf(screen(kPointsPerInch)), kCentimetresPerInch);
    // Drops the fraction: unscaled, a centimetre is about 28.35 pixels in `fixed` and 28 here.
    // Unit ticks are placed by `fixed`, the smaller ones by `pixels`.
    spacing.pixels = int16_t(spacing.fixed >> 16);
    spacing.ticksPerUnit = 4;
    return spacing;
  }
  spacing.pixels = screen(unit == kUnitPoints ? kPointsPerPointUnit : kPointsPerInch);
  spacing.fixed = FixedOf(spacing.pixels);
  spacing.ticksPerUnit = unit == kUnitPoints ? 10 : 8;
  return spacing;
}

namespace {

enum class TickLength { kUnit, kLong, kMiddle, kShort };
// Tick k is counted from the start of its unit, so with 8 ticks to the inch 4 is the half, 2 and 6
// are the quarters, and odd ones are short.
TickLength TickLengthOf(uint8_t unit, int k) {
  if (k == 0) return TickLength::kUnit;
  if (unit == kUnitInches) return k == 4 ? TickLength::kLong : (k == 2 || k == 6) ? TickLength::kMiddle : TickLength::kShort;
  if (unit == kUnitCentimetres) return k == 2 ? TickLength::kMiddle : TickLength::kShort;
  return k == 5 ? TickLength::kMiddle : TickLength::kShort;
}

}  // namespace

// With thickness 16 a unit tick gets -15 (-13 with the text ruler), a long one -8, a middle one -6
// and a short one -4. The results are negative only while the thickness is above 12.
int16_t RulerTickExtent(uint8_t unit, int k, int16_t thickness, bool textRuler) {
  switch (TickLengthOf(unit, k)) {
    case TickLength::kUnit: return int16_t((textRuler ? 3 : 1) - thickness);
    case TickLength::kLong: return int16_t(8 - thickness);
    case TickLength::kMiddle: return int16_t(10 - thickness);
    case TickLength::kShort: break;
  }
  return int16_t(12 - thickness);
}

namespace {

// Each unit's tick from the units whose ticks can fall on `low` to `high`,
// and the one after them whose minor ticks still do, then the ticks of the
// unit before it; tick k of a unit (0 its unit tick) gets extentOf(k).
template <typename ExtentOf>
std::vector<RulerTick> PlanTicks(const RulerSpacing& spacing, XFixed origin, int16_t low, int16_t high,
                                 ExtentOf extentOf) {
  std::vector<RulerTick> ticks;
  // A spacing of zero would divide by zero below, so an unusable scale or an empty range gives no
  // ticks.
  if (spacing.fixed <= 0 || spacing.ticksPerUnit <= 0 || high < low) return ticks;
  const int64_t first = FloorDiv((int64_t(low) << 16) - origin, spacing.fixed);
  // Runs past `high` because a unit brings the small ticks before it. With 72-pixel inches, origin
  // 0 and high 100, the ticks at 81, 90 and 99 belong to unit 2 at 144. Ticks outside the range
  // are therefore returned too.
  const int64_t last = FloorDiv((int64_t(high) << 16) - origin, spacing.fixed) + 2;
  const int n = spacing.ticksPerUnit;
  for (int64_t i = first; i <= last; ++i) {
    // Multiplied out from the origin each time: centimetre 10 lands on 283, where ten steps of 28
    // would give 280.
    const int16_t x = int16_t((origin + i * spacing.fixed) >> 16);
    ticks.push_back(RulerTick{x, extentOf(0), true, int32_t(i)});
    // Steps back from the unit tick, so k = 1 of 8 is tick 7 of the unit before; its `index` is
    // still that of the unit tick it was stepped from.
    for (int k = 1; k < n; ++k)
      ticks.push_back(RulerTick{int16_t(x - k * spacing.pixels / n), extentOf(n - k), false, int32_t(i)});
  }
  return ticks;
}

}  // namespace

std::vector<RulerTick> PlanRulerTicks(const RulerSpacing& spacing, uint8_t unit, XFixed origin, int16_t low,
                                      int16_t high, int16_t thickness, bool textRuler) {
  return PlanTicks(spacing, origin, low, high, [&](int k) { return RulerTickExtent(unit, k, thickness, textRuler); });
}

std::vector<RulerTick> PlanParagraphRulerTicks(const RulerSpacing& spacing, uint8_t unit, int16_t textLeft,
                                               int16_t right, int16_t thickness) {
  auto extentOf = [&](int k) {
    switch (TickLengthOf(unit, k)) {
      case TickLength::kUnit: return int16_t(thickness - 9);
      case TickLength::kLong: return int16_t(thickness - 11);
      case TickLength::kMiddle: return int16_t(thickness - 12);
      case TickLength::kShort: break;
    }
    return int16_t(thickness - 14);
  };
  std::vector<RulerTick> ticks;
  // PlanTicks returns ticks beyond both ends, so those outside the text are dropped here.
  for (const RulerTick& tick : PlanTicks(spacing, FixedOf(textLeft), textLeft, right, extentOf))
    if (tick.position >= textLeft && tick.position <= right) ticks.push_back(tick);
  return ticks;
}

XFixed GridSpacingMaximum(uint8_t unit) { return PointsToUnit(FixedOf(kHighestSpacing), unit); }

XFixed GridSpacingShown(int16_t points, uint8_t unit) { return PointsToUnit(FixedOf(points), unit); }

// The clamp comes last, so whatever the conversion yields ends within the allowed spacings; half
// an inch becomes 36 points.
int16_t GridSpacingFromValue(XFixed value, uint8_t unit) {
  // A length past the point limit comes back as -1 and ends as the least.
  return shell::ClampGridSpacing(FixedToWhole(UnitToPoints(value, unit)));
}

}  // namespace tabulo::layout
