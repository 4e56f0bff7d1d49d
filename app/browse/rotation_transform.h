// The transforms between an object's rotated frame and its unrotated one:
// a 2 x 2 matrix and a translation that puts the turned rectangle's
// top-left corner on a given rectangle's top-left corner.
#pragma once
#include <cstdint>

#include "draw_canvas.h"

namespace tabulo::browse {

struct RotationTransform {
  double a = 1, b = 0, c = 0, d = 1;
  double tx = 0, ty = 0;
};

struct PixelPoint {
  int h = 0, v = 0;
};

// Angles in tenths of a degree; quarter turns use exact matrices, other
// angles their cosines and sines. `forward` maps `rect` so that it lands on
// `rotated`'s top-left; `inverse` maps back.
void BuildRotationTransforms(int angle, const PixelRect& rect, const PixelRect& rotated, RotationTransform* forward,
                             RotationTransform* inverse);
// The turn by the angle about a point (which stays where it is).
RotationTransform TurnAbout(int angle, PixelPoint centre);
PixelPoint MapPointThrough(const RotationTransform& t, PixelPoint p);
// Both corners mapped and the rectangle normalised from them.
PixelRect MapRectThrough(const RotationTransform& t, const PixelRect& r);

// Whether an angle is one of the quarter turns drawn through an offscreen
// bitmap (900, 1800, 2700); 0 and every other angle draw unrotated.
inline bool IsQuarterTurn(int angle) { return angle == 900 || angle == 1800 || angle == 2700; }

}  // namespace tabulo::browse
