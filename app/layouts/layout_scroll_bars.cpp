// A layout-mode window's scroll bars (layout_scroll_bars.h).
#include "layout_scroll_bars.h"

#include <algorithm>

namespace tabulo::layout {
namespace {

constexpr int32_t kLineStep = 24;  // pixels

// Example: extent 1000, visible 300 and origin 800 give page 300, maximum 700 and value 700.
ScrollBarRange Bar(int32_t extent, int32_t visible, int32_t origin) {
  ScrollBarRange bar;
  // At least 1, so that a page step still moves when the window leaves no room inside the rulers.
  bar.page = std::max(visible, int32_t(1));
  bar.maximum = std::max(extent - std::max(visible, int32_t(0)), int32_t(0));
  // The maximum must be settled first: std::clamp needs its upper bound not below 0.
  bar.value = std::clamp(origin, int32_t(0), bar.maximum);
  return bar;
}

}  // namespace

LayoutScrollBars LayoutScrollBarRanges(shell::XNPoint extent, const shell::XNRect& visible, shell::XNPoint origin) {
  LayoutScrollBars bars;
  bars.across = Bar(extent.h, int32_t(visible.right) - visible.left, origin.h);
  bars.down = Bar(extent.v, int32_t(visible.bottom) - visible.top, origin.v);
  return bars;
}

// Gives the codes LayoutScrollPartTarget switches on; 0 is none of them and leaves the value where
// it is.
int ScrollPartOfMessageCode(int code) {
  switch (code) {
    case 0: return kScrollLineBack;
    case 1: return kScrollLineOn;
    case 2: return kScrollPageBack;
    case 3: return kScrollPageOn;
    case 6: return kScrollHome;
    case 7: return kScrollEnd;
    default: return 0;
  }
}

int32_t LayoutScrollThumbTarget(const ScrollBarRange& bar, int32_t position) {
  // A range filled in elsewhere could have a negative maximum, which std::clamp does not allow.
  return std::clamp(position, int32_t(0), std::max(bar.maximum, int32_t(0)));
}

int32_t LayoutScrollPartTarget(const ScrollBarRange& bar, int part) {
  switch (part) {
    // A step past an end stops there: from 10, a line back gives -14 and so 0.
    case kScrollLineBack: return LayoutScrollThumbTarget(bar, bar.value - kLineStep);
    case kScrollLineOn: return LayoutScrollThumbTarget(bar, bar.value + kLineStep);
    case kScrollPageBack: return LayoutScrollThumbTarget(bar, bar.value - bar.page);
    case kScrollPageOn: return LayoutScrollThumbTarget(bar, bar.value + bar.page);
    case kScrollHome: return 0;
    case kScrollEnd: return std::max(bar.maximum, int32_t(0));
    default: return bar.value;
  }
}

}  // namespace tabulo::layout
