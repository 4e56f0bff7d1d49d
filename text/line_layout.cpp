// Building, rebuilding and placing lines.
#include "line_layout.h"

#include <algorithm>

#include "line_measure.h"

using qte::IntToFixed;
using qte::RoundFixed;

namespace {

// Breaks text into lines, rebuilds the lines an edit can affect and stacks them vertically.
// BuildLine measures one line from a given start. Rebuild calls it in turn, carrying the paragraph
// start and the running top, and can stop early where a new line meets an old one moved by the
// edit. RecalculateAllLines and RecalculateLines choose where Rebuild begins. PlaceLines then
// restacks the finished table and adds alignment and page gaps, so it belongs after a rebuild.
// Line tops leave out the table's verticalOffset, which has to be added to reach a position in the
// view.
int16_t ClampToInt16(int32_t value) {
  return static_cast<int16_t>(std::max<int32_t>(-32768, std::min<int32_t>(32767, value)));
}

// Ascent and height of [start, end) from the style table.
void LineHeights(const XLayoutInput& input, int32_t start, int32_t end, int32_t* ascent, int32_t* height) {
  const XRunStore<XCharStyle>& store = input.styles->Store();
  XFixed maxAscent = 0, maxBelow = 0;
  for (int32_t run = store.RunAt(start); run < store.RunCount() && store.RunAtIndex(run).start < end; ++run) {
    maxAscent = std::max(maxAscent, store.RunValue(run).ascent);
    maxBelow = std::max(maxBelow, store.RunValue(run).heightBelow);
  }
  *ascent = RoundFixed(maxAscent);
  *height = RoundFixed(maxAscent) + RoundFixed(maxBelow);
}

// Line spacing, space before (first line of a paragraph) and space after
// (a line ending with a return).
void ApplySpacing(const XSubParaStyle& format, bool firstLine, bool endsWithReturn, int32_t ascent, int32_t height,
                  XLineEntry* entry) {
  // Kept before any spacing is applied, so that tightened leading does not hide how tall the
  // characters are.
  entry->naturalHeight = ClampToInt16(height);
  int32_t spaced = format.AdjustSpaceLeading(height);
  if (firstLine) {
    spaced = format.AdjustSpaceBefore(spaced);
    // Space before lies above the text, so the ascent takes the same adjustment as the height and
    // the baseline moves down with it. Space after changes the height alone.
    ascent = format.AdjustSpaceBefore(ascent);
  }
  if (endsWithReturn) spaced = format.AdjustSpaceAfter(spaced);
  entry->height = ClampToInt16(spaced);
  entry->ascent = ClampToInt16(ascent);
}

XLineEntry EmptyLine(const XLayoutInput& input, int32_t start) {
  XLineEntry entry;
  entry.start = start;
  // Width -1 marks the line without text. Rebuild will not match a line of text against it, and
  // LinesWidth counts it as 0.
  entry.width = -1;
  const XCharStyle& style = input.emptyLineStyle;
  int32_t ascent = RoundFixed(style.ascent);
  ApplySpacing(input.paras->FormatAt(start).sub, true, false, ascent, ascent + RoundFixed(style.heightBelow),
               &entry);
  return entry;
}

}  // namespace

// ---- XLineTable ----

int32_t XLineTable::LineOfOffset(int32_t offset, bool* exact) const {
  // The table must hold at least one line here.
  int32_t last = LineCount() - 1;
  int32_t found;
  if (offset <= 0) {
    found = 0;
  } else if (offset >= lines[last].start) {
    found = last;
  } else {
    int32_t low = 0, high = last;
    while (low < high) {
      int32_t middle = (low + high + 1) / 2;
      if (lines[middle].start <= offset) low = middle; else high = middle - 1;
    }
    found = low;
  }
  // The empty last line does not count as an exact hit unless the offset is 0 or less.
  if (exact) *exact = lines[found].start == offset && !(found == last && offset > 0 && IsEmptyLine(last));
  return found;
}

int32_t XLineTable::LineAtVertical(int32_t v) const {
  int32_t low = 0, high = LineCount() - 1;
  while (low < high) {
    int32_t middle = (low + high + 1) / 2;
    if (lines[middle].top + verticalOffset <= v) low = middle; else high = middle - 1;
  }
  return low;
}

