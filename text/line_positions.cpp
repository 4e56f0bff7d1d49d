// Walking a line's characters to place offsets and find them again.
#include "line_positions.h"

#include <algorithm>

#include "line_measure.h"

namespace {

// Calls visit(offset, left, width) for each character of the line, 16.16
// from the destination's left; returns the line's end offset.
template <class Visit>
int32_t WalkLine(const XLayoutInput& input, const XLineTable& table, int32_t line, Visit visit) {
  const XTextBuffer& text = *input.text;
  line = std::max(0, std::min(line, table.LineCount() - 1));
  const XLineEntry& entry = table.lines[line];
  int32_t start = std::min(entry.start, text.Length());
  int32_t end = line + 1 < table.LineCount() ? table.lines[line + 1].start : text.Length();
  end = std::max(start, std::min(end, text.Length()));
  int32_t paraStart = ParagraphStart(text, start);
  XLineFrame frame = LineFrame(input, start, paraStart);
  const XSubParaStyle& sub = frame.format->sub;

  // Alignment measures against the paragraph's width in the destination,
  // also when unwrapped lines may run up to the maximum width.
  XFixed paragraphWidth, firstWidth;
  sub.GetParaWidths(input.destinationLeft, input.destinationRight, &paragraphWidth, &firstWidth);
  int32_t available = qte::RoundFixed(frame.firstLine ? firstWidth : paragraphWidth);
  int32_t width = std::max<int32_t>(entry.width, 0);
  int32_t alignmentOffset = 0;
  if (sub.alignment == kAlignRight) alignmentOffset = available - width;
  else if (sub.alignment == kAlignCentre) alignmentOffset = available / 2 - (width + 1) / 2;

  // Justified lines (wrapped lines of a justified paragraph) spread the free
  // width over the blanks between words after their last tab.
  XFixed extra = 0;
  int32_t segmentStart = end;
  int32_t lastWordEnd = end;
  if (sub.alignment == kAlignJustify && (entry.flags & kLineWrapped)) {
    int32_t blanks = text.CountBlanks(start, end, &segmentStart);
    while (lastWordEnd > start && (text.At(lastWordEnd - 1) == kCharBlank || text.At(lastWordEnd - 1) == kCharReturn)) {
      --lastWordEnd;
    }
    if (blanks > 0) extra = qte::IntToFixed(std::max(0, available - width)) / blanks;
  }

  XRunWidths widths(input);
  XFixed position = frame.indentPosition + qte::IntToFixed(alignmentOffset);
  for (int32_t i = start; i < end; ++i) {
    uint8_t c = text.At(i);
    XFixed w = widths.Width(i);
    if (c == kCharTab) {
      XTabSpec stop;
      frame.format->GetTabStop(frame.firstLine, position, frame.rightEdge, &stop);
      if (stop.position > frame.rightEdge) stop.position = frame.rightEdge;
      w = TabAdvance(input, stop, position, frame.rightEdge, i + 1);
    } else if (c == kCharBlank && extra > 0 && i >= segmentStart && i < lastWordEnd) {
      w += extra;
    }
    visit(i, position, w);
    position += w;
    i += widths.CharacterLength(i) - 1;  // no boundary inside a double-byte character
  }
  visit(end, position, 0);
  return end;
}

}  // namespace

int32_t LineOffsetToX(const XLayoutInput& input, const XLineTable& table, int32_t line, int32_t offset) {
  XFixed found = 0;
  bool seen = false;
  WalkLine(input, table, line, [&](int32_t i, XFixed left, XFixed) {
    if (!seen && i >= offset) {
      found = left;
      seen = true;
    }
  });
  return qte::RoundFixed(found);
}

int32_t LineXToOffset(const XLayoutInput& input, const XLineTable& table, int32_t line, int32_t x, bool forHit) {
  XFixed target = qte::IntToFixed(x);
  int32_t found = -1;
  int32_t end = WalkLine(input, table, line, [&](int32_t i, XFixed left, XFixed width) {
    if (found < 0 && target < left + width / 2) found = i;
  });
  if (found < 0) found = end;
  int32_t start = table.lines[std::max(0, std::min(line, table.LineCount() - 1))].start;
  if (forHit && found == end && end > start && input.text->At(end - 1) == kCharReturn) found = end - 1;
  return found;
}
