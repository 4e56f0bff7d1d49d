// The status strip's geometry and the arithmetic of its controls.
#include "status_geometry.h"

#include <algorithm>
#include <cstring>

namespace tabulo::browse {

int ScaleHalfUp(int v, double scale) { return int((2.0 * v * scale + 1.0) / 2.0); }

namespace {

StatusRect ReadRect(const uint8_t* bytes, double scale) {
  int16_t v[4];
  std::memcpy(v, bytes, sizeof v);  // the machine's order, copied as it stands
  return StatusRect{ScaleHalfUp(v[0], scale), ScaleHalfUp(v[1], scale), ScaleHalfUp(v[2], scale),
                    ScaleHalfUp(v[3], scale)};
}

}  // namespace

StatusGeometry MakeStatusGeometry(const uint8_t* bytes, size_t size, int ascent, int descent, int leading,
                                  int scrollBarHeight) {
  StatusGeometry g;
  g.ascent = ascent;
  g.descent = descent;
  g.lineHeight = ascent + descent + leading;
  g.scale = std::max(1.0, g.lineHeight / 13.0);
  if (bytes != nullptr && size >= kGeometryResourceBytes) {
    for (int i = 0; i < kStatusRectCount; ++i) g.rects[i] = ReadRect(bytes + 8 * i, g.scale);
    for (int i = 0; i < kToolRectCount; ++i) g.tools[i] = ReadRect(bytes + 8 * (kStatusRectCount + i), g.scale);
    // The slider sits against the pages whatever the rounding did.
    g.rects[kThumbRect].left = g.rects[kUpperPageRect].right - 1;
    g.rects[kTrackRect].left = g.rects[kUpperPageRect].right + 2;
  }
  g.width = ScaleHalfUp(68, g.scale);
  g.textLeft = g.rects[kTextColumnRect].left;
  g.firstBaseline = g.rects[kTextColumnRect].top + g.lineHeight;
  g.barHeight = std::max(scrollBarHeight, g.lineHeight + 4);
  return g;
}

void PlaceBottomBarRects(const StatusGeometry& g, int portBottom, bool layoutMode, StatusRect out[8]) {
  int shift = portBottom - g.rects[kBarRect].bottom + 1;
  for (int i = 0; i < 8; ++i) {
    StatusRect r = g.rects[kBarRect + i];
    r.bottom += shift;
    r.top = r.bottom - g.barHeight + 1;
    out[i] = r;
  }
  // The mode pop-up follows the last button shown before it.
  const StatusRect& before = out[layoutMode ? kPartLabelToggleRect - kBarRect : kStatusToggleRect - kBarRect];
  StatusRect& mode = out[kModePopupRect - kBarRect];
  int width = mode.Width();
  mode.left = before.right;
  mode.right = mode.left + width;
}

WindowControlPlaces PlaceWindowControls(const StatusGeometry& g, int clientRight, int clientBottom,
                                        int horizontalLeft) {
  const int h = g.barHeight;
  WindowControlPlaces places;
  // The vertical bar's top edge lies outside the client area, so that its
  // frame and the window's border make one line.
  places.vertical = StatusRect{-1, clientRight - h + 1, clientBottom - h + 2, clientRight + 1};
  places.grow = StatusRect{clientBottom - h + 2, clientRight - h + 2, clientBottom + 2, clientRight + 2};
  int right = std::max(horizontalLeft, clientRight - h + 2);
  // The horizontal bar keeps to the bottom bar's buttons' row.
  places.horizontal = StatusRect{clientBottom - h + 2, horizontalLeft, clientBottom + 1, right};
  return places;
}

int ThumbOffset(const StatusGeometry& g, int32_t current, int32_t count) {
  if (count < 2) return 0;
  int64_t room = g.rects[kTrackRect].Height() - g.rects[kThumbRect].Height();
  return int((room * (current - 1) + count / 2) / (count - 1));
}

int32_t RecordAtThumbTop(const StatusGeometry& g, int thumbTop, int32_t count) {
  int t = g.rects[kTrackRect].Height() - g.rects[kThumbRect].Height();
  if (t <= 0 || count < 2) return 1;
  int64_t n = (int64_t(thumbTop - g.rects[kTrackRect].top) * (count - 1) + t / 2) / t + 1;
  return int32_t(std::clamp<int64_t>(n, 1, count));
}

int32_t RecordAtTrackClick(const StatusGeometry& g, int v, int32_t count) {
  const StatusRect& track = g.rects[kTrackRect];
  int t = track.Height() - g.rects[kThumbRect].Height();
  if (t <= 0 || count < 2) return 1;
  int y = std::clamp(v, track.top, track.bottom);
  int64_t n = (t / 2 + int64_t(y - track.top) * (count - 1)) / t + 1;
  return int32_t(std::min<int64_t>(n, count));
}

int ZoomAfterStep(int zoom, int command) {
  static const int kSteps[] = {25, 50, 75, 100, 150, 200, 300, 400};
  if (command == kZoomInCommand) {
    for (int step : kSteps)
      if (zoom < step && step > 25) return step;
    return 400;
  }
  if (command == kZoomOutCommand) {
    for (int i = 1; i < 7; ++i)
      if (zoom <= kSteps[i]) return kSteps[i - 1];
    return 300;
  }
  return 100;
}

int ZoomLimit(bool scaleToScreen, int pixelsPerInch) { return scaleToScreen && pixelsPerInch > 72 ? 200 : 400; }

}  // namespace tabulo::browse