// ---- Building one line ----

XBuiltLine BuildLine(const XLayoutInput& input, int32_t start, int32_t paraStart) {
  const XTextBuffer& text = *input.text;
  XLineFrame frame = LineFrame(input, start, paraStart);
  const XParaStyle& format = *frame.format;
  bool firstLine = frame.firstLine;
  XFixed indentPosition = frame.indentPosition, limit = frame.limit, rightEdge = frame.rightEdge;

  XRunWidths widths(input);
  // The width is kept in parts so a line can end without its last word or blanks: `words` is
  // settled text and tabs, `blanks` the blanks since then, `current` the open word and `reserve`
  // the room kept for an italic overhang.
  XFixed words = 0, blanks = 0, current = 0, reserve = 0;
  int32_t count = 0, trailingBlanks = 0;
  int32_t wordStart = start;
  bool breakSeen = false, wrapped = false, wordTakenOff = false;
  // trailingBlanks: blanks after the last completed word, not yet followed
  // by another word or a tab.
  uint32_t flags = 0;
  auto endWord = [&]() {
    if (current > 0) {
      words += blanks + current;
      blanks = 0;
      current = 0;
      trailingBlanks = 0;
    }
  };

  int32_t i = start;
  for (; i < text.Length(); ++i) {
    uint8_t c = text.At(i);
    // A change of code set allows a break even without a blank between the characters.
    if (i > start && widths.CodeSetChangesAt(i)) {
      endWord();
      breakSeen = true;
      wordStart = i;
    }
    XFixed w = widths.Width(i);
    if (c == kCharTab) {
      endWord();
      breakSeen = true;
      XFixed position = words + blanks + indentPosition;
      XTabSpec stop;
      format.GetTabStop(firstLine, position, rightEdge, &stop);
      // A tab whose stop lies past the right edge starts the next line. If it is the first thing
      // on the line, the stop is pulled back to the edge instead; otherwise the line would take no
      // text and the rebuild would not advance.
      if (stop.position > rightEdge) {
        if (count > 0) {
          wrapped = true;
          break;
        }
        stop.position = rightEdge;
      }
      words += blanks + TabAdvance(input, stop, position, rightEdge, i + 1);
      blanks = 0;
      trailingBlanks = 0;
      reserve = 0;
      flags |= kLineHasTab;
      if (stop.kind != kTabLeft) flags |= kLineHasAlignedTab;
      ++count;
      wordStart = i + 1;
      continue;
    }
    if (c == kCharReturn) {
      endWord();
      ++count;
      // The break skips the loop's own increment, so this keeps the return inside the line it
      // ends.
      ++i;
      flags |= kLineEndsWithReturn;
      break;
    }
    if (c == kCharBlank) {
      endWord();
      breakSeen = true;
      // Blanks are not tested against the limit; they hang past the edge and the next word decides
      // the wrap.
      blanks += w;
      ++trailingBlanks;
      ++count;
      reserve = std::max<XFixed>(0, reserve - w);
      wordStart = i + 1;
      continue;
    }
    // With limit 100, words 60, blanks 5, current 30 and a character of 8, the sum 103 wraps.
    // After a break the open word moves down whole and the width falls back to 60; without one the
    // word is split here. The count test leaves at least one character on each line, and 64 bits
    // keep the sum from overflowing.
    if (count > 0 && int64_t(words) + blanks + current + reserve + w > limit) {
      wrapped = true;
      if (breakSeen && wordStart > start) {
        wordTakenOff = true;
        i = wordStart;
      }
      break;
    }
    if (current == 0) wordStart = i;
    current += w;
    ++count;
    bool italic = (widths.Style(i).face & kFaceItalic) != 0;
    // An italic character leans past its own width, so room is held after it; the characters that
    // follow use that room up.
    reserve = italic ? widths.HalfMaxWidth(i) : std::max<XFixed>(0, reserve - w);
    i += widths.CharacterLength(i) - 1;  // a double-byte character is never split
  }

  XBuiltLine built;
  built.end = i;
  XLineEntry& entry = built.entry;
  entry.start = start;
  XFixed width;
  if (wordTakenOff) {
    width = words;
  } else {
    // Trailing blanks widen the line only when wrapping is off and no return ends it. Blanks
    // before a still open word are counted regardless.
    bool keepBlanks = input.noWrap && !(flags & kLineEndsWithReturn);
    width = current > 0 ? words + blanks + current : words + (keepBlanks ? blanks : 0);
    width += reserve;
  }
  if (wrapped) flags |= kLineWrapped;
  int32_t pixels = RoundFixed(width);
  if (input.port->PortKind() == kPortPrinter) pixels += 1;
  entry.width = ClampToInt16(pixels);
  int32_t length = built.end - start;
  // For "ab  cd" broken before "cd", the line is 4 long with 2 trailing blanks, so 2 characters
  // are visible.
  entry.visibleLength = ClampToInt16(wrapped ? length - trailingBlanks : length);
  entry.flags = flags;
  int32_t ascent, height;
  LineHeights(input, start, built.end, &ascent, &height);
  ApplySpacing(format.sub, firstLine, (flags & kLineEndsWithReturn) != 0, ascent, height, &entry);
  return built;
}

