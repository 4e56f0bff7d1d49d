// Scrolling a rectangle into the visible content: the deltas across and
// down for rectangles inside, half in, outside, wider and taller than the
// view, with and without leave to show them in part.
#include "record_display.h"

#include <gtest/gtest.h>

namespace tabulo::browse {
namespace {

struct IntoViewCase {
  const char* what;
  PixelRect r;
  bool partialOk;
  int h, v;
};

TEST(RecordDisplay, DeltasIntoView) {
  const PixelRect view{100, 50, 400, 650};  // 600 wide, 300 high
  const int margin = 20;
  const IntoViewCase cases[] = {
      {"inside", {150, 100, 170, 300}, false, 0, 0},
      {"empty", {150, 700, 150, 900}, false, 0, 0},
      {"beyond the right edge: its right edge and the margin", {150, 600, 170, 700}, false, 70, 0},
      {"half in, in part allowed", {150, 600, 170, 700}, true, 0, 0},
      {"before the left edge: its left edge and the margin", {150, 10, 170, 110}, false, -60, 0},
      {"below the bottom: its bottom edge, no margin", {390, 100, 420, 300}, false, 0, 20},
      {"above the top: its top edge", {60, 100, 80, 300}, false, 0, -40},
      {"wholly outside, in part allowed all the same", {500, 700, 520, 800}, true, 170, 120},
      {"wider than the view, starting inside it: its left edge to the view's", {150, 300, 170, 1000}, false, 250, 0},
      {"wider, ending inside it: its right edge to the view's", {150, -200, 170, 500}, false, -150, 0},
      {"wider, covering the view: nothing across", {150, 0, 170, 700}, false, 0, 0},
      {"taller, starting below the top: its top edge", {200, 100, 600, 300}, false, 0, 100},
      {"taller, ending above the bottom: its bottom edge", {-300, 100, 350, 300}, false, 0, -50},
      {"taller, covering the view: nothing down", {50, 100, 500, 300}, false, 0, 0},
  };
  for (const IntoViewCase& c : cases) {
    ScrollDeltas d = DeltasIntoView(c.r, view, c.partialOk, margin);
    EXPECT_EQ(d.h, c.h) << c.what;
    EXPECT_EQ(d.v, c.v) << c.what;
  }
}

}  // namespace
}  // namespace tabulo::browse
