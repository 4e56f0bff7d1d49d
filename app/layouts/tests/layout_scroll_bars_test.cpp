// A layout-mode window's scroll bars: the ranges follow the origin (each
// bar's maximum the 8000-point extent at the zoom less the area inside the
// rulers, its page that area, its value the origin, held to 0 .. maximum),
// and each part of a bar gives the origin it scrolls to: 24 pixels a line,
// the page a page, Home and End the ends, a thumb where it is released;
// never before the start nor past the end.
#include <gtest/gtest.h>

#include "drag_scroll.h"
#include "layout_scroll_bars.h"

namespace tabulo::layout {
namespace {

shell::ScreenScale ScaleAt(int zoom) {
  shell::ScreenScale scale;
  scale.zoom = zoom;
  scale.resolution = 72;
  return scale;
}

TEST(LayoutScrollBars, RangesFollowTheOriginAndTheZoom) {
  struct Case {
    int zoom;
    int16_t originH, originV;
    int32_t acrossMax, acrossValue, downMax, downValue;
  } cases[] = {
      {100, 0, 0, 7400, 0, 7600, 0},         // 8000 less 600 across, less 400 down
      {100, 120, 48, 7400, 120, 7600, 48},   // scrolled: the values are the origin
      {100, 9000, -5, 7400, 7400, 7600, 0},  // an origin beyond the ends shows at them
      {200, 300, 0, 15400, 300, 15600, 0},   // 16000 pixels each way
      {50, 0, 0, 3400, 0, 3600, 0},          // 4000
      {25, 0, 0, 1400, 0, 1600, 0},
  };
  for (const Case& c : cases) {
    const shell::ScreenScale scale = ScaleAt(c.zoom);
    // 600 x 400 inside rulers of 18 pixels, moved with the origin.
    const shell::XNRect inside{int16_t(18 + c.originV), int16_t(18 + c.originH), int16_t(418 + c.originV),
                               int16_t(618 + c.originH)};
    const LayoutScrollBars bars =
        LayoutScrollBarRanges(LayoutScrollExtent(scale, 0, 0), inside, shell::XNPoint{c.originV, c.originH});
    EXPECT_EQ(bars.across.maximum, c.acrossMax) << c.zoom << ' ' << c.originH;
    EXPECT_EQ(bars.across.value, c.acrossValue) << c.zoom << ' ' << c.originH;
    EXPECT_EQ(bars.across.page, 600);
    EXPECT_EQ(bars.down.maximum, c.downMax) << c.zoom << ' ' << c.originV;
    EXPECT_EQ(bars.down.value, c.downValue) << c.zoom << ' ' << c.originV;
    EXPECT_EQ(bars.down.page, 400);
  }
}

TEST(LayoutScrollBars, AWindowWiderThanTheLayoutHasNoRange) {
  const shell::XNRect inside{0, 0, 900, 2100};
  const LayoutScrollBars bars = LayoutScrollBarRanges(LayoutScrollExtent(ScaleAt(25), 0, 0), inside, {30, 30});
  EXPECT_EQ(bars.across.maximum, 0);
  EXPECT_EQ(bars.across.value, 0);
  EXPECT_EQ(bars.down.maximum, 1100);
  EXPECT_EQ(bars.down.value, 30);
}

TEST(LayoutScrollBars, PartsScrollByLinesPagesAndToTheEnds) {
  struct Case {
    int32_t value, maximum, page;
    int part;
    int32_t target;
  } cases[] = {
      {0, 7600, 400, kScrollLineOn, 24},      {48, 7600, 400, kScrollLineBack, 24},
      {10, 7600, 400, kScrollLineBack, 0},    // not before the start
      {7590, 7600, 400, kScrollLineOn, 7600}, // nor past the end
      {0, 7600, 400, kScrollPageOn, 400},     {500, 7600, 400, kScrollPageBack, 100},
      {300, 7600, 400, kScrollPageBack, 0},   {7500, 7600, 400, kScrollPageOn, 7600},
      {350, 7600, 400, kScrollHome, 0},       {350, 7600, 400, kScrollEnd, 7600},
      {350, 7600, 400, 0, 350},               // code 0 scrolls nothing
      {0, 0, 400, kScrollLineOn, 0},          // no range, no scrolling
  };
  for (const Case& c : cases) {
    ScrollBarRange bar;
    bar.value = c.value;
    bar.maximum = c.maximum;
    bar.page = c.page;
    EXPECT_EQ(LayoutScrollPartTarget(bar, c.part), c.target) << c.value << " part " << c.part;
  }
}

TEST(LayoutScrollBars, ThumbGoesWhereReleasedWithinTheRange) {
  ScrollBarRange bar;
  bar.value = 100;
  bar.maximum = 7400;
  bar.page = 600;
  EXPECT_EQ(LayoutScrollThumbTarget(bar, 2000), 2000);
  EXPECT_EQ(LayoutScrollThumbTarget(bar, 9000), 7400);
  EXPECT_EQ(LayoutScrollThumbTarget(bar, -3), 0);
}

// The window's scroll codes (line up 0 to page down 3, top 6, bottom 7) as
// the bars' parts; the thumb's codes (4, 5) and the end of a scroll (8) none.
TEST(LayoutScrollBars, MessageCodesBecomeTheBarsParts) {
  const int parts[] = {kScrollLineBack, kScrollLineOn, kScrollPageBack, kScrollPageOn, 0, 0, kScrollHome, kScrollEnd, 0};
  for (int code = 0; code < 9; ++code) EXPECT_EQ(ScrollPartOfMessageCode(code), parts[code]) << code;
}

}  // namespace
}  // namespace tabulo::layout