// ---- Rebuilding ----

namespace {

// Builds lines from line `startLine` of `old` on. `a`, `lineA` and `lineB`
// locate the edit; with `matchOld` a line past the line of b whose start
// (moved by d) meets an old line's ends the rebuild.
XRedrawRange Rebuild(const XLayoutInput& input, XLineTable* table, int32_t startLine, int32_t a, int32_t lineA,
                     int32_t lineB, int32_t d, bool matchOld) {
  const XTextBuffer& text = *input.text;
  // The table is left without its lines until the end of this function, so nothing called in
  // between may read them from it.
  std::vector<XLineEntry> old = std::move(table->lines);
  std::vector<XLineEntry> lines(old.begin(), old.begin() + startLine);
  XRedrawRange redraw;
  redraw.firstLine = -1;
  int32_t s = startLine < static_cast<int32_t>(old.size()) ? old[startLine].start : 0;
  int32_t paraStart = ParagraphStart(text, s);
  int32_t top = lines.empty() ? 0 : lines.back().top + lines.back().height;
  bool stopped = false, restack = false;

  for (int32_t index = startLine; s < text.Length() && index < kMaxLines; ++index) {
    XBuiltLine built = BuildLine(input, s, paraStart);
    built.entry.top = top;
    const XLineEntry& line = built.entry;
    // Lines above the edit are rebuilt because a shorter word may now fit there; redrawing starts
    // at the first one that differs.
    if (index < lineA) {
      if (index >= static_cast<int32_t>(old.size()) || old[index] != line) {
        if (redraw.firstLine < 0) redraw.firstLine = index;
      }
    } else if (index == lineA) {
      if (redraw.firstLine < 0) redraw.firstLine = index;
      if (lineA < static_cast<int32_t>(old.size())) {
        const XLineEntry& before = old[lineA];
        int16_t alignment = input.paras->FormatAt(paraStart).sub.alignment;
        // The unwrapped last line of a justified paragraph is treated as left aligned. For other
        // alignments, aligned tabs or a changed height, characters before the edit may move too,
        // so no partial start is given.
        bool leftLike = alignment == kAlignLeft || (alignment == kAlignJustify && !(line.flags & kLineWrapped));
        if (!leftLike || (line.flags & kLineHasAlignedTab) || line.height != before.height) {
          redraw.startOffset = -1;
        } else if (d >= 0 && line.width >= before.width) {
          // Text left of the edit stays put, so redrawing can start at the edit, or at the end of
          // the old visible text if that comes first.
          redraw.startOffset = std::min(a, before.start + before.visibleLength);
        } else if (d < 0 && before.width >= line.width) {
          redraw.startOffset = std::min(a, line.start + line.visibleLength);
        }
      }
    } else if (matchOld) {
      // An old line past the line of b that starts, moved by d, where this one does.
      auto match = std::lower_bound(old.begin() + (lineB + 1 < static_cast<int32_t>(old.size()) ? lineB + 1 : old.size()),
                                    old.end(), line.start - d,
                                    [](const XLineEntry& e, int32_t start) { return e.start < start; });
      // After inserting 3 characters (d = 3), a new line starting at 43 meets the old one that
      // started at 40. From there the old breaks are reused with shifted starts, which relies on
      // old starts being in ascending order.
      if (match != old.end() && match->start == line.start - d && !(match->width == -1 && line.width != -1)) {
        XLineEntry moved = *match;
        moved.start += d;
        bool same = moved == line;
        lines.push_back(line);
        // If the entry is unchanged, redrawing stops at the line above. Otherwise the lines below
        // may have moved, so their tops are restacked and redrawing runs to the end.
        redraw.lastLine = same ? index - 1 : index;
        restack = !same;
        for (auto later = match + 1; later != old.end(); ++later) {
          XLineEntry shifted = *later;
          shifted.start += d;
          lines.push_back(shifted);
        }
        stopped = true;
        break;
      }
    }
    lines.push_back(line);
    top += line.height;
    s = built.end;
    if (line.flags & kLineEndsWithReturn) paraStart = s;
  }

  if (!stopped) {
    // Text that is empty or ends with a return needs one more line after it, so offset Length()
    // has a line of its own.
    if (s >= text.Length() && static_cast<int32_t>(lines.size()) < kMaxLines &&
        (lines.empty() || (lines.back().flags & kLineEndsWithReturn))) {
      XLineEntry empty = EmptyLine(input, text.Length());
      empty.top = top;
      lines.push_back(empty);
    }
    redraw.lastLine = static_cast<int32_t>(lines.size()) - 1;
  }
  if (restack) {
    redraw.lastLine = static_cast<int32_t>(lines.size()) - 1;
    for (size_t i = 1; i < lines.size(); ++i) lines[i].top = lines[i - 1].top + lines[i - 1].height;
  }
  // The next two lines keep the range usable: it starts inside the table and holds at least one
  // line, even when no difference was found.
  if (redraw.firstLine < 0) redraw.firstLine = std::min<int32_t>(startLine, static_cast<int32_t>(lines.size()) - 1);
  if (redraw.lastLine < redraw.firstLine) redraw.lastLine = redraw.firstLine;
  table->lines = std::move(lines);
  table->textLength = text.Length();
  return redraw;
}

}  // namespace

