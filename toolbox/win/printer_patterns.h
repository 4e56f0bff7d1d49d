// Patterned fills and frames on high-resolution printers. A GDI pattern
// brush is 8 by 8 device pixels, which is tiny at 300 or 600 dots per inch;
// on ports whose patternBitmaps flag is set the shape code hands patterned
// shapes here instead, and they are drawn through a 1-bit bitmap at 72 units
// an inch, so one pattern pixel covers 1/72 inch as on the screen.
#pragma once
#include <windows.h>

#include "grafport.h"
#include "qd_types.h"

namespace toolbox {

enum class PatternVerb {
  kRectangle = 1,
  kOval = 2,
  kRoundRect = 3,
  kPolygon = 4,
  kRegionFrame = 5,
  kRegionFill = 6,
  kWedge = 7,
};

// Region kinds of a region frame.
constexpr int kRegionKindRectangle = 1;
constexpr int kRegionKindOval = 2;
constexpr int kRegionKindRoundRect = 3;

struct PatternShape {
  PatternVerb verb;
  XNRect rect{};
  int ovalWidth = 0;
  int ovalHeight = 0;
  const POINT* points = nullptr;
  int pointCount = 0;
  HRGN region = nullptr;
  int regionKind = 0;
  POINT start{};
  POINT end{};
};

// True when the port renders patterns through bitmaps, the pattern is
// neither all black nor all white, and the colours are not both white.
bool BitmapPathApplies(const GrafPort* port, const XNPattern& pattern);

void RenderPatternShape(GrafPort* port, const PatternShape& shape, const XNPattern& pattern);

}  // namespace toolbox
