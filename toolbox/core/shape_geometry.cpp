// Shape geometry (see shape_geometry.h).
#include "shape_geometry.h"

#include <utility>

namespace toolbox {

// Works out coordinates for shape drawing from its arguments and a constant table. PenSweptPolygon
// orders the line's ends so that few cases remain, then lists the corners of the outline.
// ArcEndPoints takes two directions from ArcDirectionPoint and moves them to the rectangle's
// centre. PrinterPixelGrowth stands alone.
int PenSweptPolygon(XNPoint from, XNPoint to, int penWidth, int penHeight, LongPoint (&points)[6]) {
  const int pw = penWidth;
  const int ph = penHeight;
  XNPoint a = from;
  XNPoint b = to;
  if (a.h == b.h) {  // vertical: order by v
    if (a.v > b.v) std::swap(a, b);
    // A pen 2 wide and 3 high going from v 10 to 20 at h 5 gives (5,10), (7,10), (7,23), (5,23).
    points[0] = {a.h, a.v};
    points[1] = {a.h + pw, a.v};
    points[2] = {b.h + pw, b.v + ph};
    points[3] = {b.h, b.v + ph};
    return 4;
  }
  // From here `a` is the left end, so a slanted line can only go down or up to the right.
  if (a.h > b.h) std::swap(a, b);
  if (a.v == b.v) {  // horizontal
    points[0] = {a.h, a.v};
    points[1] = {b.h + pw, a.v};
    points[2] = {b.h + pw, b.v + ph};
    points[3] = {a.h, a.v + ph};
    return 4;
  }
  // The hexagon leaves out the two pen corners that fall inside the swept area: going down, the
  // lower right at `a` and the upper left at `b`; going up, the upper right at `a` and the lower
  // left at `b`.
  if (a.v < b.v) {  // going down
    points[0] = {a.h, a.v + ph};
    points[1] = {a.h, a.v};
    points[2] = {a.h + pw, a.v};
    points[3] = {b.h + pw, b.v};
    points[4] = {b.h + pw, b.v + ph};
    points[5] = {b.h, b.v + ph};
    return 6;
  }
  // going up
  points[0] = {a.h + pw, a.v + ph};
  points[1] = {a.h, a.v + ph};
  points[2] = {a.h, a.v};
  points[3] = {b.h, b.v};
  points[4] = {b.h + pw, b.v};
  points[5] = {b.h + pw, b.v + ph};
  return 6;
}

// round(1000 * tan(i degrees)) for i = 0 to 45.
static const int16_t kTangentTimes1000[46] = {
    0,   17,  35,  52,  70,  87,  105, 123, 141, 158, 176, 194, 213, 231, 249, 268,
    287, 306, 325, 344, 364, 384, 404, 424, 445, 466, 488, 510, 532, 554, 577, 601,
    625, 649, 675, 700, 727, 754, 781, 810, 839, 869, 900, 933, 966, 1000};

LongPoint ArcDirectionPoint(int angle) {
  int a = angle % 360;
  // The remainder keeps the sign of the angle: -90 becomes 270.
  if (a < 0) a += 360;
  if (a <= 45) return {kTangentTimes1000[a], -1000};
  // Past 45 degrees the point lies on the square's right side, and the complement's tangent gives
  // its height: 60 gives (1000, -577).
  if (a <= 90) return {1000, -kTangentTimes1000[90 - a]};
  if (a <= 180) {
    // Mirrored top to bottom: 135 uses 45 and gives (1000, 1000). Larger angles are mirrored left
    // to right below, so 270 uses 90 and gives (-1000, 0).
    const LongPoint mirrored = ArcDirectionPoint(180 - a);
    return {mirrored.x, -mirrored.y};
  }
  const LongPoint mirrored = ArcDirectionPoint(360 - a);
  return {-mirrored.x, mirrored.y};
}

void ArcEndPoints(const XNRect& rect, int startAngle, int arcAngle, LongPoint* start,
                  LongPoint* end) {
  const int centreH = rect.left + (rect.right - rect.left) / 2;
  const int centreV = rect.top + (rect.bottom - rect.top) / 2;
  const LongPoint first = ArcDirectionPoint(startAngle);
  const LongPoint last = ArcDirectionPoint(startAngle + arcAngle);
  *start = {centreH + first.x, centreV + first.y};
  *end = {centreH + last.x, centreV + last.y};
  if (arcAngle > 0) std::swap(*start, *end);
}

int PrinterPixelGrowth(int32_t windowExtent, int32_t viewportExtent, int shift) {
  const int32_t s = viewportExtent >> shift;
  if (s == 0) return 1;
  // Adding half the divisor rounds positive values to the nearest: extents 1000 and 600 with shift
  // 1 give (1000 + 150) / 300 = 3.
  return (windowExtent + s / 2) / s;
}

}  // namespace toolbox
