// Geometry the shape drawing computes before it calls GDI: the polygon a
// rectangular pen sweeps along a line, the boundary points GDI needs for arcs
// and wedges, and the one-device-pixel growth of filled shapes on printers.
#pragma once
#include <cstdint>

#include "qd_types.h"

namespace toolbox {

// A point as GDI takes it: x (horizontal) then y, 32-bit each.
struct LongPoint {
  int32_t x;
  int32_t y;
};

// The area the pen rectangle (penWidth by penHeight) covers while its top-left
// corner moves from `from` to `to`: a rectangle for vertical and horizontal
// lines, a hexagon otherwise. Returns the number of points written (4 or 6).
int PenSweptPolygon(XNPoint from, XNPoint to, int penWidth, int penHeight, LongPoint (&points)[6]);

// The point for an angle (degrees, 0 at twelve o'clock, clockwise) on the
// square of half-size 1,000 around the origin, GDI's y pointing down.
LongPoint ArcDirectionPoint(int angle);

// The start and end points GDI's Arc and Pie receive for a QuickDraw arc:
// the points of startAngle and startAngle + arcAngle around the rectangle's
// centre, exchanged when arcAngle > 0 because GDI draws counter-clockwise.
void ArcEndPoints(const XNRect& rect, int startAngle, int arcAngle, LongPoint* start,
                  LongPoint* end);

// The growth of a filled shape on a printer: one device pixel in logical
// units, (windowExtent + s / 2) / s with s = viewportExtent >> shift; 1 when s is 0.
int PrinterPixelGrowth(int32_t windowExtent, int32_t viewportExtent, int shift);

}  // namespace toolbox
