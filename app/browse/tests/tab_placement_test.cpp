// Tab placement rules a drawing of the whole field does not reach: on a
// hanging first line a tab with no usable stop goes to the left indent; a stop
// beyond the line's width is not used (the default 36-point interval is);
// on a later line, or at another zoom, stops scale with the pixels.
#include "tab_placement.h"

#include <gtest/gtest.h>

namespace tabulo::browse {
namespace {

TEST(TabPlacement, HangingIndentsLimitsAndLaterLines) {
  struct Case {
    int left, first, stop, limit, zoom;
    bool firstLine;
    std::vector<int> widths, lefts;  // pixels
  } const cases[] = {
      // Hanging, the stop at 100 beyond an 80-pixel line: the first tab goes to the 36-point indent, the next to 72.
      {36, -36, 100, 80, 100, true, {12, 10, 10}, {0, 36, 72}},
      // The stop at 150 lies beyond a 120-pixel line: the next default stop after 12 is 36.
      {0, 0, 150, 120, 100, true, {12, 10}, {0, 36}},
      // A later line of a hanging paragraph has passed the indent: the stop at 100, twice the pixels at 200 %.
      {36, -36, 100, 400, 200, false, {80, 10}, {72, 200}},
  };
  for (const Case& c : cases) {
    XParaStyle paragraph;
    paragraph.sub.leftMargin = c.left * 65536;
    paragraph.sub.firstIndent = c.first * 65536;
    XTabSpec stop;
    stop.position = c.stop * 65536;
    paragraph.tabs.AddTabStop(stop);
    const int indent = (c.left + (c.firstLine ? c.first : 0)) * c.zoom / 100;
    const WidthBefore none = [&](size_t n, char) { return c.widths[n]; };
    EXPECT_EQ(PlaceTabSegments(paragraph, c.firstLine, indent, c.widths, none, c.limit, PixelScale{72, c.zoom}),
              c.lefts)
        << c.stop << " " << c.zoom;
  }
}

}  // namespace
}  // namespace tabulo::browse
