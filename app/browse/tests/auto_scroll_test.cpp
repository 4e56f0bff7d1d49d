// A window's scrolling while a drag is beyond its content: the step toward
// points around the visible rectangle, the timing of the steps (delay,
// interval, a change of way, a stop, the tick count wrapping) and a list's
// steps in whole rows that keep the edited record's row shown.
#include "auto_scroll.h"

#include <gtest/gtest.h>
#include <vector>

namespace tabulo::browse {
namespace {

TEST(AutoScroll, StepTowardPoint) {
  const PixelRect visible{0, 0, 300, 600};  // 600 wide, 300 high
  const int margin = 40;                    // 20 points at zoom 200
  struct Case {
    const char* what;
    int h, v, dh, dv;
  } cases[] = {
      {"inside", 300, 150, 0, 0},
      {"on the top-left pixel", 0, 0, 0, 0},
      {"on the last row and column", 599, 299, 0, 0},
      {"on the bottom edge, outside: the margin alone", 300, 300, 0, 40},
      {"12 below the bottom row", 300, 311, 0, 51},
      {"5 above", 300, -5, 0, -45},
      {"30 right of the last column", 629, 100, 69, 0},
      {"1 left", -1, 100, -41, 0},
      {"below and to the right", 610, 320, 50, 60},
      {"above and to the left", -10, -20, -50, -60},
  };
  for (const Case& c : cases) {
    ScrollDeltas d = DeltasTowardPoint(visible, c.h, c.v, margin);
    EXPECT_EQ(d.h, c.dh) << c.what;
    EXPECT_EQ(d.v, c.dv) << c.what;
  }
}

TEST(AutoScroll, DragNearAnEdge) {
  const PixelRect visible{10, 20, 310, 620};  // 600 wide, 300 high
  const int inset = 11;
  struct Case {
    const char* what;
    int h, v, dh, dv;
  } cases[] = {
      {"in the middle", 320, 160, 0, 0},
      {"on the first pixel of the top border", 320, 10, 0, -1},
      {"on the last pixel of the top border", 320, 20, 0, -1},
      {"just below the top border", 320, 21, 0, 0},
      {"in the bottom border", 320, 299, 0, 1},
      {"just above the bottom border", 320, 298, 0, 0},
      {"in the left border", 30, 160, -1, 0},
      {"in the right border", 609, 160, 1, 0},
      {"in the bottom-right corner", 619, 309, 1, 1},
      {"beyond the bottom: the window's own edge is passed", 320, 310, 0, 0},
      {"left of the window", 19, 160, 0, 0},
  };
  for (const Case& c : cases) {
    ScrollDeltas d = DragScrollDeltas(visible, c.h, c.v, inset);
    EXPECT_EQ(d.h, c.dh) << c.what;
    EXPECT_EQ(d.v, c.dv) << c.what;
  }
  const ScrollDeltas none = DragScrollDeltas(visible, 30, 160, 0);
  EXPECT_EQ(none.h, 0) << "no inset, no scrolling";
}

TEST(AutoScroll, DirectionAcrossBeforeDown) {
  EXPECT_EQ(DirectionOf(0, 0), ScrollDirection::kNone);
  EXPECT_EQ(DirectionOf(5, 0), ScrollDirection::kRight);
  EXPECT_EQ(DirectionOf(0, 5), ScrollDirection::kDown);
  EXPECT_EQ(DirectionOf(-5, 9), ScrollDirection::kLeft);
  EXPECT_EQ(DirectionOf(0, -5), ScrollDirection::kUp);
  EXPECT_EQ(DirectionOf(3, -5), ScrollDirection::kRight);
}

struct Tick {
  uint32_t now;
  int dh, dv;
  bool scrolls, running;
};

void Walk(AutoScrollTimer& timer, const std::vector<Tick>& ticks, const char* what) {
  for (size_t i = 0; i < ticks.size(); ++i) {
    const Tick& t = ticks[i];
    EXPECT_EQ(timer.Step(t.now, t.dh, t.dv), t.scrolls) << what << " step " << i << " at " << t.now;
    EXPECT_EQ(timer.Running(), t.running) << what << " step " << i;
  }
}

TEST(AutoScroll, TimedSteps) {
  // The system's defaults: 200 ms before the first step, 50 ms between steps.
  AutoScrollTimer timer(12, 3);
  Walk(timer,
       {
           {100, 0, 30, false, true},   // starts: the delay runs from here
           {111, 0, 30, false, true},   // not yet
           {112, 0, 30, true, true},    // the delay is over
           {115, 0, 30, false, true},   // the interval and one more tick
           {116, 0, 30, true, true},
           {130, 0, 50, true, true},    // a longer step the same way goes on
           {131, 20, 50, false, true},  // across now: the delay starts again
           {142, 20, 0, false, true},
           {143, 20, 0, true, true},
           {150, 0, 0, false, false},  // back inside: stopped
           {151, 0, 30, false, true},  // a new start waits the delay again
           {162, 0, 30, false, true},
           {163, 0, 30, true, true},
       },
       "defaults");
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  EXPECT_FALSE(timer.Step(164, 0, 30)) << "a stopped timer starts again with its delay";
}

TEST(AutoScroll, TicksWrapping) {
  AutoScrollTimer timer(12, 3);
  Walk(timer,
       {
           {0xFFFFFFF8u, 0, -30, false, true},
           {0xFFFFFFFFu, 0, -30, false, true},
           {3, 0, -30, false, true},
           {4, 0, -30, true, true},
           {8, 0, -30, true, true},
       },
       "wrapping");
}

TEST(AutoScroll, ListRows) {
  struct Case {
    int pixels, row, rows;
  } rows[] = {{0, 24, 0}, {10, 24, 1}, {24, 24, 1}, {50, 24, 2}, {-10, 24, -1}, {-50, 24, -2}, {30, 0, 30}};
  for (const Case& c : rows) EXPECT_EQ(RowsForPixels(c.pixels, c.row), c.rows) << c.pixels << " over " << c.row;

  struct FirstCase {
    const char* what;
    int32_t first;
    int rows;
    int32_t current;
    int visible;
    int32_t limit, expected;
  } firsts[] = {
      {"down, the edited row rises to the top and stops", 1, 3, 2, 10, 16, 2},
      {"down, the edited row further down lets it go on", 1, 3, 8, 10, 16, 4},
      {"down, the edited row at the top already", 5, 2, 5, 10, 16, 5},
      {"down, the edited row not shown: only the limit", 1, 30, 20, 10, 16, 16},
      {"up, the edited row sinks to the bottom row and stops", 10, -5, 15, 10, 16, 6},
      {"up, the edited row higher lets it go on", 10, -5, 11, 10, 16, 5},
      {"up at the first row", 1, -1, 3, 10, 16, 1},
      {"no rows", 4, 0, 5, 10, 16, 4},
  };
  for (const FirstCase& c : firsts)
    EXPECT_EQ(AutoScrollFirstRow(c.first, c.rows, c.current, c.visible, c.limit), c.expected) << c.what;
}

}  // namespace
}  // namespace tabulo::browse
