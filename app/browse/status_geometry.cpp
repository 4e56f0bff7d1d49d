// The status strip's geometry and the arithmetic of its controls.
#include "status_geometry.h"

#include <algorithm>
#include <cstring>

#include "context_menu_choice.h"

namespace tabulo::browse {

// Adding a half and truncating rounds half up for values of zero or more: 68 at scale 16/13 is
// 83.69, which becomes 84.
int ScaleHalfUp(int v, double scale) { return int((2.0 * v * scale + 1.0) / 2.0); }

namespace {

// The four numbers fill StatusRect by position, so its field order must stay that of the resource;
// memcpy also lets the bytes lie at an odd address.
StatusRect ReadRect(const uint8_t* bytes, double scale) {
  int16_t v[4];
  std::memcpy(v, bytes, sizeof v);  // the machine's order, copied as it stands
  return StatusRect{ScaleHalfUp(v[0], scale), ScaleHalfUp(v[1], scale), ScaleHalfUp(v[2], scale),
                    ScaleHalfUp(v[3], scale)};
}

}  // namespace

// The line height sets the scale: ascent 12, descent 3 and leading 1 make 16, hence scale 16/13,
// while 13 or less keeps scale 1. Without usable bytes the width, bar height and first baseline
// still come from the font.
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

// One shift moves all eight bottoms, and each top follows from the bar height. With portBottom
// 300, R22's bottom at 290 and a bar height of 16, the shift is 11 and R22 spans 286 to 301.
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
  // This has to wait for the loop to end, since in layout mode the pop-up follows R29, which is
  // copied after it.
  StatusRect& mode = out[kModePopupRect - kBarRect];
  int width = mode.Width();
  mode.left = before.right;
  mode.right = mode.left + width;
}

// The three parts meet without gaps: for a 500 by 300 client area and bar height 16, grow starts
// at 286 down and 486 across, just where the vertical bar's bottom and the horizontal bar's right
// edge lie.
WindowControlPlaces PlaceWindowControls(const StatusGeometry& g, int clientRight, int clientBottom,
                                        int horizontalLeft) {
  const int h = g.barHeight;
  WindowControlPlaces places;
  // The vertical bar's top edge lies outside the client area, so that its
  // frame and the window's border make one line.
  places.vertical = StatusRect{-1, clientRight - h + 1, clientBottom - h + 2, clientRight + 1};
  places.grow = StatusRect{clientBottom - h + 2, clientRight - h + 2, clientBottom + 2, clientRight + 2};
  // In a window too narrow for it the horizontal bar gets zero width, not a negative one.
  int right = std::max(horizontalLeft, clientRight - h + 2);
  // The horizontal bar keeps to the bottom bar's buttons' row.
  places.horizontal = StatusRect{clientBottom - h + 2, horizontalLeft, clientBottom + 1, right};
  return places;
}

// Spreads count - 1 steps over the room the thumb leaves in the track, to the nearest pixel: with
// room 40 and 5 records, record 2 gives (40 * 1 + 2) / 4 = 10. The early return keeps the divisor
// above zero.
int ThumbOffset(const StatusGeometry& g, int32_t current, int32_t count) {
  if (count < 2) return 0;
  int64_t room = g.rects[kTrackRect].Height() - g.rects[kThumbRect].Height();
  return int((room * (current - 1) + count / 2) / (count - 1));
}

// Inverts ThumbOffset: with the same 40 pixels and 5 records, a top 10 below the track's gives (10
// * 4 + 20) / 40 + 1 = 2. The clamp holds tops dragged past either end.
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
  // A click can lie up to a thumb's height beyond t, so n may pass the last record: offset 50 with
  // t 40 and 5 records gives 6, held to 5 below.
  int64_t n = (t / 2 + int64_t(y - track.top) * (count - 1)) / t + 1;
  return int32_t(std::min<int64_t>(n, count));
}

// Zooming from between two steps goes to the nearest one in that direction: 110 goes in to 150 and
// out to 100. Out stops at 25, in at 400, and another command gives 100. ZoomLimit is not applied
// here.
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

uint16_t HelpBaseOfMode(uint8_t mode) { return shell::ContextMenuBase(mode); }

namespace {

StatusRect Union(const StatusRect& a, const StatusRect& b) {
  return StatusRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                    std::max(a.right, b.right)};
}

// The other rectangle of a group that answers as one part, or -1.
int GroupPartner(int index) {
  // The pairs are symmetric, so either half yields the same union, and both halves are valid under
  // the same condition in FindStatusHelpItem.
  switch (index) {
    case 2: return 3;
    case 3: return 2;
    case 5: return 6;
    case 6: return 5;
    case 8: return 10;
    case 10: return 8;
    case 9: return 11;
    case 11: return 9;
    case 14: return 15;
    case 15: return 14;
    case 16: return 17;
    case 17: return 16;
    case 32: return 33;
    case 33: return 32;
    default: return -1;
  }
}

}  // namespace

// Tests the rectangles in index order and returns the first valid one that holds the point;
// layout's tools are tried only when none does.
StatusHelpItem FindStatusHelpItem(const StatusGeometry& g, const StatusRect bar[8], const StatusHelpState& state,
                                  int h, int v) {
  auto rect = [&](int index) -> const StatusRect& {
    return index >= kBarRect && index < kBarRect + 8 ? bar[index - kBarRect] : g.rects[index];
  };
  const bool layout = state.mode == 2, find = state.mode == 1;
  StatusHelpItem found;
  found.base = HelpBaseOfMode(state.mode);
  for (int i = 0; i < kStatusRectCount; ++i) {
    bool valid = false;
    // Held apart from found.base until a hit, so that a miss returns the mode's own base with item
    // 0.
    uint16_t base = found.base;
    if (i == 0 || i == 29) {
      valid = true;
    } else if ((i >= 2 && i <= 12) || i == 19 || i == 20) {
      valid = layout;
      base = kLayoutHelpBase;
    } else if (i >= 13 && i <= 17) {
      valid = state.stripShown;
    } else if (i >= 24 && i <= 28) {
      valid = true;
      base = kBrowseHelpBase;
    } else if (i >= 30 && i <= 33) {
      valid = find && !(i == 30 && state.scriptPaused);
      base = kFindHelpBase;
    } else if (i == 35) {
      valid = state.scriptPaused;
    } else if (i == 36) {
      valid = state.scriptPaused && state.cancelAllowed;
    }
    if (!valid || !rect(i).Contains(h, v)) continue;
    found.base = base;
    found.item = i >= 24 && i <= 26 ? 2 : i == 27 ? 3 : i == 28 ? 4 : i == 29 ? 5 : 1;
    if (i >= 24 && i <= 26)
      found.rect = Union(Union(rect(24), rect(25)), rect(26));
    else
      found.rect = GroupPartner(i) >= 0 ? Union(rect(i), rect(GroupPartner(i))) : rect(i);
    return found;
  }
  if (layout) {
    for (int t = 0; t < kToolRectCount; ++t) {
      if (!g.tools[t].Contains(h, v)) continue;
      found.base = kLayoutHelpBase;
      found.item = 1;
      // Tools 4 to 6 share one place and answer as one.
      found.rect = t >= 3 && t <= 5 ? Union(g.tools[3], g.tools[5]) : g.tools[t];
      return found;
    }
  }
  return found;
}


}  // namespace tabulo::browse