XRedrawRange RecalculateAllLines(const XLayoutInput& input, XLineTable* table) {
  // One default entry gives Rebuild an old line to start from. Matching is off, so it cannot end
  // the rebuild early.
  table->lines.assign(1, XLineEntry());
  XRedrawRange redraw = Rebuild(input, table, 0, 0, 0, 0, 0, false);
  redraw.firstLine = 0;
  redraw.startOffset = -1;
  return redraw;
}

// Call this after the text has changed but while the table still holds the old lines: a and b are
// looked up in those old lines, and d is how far the text after the edit moved.
XRedrawRange RecalculateLines(const XLayoutInput& input, XLineTable* table, int32_t a, int32_t b, int32_t d) {
  const XTextBuffer& text = *input.text;
  if (text.Length() == 0 || table->lines.empty()) return RecalculateAllLines(input, table);
  int32_t lineA = table->LineOfOffset(a);
  int32_t lineB = std::max(lineA, table->LineOfOffset(b));
  int32_t startLine = lineA;
  if (lineA > 0) {
    int32_t paraStart = ParagraphStart(text, table->lines[lineA].start);
    const XParaStyle& format = input.paras->FormatAt(paraStart);
    // One line back is enough for a shortened word to move up. With a first indent or tabs the
    // rebuild starts at the paragraph's first line instead.
    if (format.sub.firstIndent != 0 || format.tabs.count > 0) {
      startLine = table->LineOfOffset(paraStart);
    } else {
      startLine = lineA - 1;
    }
  }
  return Rebuild(input, table, startLine, a, lineA, lineB, d, true);
}

// ---- Placing ----

