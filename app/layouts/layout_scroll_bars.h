// A layout-mode window's two scroll bars over the layout's scrollable
// extent (drag_scroll.h's LayoutScrollExtent), without a screen: each bar's
// maximum is the extent less the visible size inside the rulers (never
// below 0), its page the visible size, its value the window's scroll
// origin; the bars' parts move the origin by 24 pixels a line and the
// visible size a page, and Home and End go to the ends, always within
// 0 .. maximum.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::layout {

struct ScrollBarRange {
  int32_t value = 0;
  int32_t maximum = 0;
  int32_t page = 1;
};

struct LayoutScrollBars {
  ScrollBarRange across, down;
};

// The bars for the origin now; `visible` the area inside the rulers
// (content pixels), `extent` the scrollable layout (v, h).
LayoutScrollBars LayoutScrollBarRanges(shell::XNPoint extent, const shell::XNRect& visible, shell::XNPoint origin);

// The bars' part codes, as the window's scroll messages and keys bring them.
enum : int {
  kScrollLineBack = 20,
  kScrollLineOn = 21,
  kScrollPageBack = 22,
  kScrollPageOn = 23,
  kScrollHome = 115,
  kScrollEnd = 119,
};

// The part a window's scroll message code stands for (the native line and
// page codes 0 to 3, the start 6 and the end 7); 0 for the others.
int ScrollPartOfMessageCode(int code);

// Where a part of the bar takes its value (clamped); the value itself for
// a code that scrolls nothing.
int32_t LayoutScrollPartTarget(const ScrollBarRange& bar, int part);
// A thumb released at `position`: the bar's new value, clamped.
int32_t LayoutScrollThumbTarget(const ScrollBarRange& bar, int32_t position);

}  // namespace tabulo::layout
