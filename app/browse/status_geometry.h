// Where the status strip and the bottom bar of a document window put their
// parts, and the arithmetic of their controls: the 45 rectangles of the
// geometry resource scaled by the status font's line height, the strip's
// width and text column, the bar's rectangles for a window, the record
// book's slider, and the zoom steps and limit. Platform free: the window
// code reads the resource and measures the font, then asks here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::browse {

struct StatusRect {
  int top = 0, left = 0, bottom = 0, right = 0;
  int Height() const { return bottom - top; }
  int Width() const { return right - left; }
  bool Contains(int h, int v) const { return h >= left && h < right && v >= top && v < bottom; }
};

constexpr int kStatusRectCount = 37;  // R0 to R36
constexpr int kToolRectCount = 8;     // T1 to T8
constexpr size_t kGeometryResourceBytes = (kStatusRectCount + kToolRectCount) * 8;

// Roles of the status rectangles used outside layout mode.
enum StatusRectRole : int {
  kLayoutPopupRect = 0,
  kTextColumnRect = 1,
  kNumberBoxRect = 13,
  kUpperPageRect = 14,
  kLowerPageRect = 15,
  kThumbRect = 16,
  kTrackRect = 17,
  kBookFrameRect = 18,
  kBarRect = 22,
  kZoomPercentRect = 24,
  kZoomOutRect = 25,
  kZoomInRect = 26,
  kStatusToggleRect = 27,
  kModePopupRect = 28,
  kPartLabelToggleRect = 29,
  kFindButtonRect = 30,
  kOmitBoxRect = 31,
  kSymbolsLabelRect = 32,
  kSymbolsPopupRect = 33,
  kPausedLabelRect = 34,
  kContinueRect = 35,
  kCancelRect = 36,
};

struct StatusGeometry {
  double scale = 1.0;  // s = L / 13, at least 1
  int ascent = 0, descent = 0, lineHeight = 0;
  int width = 68;   // W
  int textLeft = 0;       // x0
  int firstBaseline = 0;  // y0
  int barHeight = 0;      // H
  StatusRect rects[kStatusRectCount];
  StatusRect tools[kToolRectCount];
};

// v scaled by s and rounded half up, as (2v·s + 1) / 2 truncated.
int ScaleHalfUp(int v, double scale);
// The geometry from the resource's bytes (top, left, bottom, right per
// rectangle, 16-bit in the machine's order) and the status font's measures;
// missing or short bytes leave every rectangle zero.
StatusGeometry MakeStatusGeometry(const uint8_t* bytes, size_t size, int ascent, int descent, int leading,
                                  int scrollBarHeight);
// The baseline of text line n of the counters.
inline int CounterBaseline(const StatusGeometry& g, int line) { return g.firstBaseline + line * g.lineHeight; }

// The bar rectangles R22 to R29 placed for a window whose port ends at
// portBottom; out holds R22 at index 0.
void PlaceBottomBarRects(const StatusGeometry& g, int portBottom, bool layoutMode, StatusRect out[8]);

// The window's scroll bars and grow box (client pixels of a window whose
// client area is clientRight x clientBottom): the vertical bar down the right
// edge, stopping above the grow box in the bottom-right corner; the
// horizontal bar in the bottom bar's row from horizontalLeft up to the grow
// box; both bars and the box as wide and high as the bottom bar.
struct WindowControlPlaces {
  StatusRect vertical, horizontal, grow;
};
WindowControlPlaces PlaceWindowControls(const StatusGeometry& g, int clientRight, int clientBottom,
                                        int horizontalLeft);

// Context help over the strip and the bar: the help base (0xAA00 browse,
// 0xAC00 find, 0xAB00 layout, 0xAD00 preview), the item code and the
// rectangle of the part under a point. `bar` holds R22 to R29 placed for the
// window. Only parts that mean something now are found; a point on none
// gives item 0 and an empty rectangle.
struct StatusHelpState {
  uint8_t mode = 0;  // 0 browse, 1 find, 2 layout, 3 preview
  bool stripShown = true;
  bool scriptPaused = false;
  bool cancelAllowed = false;
};
struct StatusHelpItem {
  uint16_t base = 0;
  int item = 0;
  StatusRect rect;
};
constexpr uint16_t kBrowseHelpBase = 0xAA00, kLayoutHelpBase = 0xAB00, kFindHelpBase = 0xAC00,
                   kPreviewHelpBase = 0xAD00;
uint16_t HelpBaseOfMode(uint8_t mode);
StatusHelpItem FindStatusHelpItem(const StatusGeometry& g, const StatusRect bar[8], const StatusHelpState& state,
                                  int h, int v);

// The record book's slider: how far the thumb moves down for a record, and
// the record a thumb top or a click in the track stands for.
int ThumbOffset(const StatusGeometry& g, int32_t current, int32_t count);
int32_t RecordAtThumbTop(const StatusGeometry& g, int thumbTop, int32_t count);
int32_t RecordAtTrackClick(const StatusGeometry& g, int v, int32_t count);

// Zoom: one step in or out from z, the limit, and a percentage held to it.
constexpr int kZoomInCommand = 0xC066, kZoomOutCommand = 0xC067;
int ZoomAfterStep(int zoom, int command);
int ZoomLimit(bool scaleToScreen, int pixelsPerInch);
inline int ClampZoom(int zoom, int limit) { return zoom > limit ? limit : zoom; }

// The counters of browse mode: each line of text at its line number, from
// string list 1004 (label items) or a count, with a separator above it.
struct CounterLine {
  int line = 0;
  std::string text;
  bool separator = false;
  bool label = false;
};
struct BrowseCounts {
  int32_t total = 0, found = 0;
  bool subset = false;
  uint8_t sortState = 0;  // 0 unsorted, 1 sorted, 2 semi-sorted
};
// label(item) gives item `item` of the counters' string list.
template <typename Labels>
std::vector<CounterLine> BrowseCounterLines(const BrowseCounts& c, Labels label) {
  std::vector<CounterLine> lines;
  lines.push_back({0, label(1), false, true});
  lines.push_back({1, std::to_string(c.total), false, false});
  int sortLine = 3;
  if (c.subset) {
    lines.push_back({3, label(4), true, true});
    lines.push_back({4, std::to_string(c.found), false, false});
    sortLine = 6;
  }
  lines.push_back({sortLine, label(5 + c.sortState), true, true});
  return lines;
}

}  // namespace tabulo::browse
