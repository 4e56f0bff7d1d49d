// How far a layout window scrolls by itself while a drag (a move, a
// resize, a marquee or a new object) is held beyond the area inside its
// rulers, without a screen: each step goes the pointer's distance beyond
// the edge it passed plus 20 points at the window's zoom, and never past
// the ends of the layout's scrollable extent (8000 points each way, the
// part-label column and the page margins added). When the steps come is
// the drag timer's business (the system's drag-scroll delay, then its
// interval).
#pragma once
#include <cstdint>

#include "doc_record.h"
#include "port_scaling.h"

namespace tabulo::layout {

// The scrollable layout in pixels: 8000 points each way at the scale,
// `labelColumn` pixels wider while the part labels stand in their column
// and `marginsHeight` (the page's top and bottom margins, scaled) taller
// while the margins are shown.
shell::XNPoint LayoutScrollExtent(const shell::ScreenScale& scale, int16_t labelColumn, int16_t marginsHeight);

struct DragScrollView {
  shell::XNRect inside;    // the area inside the rulers, content pixels, as scrolled now
  shell::XNPoint origin;   // the scroll origin now
  shell::XNPoint extent;   // LayoutScrollExtent
};

// The scroll step for the pointer at (h, v) in content pixels: (0, 0)
// inside the area; beyond it the distance and the margin, cut so the
// origin stays within 0 .. extent less the visible size.
shell::XNPoint LayoutDragScrollStep(const DragScrollView& view, int h, int v, const shell::ScreenScale& scale);

}  // namespace tabulo::layout
