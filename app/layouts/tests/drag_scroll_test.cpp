// A layout window's scrolling while a drag is held beyond the area inside
// its rulers: nothing inside; beyond an edge the distance past it and 20
// points at the zoom (40 at 200 %, 10 at 50 %, 27 pixels on a 96-dpi
// screen); never before the layout's start nor past its 8000-point end;
// both axes at once past a corner; the extent grows by the part-label
// column and the page margins.
#include <gtest/gtest.h>

#include "drag_scroll.h"

namespace tabulo::layout {
namespace {

// A 600 x 400 area inside rulers of 18 pixels, at the scroll origin.
DragScrollView ViewAt(int16_t originH, int16_t originV, const shell::ScreenScale& scale) {
  DragScrollView view;
  view.origin = shell::XNPoint{originV, originH};
  view.inside = shell::XNRect{int16_t(18 + originV), int16_t(18 + originH), int16_t(418 + originV),
                              int16_t(618 + originH)};
  view.extent = LayoutScrollExtent(scale, 0, 0);
  return view;
}

TEST(LayoutDragScroll, StepsByPointerPositionWithinTheExtent) {
  struct Case {
    int zoom;
    bool screen96;
    int16_t originH, originV;
    int h, v;
    int16_t dh, dv;
  } cases[] = {
      {100, false, 0, 0, 100, 100, 0, 0},          // inside
      {100, false, 0, 0, 617, 417, 0, 0},          // the last pixel inside
      {100, false, 0, 0, 618, 100, 20, 0},         // on the right edge: the margin alone
      {100, false, 0, 0, 650, 100, 52, 0},         // 32 past it
      {100, false, 0, 0, 10, 100, 0, 0},           // left of it, nothing before the start
      {100, false, 100, 0, 100, 100, -38, 0},      // 18 left of it: back 38
      {100, false, 10, 0, 20, 100, -10, 0},        // no further than the start
      {100, false, 0, 0, 100, 450, 0, 52},         // below
      {100, false, 0, 0, 650, 450, 52, 52},        // past the corner: both ways
      {100, false, 7395, 0, 8100, 100, 5, 0},      // 5 pixels before the end
      {100, false, 7400, 7600, 8100, 8100, 0, 0},  // at both ends
      {200, false, 0, 0, 650, 100, 72, 0},         // 40 points of margin
      {50, false, 0, 0, 650, 100, 42, 0},          // 10
      {100, true, 0, 0, 650, 100, 59, 0},          // 20 points are 27 pixels at 96 dpi
  };
  for (const Case& c : cases) {
    shell::ScreenScale scale;
    scale.zoom = c.zoom;
    scale.screenResolution = c.screen96;
    scale.resolution = c.screen96 ? 96 : 72;
    const DragScrollView view = ViewAt(c.originH, c.originV, scale);
    const shell::XNPoint step = LayoutDragScrollStep(view, c.h, c.v, scale);
    EXPECT_EQ(step.h, c.dh) << c.zoom << ' ' << c.originH << ' ' << c.h << ' ' << c.v;
    EXPECT_EQ(step.v, c.dv) << c.zoom << ' ' << c.originH << ' ' << c.h << ' ' << c.v;
  }
}

TEST(LayoutDragScroll, ExtentIsTheLayoutsSidesWithLabelsAndMargins) {
  shell::ScreenScale scale;
  shell::XNPoint extent = LayoutScrollExtent(scale, 0, 0);
  EXPECT_EQ(extent.h, 8000);
  EXPECT_EQ(extent.v, 8000);
  extent = LayoutScrollExtent(scale, 22, 72);
  EXPECT_EQ(extent.h, 8022);
  EXPECT_EQ(extent.v, 8072);
  scale.zoom = 400;
  extent = LayoutScrollExtent(scale, 0, 0);
  EXPECT_EQ(extent.h, 32000);
  scale.zoom = 25;
  EXPECT_EQ(LayoutScrollExtent(scale, 0, 0).v, 2000);
}

}  // namespace
}  // namespace tabulo::layout
