// Line layout: turns the text and its runs into the line table (where each
// line starts, how wide and high it is, where its baseline lies), rebuilding
// only the lines from an edit to the first line that comes out unchanged,
// then places the lines (vertical alignment, page breaks).
//
// A line is built character by character: blanks end words and may trail
// past the width limit; a word that does not fit moves to the next line
// (or, when the line has no break point, the character that does not fit
// does); tabs go to the paragraph's stops (left, right, centre, aligned on a
// character); a return ends the line and the paragraph. Widths come from the
// metric cache, 16.16, rounded to pixels once per line.
#pragma once
#include <cstdint>
#include <vector>

#include "metric_cache.h"
#include "text_buffer.h"
#include "text_runs.h"

enum : uint32_t {
  kLineHasTab = 0x1,
  kLineHasAlignedTab = 0x2,
  kLineEndsWithReturn = 0x4,
  kLineWrapped = 0x8,
};

constexpr int32_t kMaxLines = 3200;

struct XLineEntry {
  int32_t start = 0;
  int32_t top = 0;
  int16_t width = -1;
  int16_t height = 0;
  int16_t naturalHeight = 0;
  int16_t ascent = 0;
  int16_t visibleLength = 0;
  uint32_t flags = 0;

  bool operator==(const XLineEntry& o) const {
    return start == o.start && top == o.top && width == o.width && height == o.height &&
           naturalHeight == o.naturalHeight && ascent == o.ascent && visibleLength == o.visibleLength &&
           flags == o.flags;
  }
  bool operator!=(const XLineEntry& o) const { return !(*this == o); }
};

struct XLineTable {
  int32_t verticalOffset = 0;
  int32_t textLength = 0;
  std::vector<XLineEntry> lines = {XLineEntry()};

  int32_t LineCount() const { return static_cast<int32_t>(lines.size()); }
  // The line holding `offset`; `exact` tells whether it starts there.
  int32_t LineOfOffset(int32_t offset, bool* exact = nullptr) const;
  // The last line whose top (plus the vertical offset) is at or above v.
  int32_t LineAtVertical(int32_t v) const;
  bool IsEmptyLine(int32_t line) const { return lines[line].width == -1; }
};

// What building lines reads: the text, its runs, the measuring machinery and
// the geometry of the destination.
struct XLayoutInput {
  const XTextBuffer* text = nullptr;
  const XStyleRuns* styles = nullptr;
  const XParaRuns* paras = nullptr;
  XMetricCache* cache = nullptr;
  XMeasuringPort* port = nullptr;
  int32_t destinationLeft = 0;
  int32_t destinationRight = 0;
  bool noWrap = false;        // expand option bit 0: lines break at returns only
  int16_t maximumWidth = 8000;
  XCharStyle emptyLineStyle;  // the style at the selection start
};

struct XBuiltLine {
  XLineEntry entry;
  int32_t end = 0;  // offset after the line's last character
};

// Builds the line starting at `start` of the paragraph starting at `paraStart`.
XBuiltLine BuildLine(const XLayoutInput& input, int32_t start, int32_t paraStart);

// Lines to redraw after a recalculation; -1 for the redraw start means the
// whole first line.
struct XRedrawRange {
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  int32_t startOffset = -1;
};

// Rebuilds after an edit at a with range end b (in the text before the edit)
// and length change d.
XRedrawRange RecalculateLines(const XLayoutInput& input, XLineTable* table, int32_t a, int32_t b, int32_t d);
XRedrawRange RecalculateAllLines(const XLayoutInput& input, XLineTable* table);

struct XPlacement {
  int16_t verticalAlignment = 0;  // 0 top, 1 centre, 2 bottom
  int32_t viewHeight = 0;
  int32_t pageSize = 0;
  int32_t initialPageBreak = 0;
  int32_t destinationTop = 0;
};

// Stacks the tops, applies page breaks and sets the vertical offset; the
// result is the text's bottom (from the destination top, before the offset).
int32_t PlaceLines(XLineTable* table, const XPlacement& placement);

// Height from the first line's top to the last line's bottom (clamped, at
// most 32767); with `natural` the last line counts with the larger of its
// height and natural height.
int32_t LinesHeight(const XLineTable& table, int32_t first, int32_t last, bool natural);
// 1 plus the widest of margin + indent + width + right margin over the lines.
int32_t LinesWidth(const XLayoutInput& input, const XLineTable& table, int32_t first, int32_t last);
