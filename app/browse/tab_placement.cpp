// Tab stops of a plain line (tab_placement.h).
#include "tab_placement.h"

#include <algorithm>
#include <cstdint>

namespace tabulo::browse {
namespace {

// Points (16.16) and pixels at the scale, rounded to the nearest.
XFixed FixedOfPixels(int pixels, PixelScale scale) {
  const long long unit = std::max<long long>((long long)scale.resolution * scale.zoom, 1);
  return XFixed((long long)pixels * 7200 * 65536 / unit);
}

int PixelsOfFixed(XFixed points, PixelScale scale) {
  const long long scaled = (long long)points * scale.resolution * scale.zoom, unit = 7200LL * 65536;
  return int(scaled >= 0 ? (scaled + unit / 2) / unit : -((-scaled + unit / 2) / unit));
}

}  // namespace

std::vector<int> PlaceTabSegments(const XParaStyle& paragraph, bool firstLine, int firstLeft,
                                  const std::vector<int>& widths, const WidthBefore& before, int limit,
                                  PixelScale scale) {
  std::vector<int> lefts;
  int pen = firstLeft;
  for (size_t n = 0; n < widths.size(); ++n) {
    const int width = widths[n];
    int left = pen;
    if (n > 0) {
      XTabSpec stop;
      paragraph.GetTabStop(firstLine, FixedOfPixels(pen, scale), FixedOfPixels(limit, scale), &stop);
      const int at = PixelsOfFixed(stop.position, scale);
      switch (stop.kind) {
        case kTabRight: left = at - width; break;
        case kTabCentre: left = at - width / 2; break;
        case kTabCharacter: left = at - before(n, char(stop.alignChar)); break;
        default: left = at; break;
      }
      // A part never runs back over the text before its tab.
      left = std::max(left, pen);
    }
    lefts.push_back(left);
    pen = left + width;
  }
  return lefts;
}

}  // namespace tabulo::browse