int32_t PlaceLines(XLineTable* table, const XPlacement& placement) {
  std::vector<XLineEntry>& lines = table->lines;
  // Closes the page gaps an earlier call left between lines, so repeated calls do not add them up.
  // At least one line is required.
  for (size_t i = 1; i < lines.size(); ++i) lines[i].top = lines[i - 1].top + lines[i - 1].height;
  auto bottomOf = [&]() {
    const XLineEntry& last = lines.back();
    return last.top + std::max(last.height, last.naturalHeight);
  };
  int32_t textBottom = bottomOf();
  int32_t offset = 0;
  if (placement.verticalAlignment != 0 && textBottom < placement.viewHeight) {
    int32_t gap = placement.viewHeight - textBottom;
    const XLineEntry& last = lines.back();
    int32_t larger = std::max(last.height, last.naturalHeight);
    // Value 2 takes the whole gap, other non-zero values centre. With gap 40, larger 16 and ascent
    // 12 the offset is (40 + 2) / 2 = 21, slightly below the middle.
    offset = placement.verticalAlignment == 2 ? gap : (gap + (larger - last.ascent) / 2) / 2;
  }
  table->verticalOffset = offset;
  if (placement.pageSize > 0) {
    int32_t page = placement.pageSize;
    int32_t pageBreak = placement.initialPageBreak - placement.destinationTop;
    // Moves the break by whole pages to the first one not above the text. With pages of 100 and an
    // offset of 250, a break at 100 becomes 300.
    if (pageBreak < offset) pageBreak += (offset - pageBreak + page - 1) / page * page;
    else pageBreak -= (pageBreak - offset) / page * page;
    int32_t shift = 0;
    for (XLineEntry& line : lines) {
      line.top += shift;
      int32_t top = line.top + offset;
      while (top >= pageBreak) pageBreak += page;
      // With a break at 100, a line at 95 that is 12 high moves down 5, and `shift` carries those
      // 5 to the lines after it. A line taller than a page stays where it is, since no page could
      // hold it.
      if (top + line.height > pageBreak) {
        if (line.height <= page) {
          int32_t move = pageBreak - top;
          line.top += move;
          shift += move;
        }
        pageBreak += page;
      }
    }
    textBottom = bottomOf();
  }
  // The bottom returned does not include verticalOffset.
  return textBottom;
}

int32_t LinesHeight(const XLineTable& table, int32_t first, int32_t last, bool natural) {
  if (first > last) std::swap(first, last);
  int32_t lastLine = table.LineCount() - 1;
  first = std::max(0, std::min(first, lastLine));
  last = std::max(0, std::min(last, lastLine));
  const XLineEntry& bottom = table.lines[last];
  int32_t height = bottom.height;
  if (natural) height = std::max(height, static_cast<int32_t>(bottom.naturalHeight));
  // Taking the difference of tops includes any page gaps between the two lines.
  int32_t total = bottom.top + height - table.lines[first].top;
  return std::min(total, 32767);
}

int32_t LinesWidth(const XLayoutInput& input, const XLineTable& table, int32_t first, int32_t last) {
  if (first > last) std::swap(first, last);
  int32_t lastLine = table.LineCount() - 1;
  first = std::max(0, std::min(first, lastLine));
  last = std::max(0, std::min(last, lastLine));
  int32_t widest = 0;
  int32_t paraStart = ParagraphStart(*input.text, std::min(table.lines[first].start, input.text->Length()));
  for (int32_t i = first; i <= last; ++i) {
    const XLineEntry& line = table.lines[i];
    if (i > first && (table.lines[i - 1].flags & kLineEndsWithReturn)) paraStart = line.start;
    const XSubParaStyle& format = input.paras->FormatAt(paraStart).sub;
    // A justified paragraph fills the destination, so its width settles the answer without looking
    // at further lines.
    if (format.alignment == kAlignJustify) return input.destinationRight - input.destinationLeft + 1;
    XFixed indent = line.start == paraStart ? format.firstIndent : 0;
    // The first indent counts only on the line that begins the paragraph, and the -1 of an empty
    // line becomes 0.
    int32_t width = RoundFixed(format.leftMargin + indent + format.rightMargin) + std::max<int16_t>(line.width, 0);
    widest = std::max(widest, width);
  }
  return widest + 1;
}
