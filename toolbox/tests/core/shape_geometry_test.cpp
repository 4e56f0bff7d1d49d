// Pen-swept polygons, arc boundary points (against the C library's tangent)
// and the printer growth of filled shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shape_geometry.h"

namespace {

// Checks the shape geometry functions against coordinates worked out by hand, and the arc
// directions against the C library's tangent. Points turns the first n points of a result into x,y
// pairs, so one comparison covers their number, order and values. XNPoint is brace-initialised
// with the vertical coordinate first, while the expected pairs put x first.
std::vector<std::pair<int, int>> Points(const toolbox::LongPoint* p, int n) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < n; ++i) out.emplace_back(p[i].x, p[i].y);
  return out;
}
using PV = std::vector<std::pair<int, int>>;

TEST(ShapeGeometry, PenSweptHexagonGoingDown) {
  toolbox::LongPoint p[6];
  const int n = toolbox::PenSweptPolygon(XNPoint{0, 0}, XNPoint{5, 10}, 3, 2, p);
  // The pen covers 0,0 to 3,2 at the start and 10,5 to 13,7 at the end. The outline joins three
  // corners of each and leaves out the inner ones, 3,2 and 10,5.
  EXPECT_EQ(Points(p, n), (PV{{0, 2}, {0, 0}, {3, 0}, {13, 5}, {13, 7}, {10, 7}}));
  // The same line drawn backwards sweeps the same area.
  const int m = toolbox::PenSweptPolygon(XNPoint{5, 10}, XNPoint{0, 0}, 3, 2, p);
  // The order is compared too, so the direction of drawing must not change the first point.
  EXPECT_EQ(Points(p, m), (PV{{0, 2}, {0, 0}, {3, 0}, {13, 5}, {13, 7}, {10, 7}}));
}

TEST(ShapeGeometry, PenSweptOtherDirections) {
  toolbox::LongPoint p[6];
  int n = toolbox::PenSweptPolygon(XNPoint{8, 4}, XNPoint{2, 4}, 2, 3, p);  // vertical, upwards
  // A straight line needs four corners: y runs from 2 to 8 plus the pen height of 3, which is 11.
  EXPECT_EQ(Points(p, n), (PV{{4, 2}, {6, 2}, {6, 11}, {4, 11}}));
  n = toolbox::PenSweptPolygon(XNPoint{1, 9}, XNPoint{1, 3}, 2, 3, p);  // horizontal, leftwards
  EXPECT_EQ(Points(p, n), (PV{{3, 1}, {11, 1}, {11, 4}, {3, 4}}));
  n = toolbox::PenSweptPolygon(XNPoint{10, 0}, XNPoint{0, 20}, 2, 2, p);  // going up
  // For a rising line the corners left out are 2,10 and 20,2.
  EXPECT_EQ(Points(p, n), (PV{{2, 12}, {0, 12}, {0, 10}, {20, 0}, {22, 0}, {22, 2}}));
}

TEST(ShapeGeometry, ArcDirectionsFollowTheTangent) {
  for (int a = 0; a <= 45; ++a) {
    // Up to 45 degrees from the vertical, y stays at -1000 and x carries the tangent: 30 degrees
    // gives 577. From 45 to 90 degrees the roles swap, so 60 degrees has y = -577.
    const long expected = std::lround(1000 * std::tan(a * 3.14159265358979323846 / 180));
    EXPECT_EQ(toolbox::ArcDirectionPoint(a).x, expected) << a;
    EXPECT_EQ(toolbox::ArcDirectionPoint(a).y, -1000) << a;
    EXPECT_EQ(toolbox::ArcDirectionPoint(90 - a).y, -expected) << 90 - a;
  }
  // Quadrants: 90 is right, 180 down, 270 left, negative angles wrap.
  EXPECT_EQ(toolbox::ArcDirectionPoint(90).x, 1000);
  EXPECT_EQ(toolbox::ArcDirectionPoint(90).y, 0);
  EXPECT_EQ(toolbox::ArcDirectionPoint(180).y, 1000);
  EXPECT_EQ(toolbox::ArcDirectionPoint(180).x, 0);
  EXPECT_EQ(toolbox::ArcDirectionPoint(270).x, -1000);
  EXPECT_EQ(toolbox::ArcDirectionPoint(-90).x, -1000);
  EXPECT_EQ(toolbox::ArcDirectionPoint(135).x, 1000);
  EXPECT_EQ(toolbox::ArcDirectionPoint(135).y, 1000);
  // Whole turns drop out, leaving 45 degrees.
  EXPECT_EQ(toolbox::ArcDirectionPoint(720 + 45).x, 1000);
}

TEST(ShapeGeometry, ArcEndPointsExchangedForClockwiseArcs) {
  const XNRect rect{0, 0, 100, 100};
  toolbox::LongPoint start{}, end{};
  toolbox::ArcEndPoints(rect, 0, 90, &start, &end);
  // The centre is 50,50 and the direction of 90 degrees is 1000,0, which add up to 1050,50.
  EXPECT_EQ(start.x, 1050);  // the point of 90 degrees comes first
  EXPECT_EQ(start.y, 50);
  EXPECT_EQ(end.x, 50);
  EXPECT_EQ(end.y, -950);
  toolbox::ArcEndPoints(rect, 0, -90, &start, &end);
  // A negative arc keeps its order: start stays at 0 degrees, and end at -90 degrees has x = 50 -
  // 1000.
  EXPECT_EQ(start.x, 50);
  EXPECT_EQ(end.x, -950);
}

TEST(ShapeGeometry, PrinterGrowth) {
  // Half the divisor is added before the integer division, which rounds to nearest: 372 / 600
  // gives 0 and 636 / 72 gives 8.
  EXPECT_EQ(toolbox::PrinterPixelGrowth(72, 600, 0), 0);   // (72 + 300) / 600
  EXPECT_EQ(toolbox::PrinterPixelGrowth(600, 72, 0), 8);   // (600 + 36) / 72
  EXPECT_EQ(toolbox::PrinterPixelGrowth(100, 400, 2), 1);  // s = 100
  // With s at 0 there is nothing to divide by, and the growth is expected to be 1.
  EXPECT_EQ(toolbox::PrinterPixelGrowth(100, 3, 2), 1);    // s = 0
}

}  // namespace
