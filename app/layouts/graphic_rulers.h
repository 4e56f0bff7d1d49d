// The graphic rulers of layout mode without a screen: which rulers a
// window shows, the spacing of one unit by unit and zoom, the ticks with
// their lengths and the unit numbers over a band (the corner box turns the
// unit as the size palette does, NextMeasureUnit), and the grid spacing the Layout Options dialog keeps (points,
// 1 to 216) from a value typed in a unit.
#pragma once
#include <cstdint>
#include <vector>

#include "core/xcore.h"  // XFixed
#include "port_scaling.h"

namespace tabulo::layout {

// Bits of a ruler mask.
enum RulerBit : uint8_t { kTextRulerBit = 1, kTopRulerBit = 2, kSideRulerBit = 4 };

// The rulers a window shows: in layout mode the top and side rulers with
// the graphic rulers flag, the text ruler (with the top one) added by its
// flag; in browse and find the text ruler and the top ruler with the view
// bit 0x1000 of the layout; none in preview.
uint8_t RulerMaskOf(uint8_t mode, uint32_t windowFlags, uint16_t layoutViewFlags);

// One unit of the scale on the screen.
struct RulerSpacing {
  int16_t pixels = 0;       // whole pixels
  XFixed fixed = 0;         // 16.16
  int16_t ticksPerUnit = 0; // 8 inch, 4 centimetre, 10 point
};
// Inch 72 points, centimetre 72 / 2.54, point 100: scaled to the screen
// above zoom 50, unscaled at 50 and below (the numbers then count for the
// reduction instead).
RulerSpacing RulerSpacingOf(uint8_t unit, const shell::ScreenScale& scale);

// The signed length of tick k within a unit (0 the unit tick) in the
// normal style: negative, pointing out of the layout; |e| + 1 pixels.
int16_t RulerTickExtent(uint8_t unit, int k, int16_t thickness, bool textRuler);

struct RulerTick {
  int16_t position;  // along the ruler, in the window's pixels
  int16_t extent;
  bool unitTick;     // carries the unit number `index`
  int32_t index;
};
// The ticks from `low` to `high` with the scale's zero at `origin` (16.16
// pixels): each unit's tick, then the ticks of the unit before it.
std::vector<RulerTick> PlanRulerTicks(const RulerSpacing& spacing, uint8_t unit, XFixed origin, int16_t low,
                                      int16_t high, int16_t thickness, bool textRuler);
// The ticks of a text ruler that follows a paragraph: the scale's zero at
// the text's left edge `textLeft`, ticks from there to `right` (the smaller
// of the text's right edge and the ruler's), each hanging down from the
// band's top row over a positive extent, |e| + 1 pixels.
std::vector<RulerTick> PlanParagraphRulerTicks(const RulerSpacing& spacing, uint8_t unit, int16_t textLeft,
                                               int16_t right, int16_t thickness);

// The Layout Options dialog's grid spacing: the largest value the unit
// lets one type (216 points: 3 in, 7.62 cm, 216 pt), the stored spacing
// shown in a unit, and a typed value stored in whole points, 1 to 216.
XFixed GridSpacingMaximum(uint8_t unit);
XFixed GridSpacingShown(int16_t points, uint8_t unit);
int16_t GridSpacingFromValue(XFixed value, uint8_t unit);

}  // namespace tabulo::layout
