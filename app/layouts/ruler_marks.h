// Where the graphic rulers mark the selection and the pointer, without a
// screen: the selection's extent as a light band on each ruler (on the top
// ruler from its left to its right edge, on the side ruler from its top to
// its bottom, never under the corner where the rulers meet), and the
// pointer's place as a line across each ruler while it is inside the
// rulers. All rectangles are in the content's pixels, as the rulers are
// drawn; layout points reach them through the window's scale and the
// pixel where the layout's (0, 0) shows.
#pragma once
#include <cstdint>

#include "doc_record.h"
#include "layout_records.h"
#include "port_scaling.h"

namespace tabulo::layout {

// The two rulers' bands as drawn: the top one across, the side one below it.
struct RulerBandRects {
  shell::XNRect top, side;
  int16_t thickness;
  bool textRuler = false;  // the top band is the taller paragraph ruler's
};

struct RulerMarks {
  bool topShown = false, sideShown = false;
  shell::XNRect top{}, side{};
};

// The selection's marks for bounds in layout points. A side of -1 (no
// selection) shows none; reversed bounds are put in order first.
RulerMarks PlanRulerBandMarks(const LayoutRect& bounds, const shell::ScreenScale& scale, shell::XNPoint origin,
                              const RulerBandRects& bands);

// The pointer's marks for a point in content pixels: one pixel wide, the
// ruler's thickness less one long; none while the point is outside the
// area inside the rulers (`inside`).
RulerMarks PlanRulerPointMarks(int h, int v, const shell::XNRect& inside, const RulerBandRects& bands);

}  // namespace tabulo::layout
