// Widths by offset, tab segments and tab advances.
#include "line_measure.h"

#include <algorithm>

#include "case_conversion.h"

// Measures text in 16.16 by offset and turns the results into tab widths and line edges. Seek
// loads the run holding an offset, and the width queries then read the style, metrics and code set
// it left behind. MeasureSegment steps through the text after a tab with those queries, and
// TabAdvance subtracts what it finds from the distance to the stop.
bool IsLeadByte(int32_t codeSet, uint8_t c) {
  switch (codeSet) {
    case 1: return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 2:
    case 3:
    case 4: return c >= 0x81 && c <= 0xFE;
    default: return false;
  }
}

int32_t XRunWidths::CharacterLength(int32_t offset) {
  Seek(offset);
  // A lead byte at the very end of the text counts as one byte, so stepping by this length cannot
  // pass the end.
  return offset + 1 < input_.text->Length() && IsLeadByte(codeSet_, input_.text->At(offset)) ? 2 : 1;
}

XFixed XRunWidths::Width(int32_t offset) {
  if (CharacterLength(offset) == 2) return measure_.widths[256];
  uint8_t c = input_.text->At(offset);
  if ((style_.face & kFaceTitleCase) == kFaceTitleCase) {
    // Title case depends on the character before, which a table by character code cannot express,
    // so it is converted here; offset 0 passes 0 as that character.
    c = CaseConverted(c, style_.face, offset > 0 ? input_.text->At(offset - 1) : 0);
  }
  return measure_.widths[c];
}

XFixed XRunWidths::HalfMaxWidth(int32_t offset) {
  Seek(offset);
  return measure_.maxWidth / 2;
}

const XTextStyle& XRunWidths::Style(int32_t offset) {
  Seek(offset);
  return style_;
}

// Compares with the run sought last, so the character before must be queried first. Once a query
// has entered the new run the answer is false, as it is on a fresh object.
bool XRunWidths::CodeSetChangesAt(int32_t offset) {
  int32_t before = codeSet_;
  bool wasSeeked = run_ >= 0;
  Seek(offset);
  return wasSeeked && offset == runStart_ && codeSet_ != before;
}

void XRunWidths::Seek(int32_t offset) {
  if (run_ >= 0 && offset >= runStart_ && offset < runEnd_) return;
  const XRunStore<XCharStyle>& store = input_.styles->Store();
  run_ = store.RunAt(offset);
  runStart_ = store.RunAtIndex(run_).start;
  runEnd_ = store.RunEnd(run_);
  style_ = store.RunValue(run_).style;
  measure_ = input_.cache->Lookup(style_, *input_.port);
  codeSet_ = CodeSetOfCharSet(input_.port->FontCharSet(style_.font));
}

XFixed MeasureSegment(const XLayoutInput& input, int32_t from, int alignCharacter, XFixed cap) {
  XRunWidths widths(input);
  XFixed total = 0;
  const XTextBuffer& text = *input.text;
  // The cap is tested before each addition, so the result may exceed it by part of a character;
  // callers must clamp.
  for (int32_t i = from; i < text.Length() && total <= cap; i += widths.CharacterLength(i)) {
    uint8_t c = text.At(i);
    if (c == kCharTab || c == kCharReturn || (alignCharacter >= 0 && c == alignCharacter)) break;
    total += widths.Width(i);
  }
  return total;
}

XFixed TabAdvance(const XLayoutInput& input, const XTabSpec& stop, XFixed position, XFixed rightEdge,
                  int32_t segmentStart) {
  XFixed distance = stop.position - position;
  XFixed advance = distance;
  switch (stop.kind) {
    case kTabRight:
    case kTabCharacter: {
      int alignCharacter = stop.kind == kTabCharacter ? (stop.alignChar & 0xFF) : -1;
      XFixed segment = MeasureSegment(input, segmentStart, alignCharacter, distance);
      // With the stop at 100 and the tab at 40, a segment of 25 gives an advance of 35; one of 60
      // or more gives 0.
      advance = distance - std::min(segment, distance);
      break;
    }
    case kTabCentre: {
      XFixed room = rightEdge - stop.position;
      bool cramped = room < distance;
      XFixed segment = MeasureSegment(input, segmentStart, -1, cramped ? room + distance : 2 * distance);
      XFixed half = segment / 2;
      // Too little room on the right: the excess moves left, so the segment ends at the right
      // edge. Stop 100, tab at 40, right edge 120, segment 50: half 25 exceeds room 20 and becomes
      // 30, the advance is 30, and the text runs from 70 to 120.
      if (cramped && half > room) half += half - room;
      advance = distance - half;
      break;
    }
    default:
      break;
  }
  return std::max<XFixed>(0, advance);
}

int32_t ParagraphStart(const XTextBuffer& text, int32_t offset) {
  while (offset > 0 && text.At(offset - 1) != kCharReturn) --offset;
  return offset;
}

XLineFrame LineFrame(const XLayoutInput& input, int32_t start, int32_t paraStart) {
  XLineFrame frame;
  frame.format = &input.paras->FormatAt(paraStart);
  frame.firstLine = start == paraStart;
  const XSubParaStyle& sub = frame.format->sub;
  frame.indentPosition = sub.leftMargin + (frame.firstLine ? sub.firstIndent : 0);
  if (input.noWrap) {
    frame.limit = qte::IntToFixed(input.maximumWidth - 2);
  } else {
    XFixed width, firstWidth;
    sub.GetParaWidths(input.destinationLeft, input.destinationRight, &width, &firstWidth);
    frame.limit = frame.firstLine ? firstWidth : width;
  }
  frame.rightEdge = frame.limit + frame.indentPosition;
  return frame;
}
