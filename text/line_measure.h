// Measuring pieces of a line shared by building lines and by positions
// within a line: widths by offset following the style runs, the segment
// after a tab, the advance of a tab, paragraph starts.
#pragma once
#include <cstdint>

#include "line_layout.h"

// Widths of the characters of a text by offset, following the style runs;
// the metrics of the current run are copied out of the cache so that other
// lookups cannot move them.
class XRunWidths {
 public:
  explicit XRunWidths(const XLayoutInput& input) : input_(input) {}

  // Width of the character at `offset`: a double-byte character (a lead byte
  // of its run's code set and the byte after it) has the double-byte width.
  XFixed Width(int32_t offset);
  // 2 for the lead byte of a double-byte character, else 1.
  int32_t CharacterLength(int32_t offset);
  XFixed HalfMaxWidth(int32_t offset);
  const XTextStyle& Style(int32_t offset);
  // True when `offset` starts a run whose code set differs from the run before.
  bool CodeSetChangesAt(int32_t offset);

 private:
  void Seek(int32_t offset);

  const XLayoutInput& input_;
  int32_t run_ = -1;
  int32_t runStart_ = 0;
  int32_t runEnd_ = 0;
  int32_t codeSet_ = 0;
  XTextStyle style_;
  XFontMeasure measure_;
};

// Width of the segment after a tab, up to the next tab or return (or the
// alignment character when it is not negative), stopping once past `cap`.
XFixed MeasureSegment(const XLayoutInput& input, int32_t from, int alignCharacter, XFixed cap);

// How far a tab at `position` advances to `stop` (never negative); the
// segment after the tab starts at `segmentStart`.
XFixed TabAdvance(const XLayoutInput& input, const XTabSpec& stop, XFixed position, XFixed rightEdge,
                  int32_t segmentStart);

// Where a line lies across the destination: its paragraph format, whether it
// is the paragraph's first line, its left edge from the destination's left
// (margin plus first-line indent), its width limit and its right edge.
struct XLineFrame {
  const XParaStyle* format = nullptr;
  bool firstLine = false;
  XFixed indentPosition = 0;
  XFixed limit = 0;
  XFixed rightEdge = 0;
};
XLineFrame LineFrame(const XLayoutInput& input, int32_t start, int32_t paraStart);

// Whether `c` starts a double-byte character in the code set (1 Shift-JIS,
// 2 Big5, 3 Hangeul, 4 GB2312; 0 has none).
bool IsLeadByte(int32_t codeSet, uint8_t c);

// The start of the paragraph holding `offset`.
int32_t ParagraphStart(const XTextBuffer& text, int32_t offset);
