// Drawing a text record: geometry in port coordinates, the clip bracket,
// erasing with the record's fill, lines drawn piece by piece at the
// positions the layout gives (so what is drawn and what a click finds
// agree), the highlight and carets drawn by exclusive-or, the redraw after
// an edit and scrolling.
#include "qte_display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "intl/xintl.h"
#include "line_measure.h"
#include "line_positions.h"

// Turns a record's laid-out lines into pixels and finds the text offset under a point. Drawing
// adds the destination's corner to the layout's numbers and HitTest takes it off again. Highlight
// and carets are exclusive-or, so the record remembers the shapes last drawn and hides them by
// drawing the same shapes again. An edit therefore runs BeginChange, the change and then
// EndChange, which recomputes the shape, redraws and shows the selection. IntersectRects gives the
// all-zero rectangle when its two do not meet, so callers need only test for empty.
QTELongRect IntersectRects(const QTELongRect& a, const QTELongRect& b) {
  QTELongRect r;
  r.top = std::max(a.top, b.top);
  r.left = std::max(a.left, b.left);
  r.bottom = std::min(a.bottom, b.bottom);
  r.right = std::min(a.right, b.right);
  if (r.IsEmpty()) r = QTELongRect();
  return r;
}

namespace qte {

namespace {

// Answers for a module without an event source: the button is up, the mouse is at 0, 0 and no
// character waits, so code that polls it sees no input.
class QuietEvents : public XEventSource {
 public:
  uint32_t TickCount() override { return 0; }
  uint32_t DoubleClickTime() override { return 0; }
  uint32_t CaretTime() override { return 32; }
  bool StillDown() override { return false; }
  void GetMouse(int32_t* h, int32_t* v) override { *h = *v = 0; }
  void ObscureCursor() override {}
  bool TakeWaitingCharacter(uint8_t*) override { return false; }
  int16_t FontType(int16_t) override { return 0; }
};

const uint16_t kBlack[3] = {0, 0, 0};
const uint16_t kWhite[3] = {0xFFFF, 0xFFFF, 0xFFFF};

QTELongRect Long(const QTERect& r) {
  QTELongRect l;
  l.top = r.top;
  l.left = r.left;
  l.bottom = r.bottom;
  l.right = r.right;
  return l;
}

// The view the drawing is clipped to: with margins on, one pixel inside the bounds.
QTELongRect ClipView(const QTERecord& record) {
  QTELongRect view = Long(record.view);
  if (record.flags & kQTEMarginsOn) {
    QTELongRect inner = Long(record.bounds);
    inner.top += 1;
    inner.left += 1;
    inner.bottom -= 1;
    inner.right -= 1;
    // Intersecting means the inset can only narrow the view, even where the bounds reach beyond
    // it.
    view = IntersectRects(view, inner);
  }
  return view;
}

// A line ends where the next one starts, so its range includes a closing return. The last line
// ends with the text.
int32_t LineEnd(const QTERecord& record, int32_t line) {
  return line + 1 < record.lines.LineCount() ? record.lines.lines[line + 1].start : record.text.Length();
}

// Undoes itself: a second call with the same rectangles and the same outline setting restores the
// pixels.
void InvertAll(const XRectList& rects, bool outline) {
  XDrawingPort* port = Drawing();
  for (const QTELongRect& r : rects) {
    if (outline) port->FrameRectXor(r); else port->InvertRect(r);
  }
}

bool IsLower(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 0x87 && c <= 0x9F); }

// Where a run must be cut into pieces drawn at their own positions: at
// blanks on justified lines and for word underline, and between lower-case
// and other characters for small capitals.
bool CutBefore(const QTERecord& record, int32_t i, int32_t pieceStart, uint16_t face, bool justified) {
  // Never cutting at the piece's own start gives each piece at least one character, so DrawLine
  // moves on, and it keeps the look at i - 1 inside the text.
  if (i == pieceStart) return false;
  uint8_t c = record.text.At(i), before = record.text.At(i - 1);
  // Words and blanks become separate pieces: "ab  cd" is drawn as "ab", the two blanks and "cd",
  // each at its own position from the layout.
  if ((justified || (face & kFaceWordUnderline)) && ((c == kCharBlank) != (before == kCharBlank))) return true;
  if ((face & kFaceSmallCaps) && IsLower(c) != IsLower(before)) return true;
  return false;
}

// A run's colour as the record draws it: the standard colour whose
// channels are on where the colour's have their top bit, or black or white
// by the weighted lightness blue / 8 + green / 2 + red / 16 + red / 4
// (0x7700 and above is white), or the colour itself.
void RunColour(const QTERecord& record, const XTextStyle& style, uint16_t colour[3]) {
  colour[0] = style.red;
  colour[1] = style.green;
  colour[2] = style.blue;
  if (record.flags & kQTEStandardColours) {
    // A channel of 0x8000 becomes 0xFFFF and one of 0x7FFF becomes 0.
    for (int i = 0; i < 3; ++i) colour[i] = (colour[i] & 0x8000) ? 0xFFFF : 0;
  } else if (record.blackAndWhite) {
    // Full green alone gives 32767, above the limit of 30464, and turns white; full red alone
    // gives 4095 + 16383 = 20478 and turns black.
    const long lightness = style.blue / 8 + style.green / 2 + style.red / 16 + style.red / 4;
    colour[0] = colour[1] = colour[2] = lightness >= 0x7700 ? 0xFFFF : 0;
  }
}

// Draws characters a to b as one piece. The caller must have cut it so that one style, and for
// small capitals one letter case, holds throughout.
void DrawPiece(QTERecord& record, int32_t line, int32_t a, int32_t b, int32_t baseline, const XCharStyle& measured) {
  XDrawingPort* port = Drawing();
  const XTextStyle& style = measured.style;
  uint16_t face = style.face;
  uint8_t quickDrawFace = style.QDFace();
  // A copy, so the case changes below touch what is drawn and not the record's text.
  std::vector<uint8_t> bytes = record.text.CopyRange(a, b);
  while (!bytes.empty() && bytes.back() == kCharReturn) bytes.pop_back();
  if (bytes.empty()) return;
  // Text starts one pixel to the right of the offset's position, the column where
  // ComputeSelectionShape puts the caret. RedrawChanged relies on the same pixel.
  int32_t x = OffsetX(record, line, a) + 1;
  int32_t xEnd = OffsetX(record, line, b) + 1;
  uint16_t colour[3];
  RunColour(record, style, colour);
  int32_t ascent = RoundFixed(measured.ascent);
  int32_t y = baseline;
  // Vertical positions grow downward: with an ascent of 12, a superscript rises by 6 and a
  // subscript sinks by 3.
  if (face & kFaceSuperscript) y -= ascent / 2;
  else if (face & kFaceSubscript) y += ascent / 4;

  uint16_t caseBits = face & kFaceTitleCase;
  if (caseBits) {
    int16_t option = caseBits == kFaceUpperCase ? kXCaseUpper : caseBits == kFaceLowerCase ? kXCaseLower : kXCaseTitle;
    XIUChangeCase(bytes.data(), static_cast<int32_t>(bytes.size()), 0, 0, option);
  }
  int16_t size = style.size;
  // The record's own character is tested, since the bytes may have changed case above. The first
  // one speaks for the whole piece because CutBefore splits where the case changes. Size 12
  // becomes 9, and the result is at least 1.
  if ((face & kFaceSmallCaps) && IsLower(record.text.At(a))) {
    XIUChangeCase(bytes.data(), static_cast<int32_t>(bytes.size()), 0, 0, kXCaseUpper);
    size = static_cast<int16_t>(std::max(1, size - size / 4));
  }
  bool blank = bytes[0] == kCharBlank;
  // Small capitals get their underline drawn by hand, so pieces of two sizes share one line just
  // below the baseline.
  bool lineUnderline = (face & kFaceSmallCaps) && (face & (kFaceUnderline | kFaceWordUnderline));
  if ((face & kFaceWordUnderline) && !blank && !lineUnderline) quickDrawFace |= kFaceUnderline >> 8;
  // This comes after the word underline has set the bit, so a line drawn by hand is not doubled by
  // the font's own underline.
  if (lineUnderline || (face & kFaceDoubleUnderline)) quickDrawFace &= ~(kFaceUnderline >> 8);
  port->DrawText(x, y, bytes.data(), static_cast<int32_t>(bytes.size()), style.font, quickDrawFace, size, colour);

  auto hline = [&](int32_t top, int32_t thickness) {
    QTELongRect r;
    r.top = top;
    r.bottom = top + thickness;
    r.left = x;
    r.right = xEnd;
    port->PaintRect(r, colour);
  };
  if (lineUnderline && !(blank && (face & kFaceWordUnderline))) hline(y + 1, 1);
  if (face & kFaceDoubleUnderline) {
    // At one pixel per point the two lines lie 1 and 3 below the baseline, at two pixels 2 and 6.
    int32_t unit = std::max(1, port->PixelsPerPoint());
    hline(y + unit, 1);
    hline(y + 3 * unit, 1);
  }
  if (face & kFaceStrikeThrough) {
    const XFontMeasure& m = ModuleCache().Lookup(style, ModulePort());
    int32_t up = RoundFixed(m.ascent), down = RoundFixed(m.descent);
    int32_t thickness = std::max(1, size / 12);
    // The bar is centred between ascent and descent. With ascent 20, descent 6 and size 24 it is 2
    // thick and its top lies 7 + 1 = 8 above the baseline.
    hline(y - (up - down) / 2 - thickness / 2, thickness);
  }
}

// A tab stop with a fill character repeats it across the gap, as many whole
// copies as fit, in groups of 32.
void DrawTabLeader(QTERecord& record, int32_t line, int32_t tab, int32_t baseline, const XCharStyle& measured) {
  int32_t left = OffsetX(record, line, tab), right = OffsetX(record, line, tab + 1);
  if (right <= left) return;
  XLayoutInput input = record.LayoutInput();
  XLineFrame frame = LineFrame(input, record.lines.lines[line].start, ParagraphStart(record.text, tab));
  XTabSpec stop;
  // The stop is looked up from the tab's left edge, measured from the destination's left side as
  // the layout does.
  frame.format->GetTabStop(frame.firstLine, IntToFixed(left - record.destination.left), frame.rightEdge, &stop);
  uint8_t fill = static_cast<uint8_t>(stop.fill);
  // A fill character at or below the blank means that the stop has no leader.
  if (fill <= kCharBlank) return;
  const XFontMeasure& metrics = ModuleCache().Lookup(measured.style, ModulePort());
  int32_t width = RoundFixed(metrics.widths[fill]);
  if (width <= 0) return;
  // A gap of 100 with a character 6 wide takes 16 copies and leaves 4 pixels bare; 70 copies would
  // go out as 32, 32 and 6.
  int32_t copies = (right - left) / width;
  uint8_t group[32];
  std::memset(group, fill, sizeof group);
  uint16_t colour[3];
  RunColour(record, measured.style, colour);
  for (int32_t done = 0; done < copies; done += 32) {
    int32_t count = std::min<int32_t>(32, copies - done);
    Drawing()->DrawText(left + 1 + done * width, baseline, group, count, measured.style.font, measured.style.QDFace(),
                        measured.style.size, colour);
  }
}

// Walks the line from left to right and ends a piece at a style run's end, at a tab or where
// CutBefore asks. The position of each piece is looked up afresh, so rounding in one piece does
// not push the next.
void DrawLine(QTERecord& record, int32_t line) {
  const XLineEntry& entry = record.lines.lines[line];
  // The start is held to the text's length, so an empty line at the end of the text draws nothing.
  int32_t start = std::min(entry.start, record.text.Length());
  int32_t end = LineEnd(record, line);
  if (start >= end) return;
  int32_t baseline = LineTop(record, line) + entry.ascent;
  const XParaStyle& format = record.paraRuns.FormatAt(start);
  // Only wrapped lines count as justified; a paragraph's last line is drawn in larger pieces.
  bool justified = format.sub.alignment == kAlignJustify && (entry.flags & kLineWrapped);
  const XRunStore<XCharStyle>& store = record.styleRuns.Store();
  int32_t a = start;
  while (a < end) {
    // Without style runs the rest of the line counts as a single run.
    int32_t run = store.RunCount() > 0 ? store.RunAt(a) : -1;
    int32_t runEnd = run >= 0 ? std::min(end, store.RunEnd(run)) : end;
    const XCharStyle& measured = record.styleRuns.StyleAt(a);
    if (record.text.At(a) == kCharTab) {  // a tab moves the pen, filling the gap with its leader
      DrawTabLeader(record, line, a, baseline, measured);
      ++a;
      continue;
    }
    int32_t b = a;
    while (b < runEnd && record.text.At(b) != kCharTab && !CutBefore(record, b, a, measured.style.face, justified)) ++b;
    DrawPiece(record, line, a, b, baseline, measured);
    a = b;
  }
}

}  // namespace

// Gives the turned port while a TurnScope of a rotated record is alive, otherwise the plain one.
// The result is null when the module has no port, which is why drawing code asks CanDraw first.
XDrawingPort* Drawing() {
  Module& module = TheModule();
  return module.turning && module.drawing != nullptr ? &module.turned : module.drawing;
}

// Keeps the module's earlier turning state and puts it back at the end, so scopes can nest, even
// for records turned differently.
TurnScope::TurnScope(const QTERecord& record) : savedTurning_(TheModule().turning), savedTurned_(TheModule().turned) {
  Module& module = TheModule();
  const int32_t turn = QuarterTurnOf(record.rotation);
  module.turning = turn != 0 && module.drawing != nullptr;
  if (module.turning) module.turned.Set(module.drawing, turn, Long(record.bounds));
}

TurnScope::~TurnScope() {
  TheModule().turning = savedTurning_;
  TheModule().turned = savedTurned_;
}

XEventSource& Events() {
  static QuietEvents quiet;
  return TheModule().events ? *TheModule().events : quiet;
}

bool CanDraw(const QTERecord& record) { return Drawing() != nullptr && (record.flags & kQTEDrawingOn); }

// The turn is set up before this body runs, so the clip is saved through the port that the drawing
// will use. Without a port the bracket is not entered and the destructor leaves the count alone.
ClipBracket::ClipBracket(QTERecord& record) : record_(record), turn_(record) {
  if (!Drawing()) return;
  entered_ = true;
  // Only the outermost bracket saves the clip; inner ones just count, so drawing functions can
  // open their own freely.
  if (record_.clipNesting++ != 0) return;
  if (QuarterTurnOf(record_.rotation) != 0)
    Drawing()->SaveClip(Long(record_.bounds), false);
  else
    Drawing()->SaveClip(ClipView(record_), true);
}

ClipBracket::~ClipBracket() {
  // This body runs before the turn is undone, so the clip is restored through the same port that
  // saved it.
  if (entered_ && --record_.clipNesting == 0 && Drawing()) Drawing()->RestoreClip();
}

int32_t LineTop(const QTERecord& record, int32_t line) {
  // A line number out of range is moved to the nearest line. The table must hold at least one
  // entry, since entry 0 is read in any case.
  line = std::max(0, std::min(line, record.lines.LineCount() - 1));
  return record.destination.top + record.lines.lines[line].top + record.lines.verticalOffset;
}

QTELongRect LineBox(const QTERecord& record, int32_t line) {
  line = std::max(0, std::min(line, record.lines.LineCount() - 1));
  const XLineEntry& entry = record.lines.lines[line];
  QTELongRect box;
  box.top = LineTop(record, line);
  // The larger height covers characters taller than the line spacing, so a box can reach below the
  // top of the next line.
  box.bottom = box.top + std::max(entry.height, entry.naturalHeight);
  box.left = record.destination.left;
  box.right = record.destination.right;
  return box;
}

int32_t OffsetX(QTERecord& record, int32_t line, int32_t offset) {
  return record.destination.left + LineOffsetToX(record.LayoutInput(), record.lines, line, offset);
}

bool EndsWrappedLine(const QTERecord& record, int32_t offset) {
  bool exact = false;
  int32_t line = record.lines.LineOfOffset(offset, &exact);
  return exact && line > 0 && offset > 0 && record.text.At(offset - 1) != kCharReturn;
}

int32_t LineShowing(const QTERecord& record, int32_t offset, bool upper) {
  int32_t line = record.lines.LineOfOffset(offset);
  if (upper && EndsWrappedLine(record, offset)) --line;
  return line;
}

void UprightPoint(const QTERecord& record, int32_t* h, int32_t* v) {
  const int32_t turn = QuarterTurnOf(record.rotation);
  if (turn == 0) return;
  XTurnedPort turned;
  // No port is needed here, as only the rectangle arithmetic is used.
  turned.Set(nullptr, turn, Long(record.bounds));
  // The pixel at the point, turned back.
  const QTELongRect upright = turned.UnturnRect(QTELongRect{*v, *h, *v + 1, *h + 1});
  *h = upright.left;
  *v = upright.top;
}

// Takes a point in port coordinates and turns it upright first. A point above the text returns the
// default hit, one below gives the text's end, and others go through the line table and then
// across the line.
XHit HitTest(QTERecord& record, int32_t h, int32_t v) {
  UprightPoint(record, &h, &v);
  XHit hit;
  int32_t length = record.text.Length();
  if (v < record.destination.top) return hit;
  int32_t last = record.lines.LineCount() - 1;
  int32_t line;
  if (v >= record.destination.bottom) {
    line = last;
    hit.offset = length;
  } else {
    line = record.lines.LineAtVertical(v - record.destination.top);
    hit.offset = LineXToOffset(record.LayoutInput(), record.lines, line, h - record.destination.left, true);
  }
  int32_t end = LineEnd(record, line);
  // The line's end has the same offset as the next line's start, so this flag keeps the side the
  // point was on.
  hit.pastLineEnd = line < last && hit.offset == end;
  if (hit.offset == length && length > 0 && record.text.At(length - 1) != kCharReturn) hit.pastLineEnd = true;
  return hit;
}

// Works out the highlight as at most three rectangles, for the first line, the lines between and
// the last line, plus the caret. It draws nothing, and has to run again after the text, the layout
// or the destination changes.
void ComputeSelectionShape(QTERecord& record) {
  for (QTELongRect& r : record.highlightRects) r = QTELongRect();
  int32_t start = record.selectionStart, end = record.selectionEnd;
  // Keeps the caret at least one pixel inside the destination's right edge, even after a line that
  // fills it.
  int32_t widthLimit = record.destination.left + (record.destination.right - record.destination.left) - 1;
  if (start == end) {
    int32_t line = LineShowing(record, start, (record.flags & kQTECaretAtLineEnd) != 0);
    QTELongRect box = LineBox(record, line);
    int32_t x = std::min(OffsetX(record, line, start), widthLimit);
    record.caretRect = QTELongRect{box.top, x, box.bottom, x};
    return;
  }
  int32_t first = LineShowing(record, start, false);
  // The end takes the upper line, so a selection from 3 to a wrap at 10 stays on one line instead
  // of adding an empty piece on the next.
  int32_t last = LineShowing(record, end, true);
  int32_t right = std::max<int32_t>(record.destination.right, record.view.right);
  int32_t left = record.destination.left;
  QTELongRect firstBox = LineBox(record, first), lastBox = LineBox(record, last);
  int32_t startX = OffsetX(record, first, start), endX = OffsetX(record, last, end);
  // A piece that reaches its line's end reaches the view's right edge too.
  auto pieceRight = [&](int32_t line, int32_t offset, int32_t x) {
    int32_t lineEnd = LineEnd(record, line);
    // A selection that stops just before the closing return counts as reaching the line's end.
    bool atEnd = offset >= lineEnd || (offset + 1 == lineEnd && record.text.At(offset) == kCharReturn);
    return atEnd ? std::max(x, right) : x;
  };
  if (first == last) {
    record.highlightRects[0] = QTELongRect{firstBox.top, startX, firstBox.bottom, pieceRight(last, end, endX)};
  } else {
    record.highlightRects[0] = QTELongRect{firstBox.top, startX, firstBox.bottom, right};
    // With adjacent lines there is nothing between them, and this rectangle stays empty from the
    // reset above.
    if (last > first + 1) record.highlightRects[1] = QTELongRect{firstBox.bottom, left, lastBox.top, right};
    record.highlightRects[2] = QTELongRect{lastBox.top, left, lastBox.bottom, pieceRight(last, end, endX)};
  }
  // The caret rectangle follows the end that moves, opposite the anchor; scrolling into view uses
  // it.
  bool movingStart = (record.flags & kQTEAnchorIsEnd) != 0;
  QTELongRect box = movingStart ? firstBox : lastBox;
  int32_t x = std::min(movingStart ? startX : endX, widthLimit);
  record.caretRect = QTELongRect{box.top, x, box.bottom, x};
}

// The pieces are cut to the view before they are remembered. A selection wholly out of view gives
// an empty list, which ShowSelection takes as not shown.
XRectList HighlightRegion(QTERecord& record) {
  XRectList region;
  if (record.selectionStart == record.selectionEnd) return region;
  QTELongRect view = ClipView(record);
  for (const QTELongRect& r : record.highlightRects) {
    QTELongRect cut = IntersectRects(r, view);
    if (!cut.IsEmpty()) region.push_back(cut);
  }
  return region;
}

void DrawCaret(QTERecord& record, bool show) {
  bool shown = (record.flags & kQTECaretShown) != 0;
  if (show == shown || !CanDraw(record)) return;
  // Hiding uses the rectangle the caret was drawn at, because caretRect may have moved since.
  QTELongRect r = show ? record.caretRect : record.caretShownRect;
  bool grey = !(record.flags & kQTEActive);
  if (show && grey && !(record.flags & kQTEOutlineInactive)) return;  // an inactive record shows no caret
  ClipBracket clip(record);
  Drawing()->CaretLine(r.left, r.top, r.bottom - 1, 1, grey);
  record.caretShownRect = r;
  if (show) record.flags |= kQTECaretShown; else record.flags &= ~kQTECaretShown;
}

void DrawDragCaret(QTERecord& record, bool show) {
  bool shown = (record.flags & kQTEDragCaretShown) != 0;
  // Asks only for a port, not for the record's drawing flag, so the drag caret can appear while
  // the record's own drawing is off.
  if (show == shown || !Drawing()) return;
  QTELongRect r = show ? record.dragCaretRect : record.dragCaretShownRect;
  ClipBracket clip(record);
  Drawing()->CaretLine(r.left, r.top, r.bottom - 1, 2, true);
  record.dragCaretShownRect = r;
  if (show) record.flags |= kQTEDragCaretShown; else record.flags &= ~kQTEDragCaretShown;
}

// Undoes what was last drawn, from the remembered rectangles and style and not from the present
// selection. A second call finds nothing left to undo.
void HideSelection(QTERecord& record) {
  if (!CanDraw(record)) return;
  ClipBracket clip(record);
  DrawCaret(record, false);
  InvertAll(record.highlightShown, record.outlineShown);
  record.highlightShown.clear();
  record.outlineShown = false;
}

void ShowSelection(QTERecord& record) {
  if (!CanDraw(record)) return;
  ClipBracket clip(record);
  if (record.selectionStart == record.selectionEnd) {
    DrawCaret(record, true);
    return;
  }
  bool active = (record.flags & kQTEActive) != 0;
  bool outline = !active && (record.flags & kQTEOutlineInactive);
  if (!active && !outline) return;
  // A highlight already on screen must not be inverted again, as that would erase it.
  if (!record.highlightShown.empty()) return;
  record.highlightShown = HighlightRegion(record);
  record.outlineShown = outline;
  InvertAll(record.highlightShown, outline);
}

// The old highlight goes before the offsets change. Without kQTECalcAlways the selection is set,
// but its shape is not worked out.
void ChangeSelection(QTERecord& record, int32_t start, int32_t end) {
  bool drawn = CanDraw(record) && (record.flags & kQTECalcAlways);
  if (drawn) HideSelection(record);
  record.SetSelection(start, end);
  if (!(record.flags & kQTECalcAlways)) return;
  ComputeSelectionShape(record);
  if (drawn) ShowSelection(record);
}

void EraseArea(QTERecord& record, const QTELongRect& area) {
  if (!CanDraw(record) || area.IsEmpty()) return;
  uint16_t fill[3] = {record.background[0], record.background[1], record.background[2]};
  // Kind 2 fills with black, kind 1 with white and any other with the record's own background.
  const uint16_t* foreground = record.colourKind == 2 ? kBlack : record.colourKind == 1 ? kWhite : fill;
  uint8_t pattern[8];
  if (record.patternKind == 1) std::memset(pattern, 0, 8);
  else if (record.patternKind == 2) std::memset(pattern, 0xFF, 8);
  else std::memcpy(pattern, record.backgroundPattern, 8);
  // A pattern of its own scrolls with the text.
  int32_t originH = record.patternKind == 3 ? record.destination.left : 0;
  int32_t originV = record.patternKind == 3 ? record.destination.top : 0;
  Drawing()->FillPattern(area, pattern, foreground, kWhite, originH, originV);
}

void DrawFrame(QTERecord& record) {
  if (!CanDraw(record) || record.frameKind == 0) return;
  Drawing()->FrameRect(Long(record.bounds), record.frameKind == 1);
}

// Does not erase, so callers clear the area first. Line numbers may run past either end, as they
// are held to the table.
void DrawLines(QTERecord& record, int32_t first, int32_t last, const QTELongRect& area) {
  if (!CanDraw(record)) return;
  QTELongRect view = IntersectRects(ClipView(record), area);
  last = std::min(last, record.lines.LineCount() - 1);
  for (int32_t line = std::max(0, first); line <= last; ++line) {
    QTELongRect box = LineBox(record, line);
    // Lines are visited from top to bottom, so the first one that starts below the area ends the
    // loop.
    if (box.top >= view.bottom) break;
    if (box.bottom <= view.top) continue;
    DrawLine(record, line);
  }
}

void RedrawAll(QTERecord& record) {
  if (!CanDraw(record)) return;
  ClipBracket clip(record);
  QTELongRect view = ClipView(record);
  EraseArea(record, view);
  DrawFrame(record);
  DrawLines(record, 0, record.lines.LineCount() - 1, view);
  // A full redraw is what this flag asks for, so it is cleared here and RedrawChanged can go back
  // to partial drawing.
  record.flags &= ~kQTEDestinationGrew;
}

// Expects the selection to be hidden and lengthBeforeEdit to date from before the edit. It redraws
// everything, whole changed lines, or only what lies right of the change, depending on what the
// edit recorded.
void RedrawChanged(QTERecord& record) {
  if (!CanDraw(record) || !(record.flags & kQTECalcAlways)) return;
  ClipBracket clip(record);
  QTELongRect view = ClipView(record);
  if (record.flags & kQTEDestinationGrew) {
    RedrawAll(record);
    return;
  }
  int32_t first = std::max(0, std::min(record.firstRedrawLine, record.lines.LineCount() - 1));
  int32_t last = std::max(first, std::min(record.lastRedrawLine, record.lines.LineCount() - 1));
  bool shorter = record.text.Length() < record.lengthBeforeEdit;
  if (record.redrawStartOffset < 0 || shorter) {
    QTELongRect area = LineBox(record, first);
    area.bottom = LineBox(record, last).bottom;
    // Shorter text can leave fewer lines, so the erasing reaches down to the old destination's
    // bottom and wipes those that went away.
    if (shorter) area.bottom = std::max<int32_t>(area.bottom, record.previousDestination.bottom);
    area.left = view.left;
    area.right = view.right;
    area = IntersectRects(area, view);
    EraseArea(record, area);
    DrawLines(record, first, last, area);
  } else {
    // Only right of where the change began on its line, then whole lines.
    QTELongRect head = LineBox(record, first);
    // The extra pixel matches where DrawPiece starts its text, so characters before the change
    // keep their pixels.
    head.left = std::max(view.left, OffsetX(record, first, record.redrawStartOffset) + 1);
    head.right = view.right;
    head = IntersectRects(head, view);
    if (!head.IsEmpty()) {
      // DrawLines draws the whole line, so the narrower clip keeps it from painting again over the
      // part that was not erased.
      Drawing()->SaveClip(head, true);
      EraseArea(record, head);
      DrawLines(record, first, first, head);
      Drawing()->RestoreClip();
    }
    if (last > first) {
      QTELongRect rest = LineBox(record, first + 1);
      rest.bottom = LineBox(record, last).bottom;
      rest.left = view.left;
      rest.right = view.right;
      rest = IntersectRects(rest, view);
      EraseArea(record, rest);
      DrawLines(record, first + 1, last, rest);
    }
  }
  DrawFrame(record);
}

// A positive dv moves the text down and a positive dh moves it right. The numbers are updated even
// when nothing can be drawn.
void ScrollBy(QTERecord& record, int32_t dh, int32_t dv) {
  if (dh == 0 && dv == 0) return;
  bool drawn = CanDraw(record);
  // The highlight is undone where it was drawn; once the pixels have moved, the remembered
  // rectangles would no longer match.
  if (drawn) HideSelection(record);
  for (QTELongRect* r : {&record.destination, &record.previousDestination}) {
    r->left += dh;
    r->right += dh;
    r->top += dv;
    r->bottom += dv;
  }
  ComputeSelectionShape(record);
  if (!drawn) return;
  ClipBracket clip(record);
  QTELongRect view = ClipView(record);
  int32_t width = view.right - view.left, height = view.bottom - view.top;
  // Pixels are worth moving only if some stay in view. In a view 200 high, a dv of -30 keeps 170
  // rows and uncovers the bottom 30, while -200 redraws everything.
  if (std::abs(dv) < height && std::abs(dh) < width) {
    Drawing()->ScrollPixels(view, dh, dv);
    // The uncovered strips.
    QTELongRect strips[2];
    if (dv > 0) strips[0] = QTELongRect{view.top, view.left, view.top + dv, view.right};
    if (dv < 0) strips[0] = QTELongRect{view.bottom + dv, view.left, view.bottom, view.right};
    if (dh > 0) strips[1] = QTELongRect{view.top, view.left, view.bottom, view.left + dh};
    if (dh < 0) strips[1] = QTELongRect{view.top, view.right + dh, view.bottom, view.right};
    for (const QTELongRect& strip : strips) {
      if (strip.IsEmpty()) continue;
      // Each strip is clipped on its own, so lines crossing it do not draw over the pixels just
      // moved.
      Drawing()->SaveClip(strip, true);
      EraseArea(record, strip);
      DrawLines(record, 0, record.lines.LineCount() - 1, strip);
      Drawing()->RestoreClip();
    }
  } else {
    EraseArea(record, view);
    DrawLines(record, 0, record.lines.LineCount() - 1, view);
  }
  ShowSelection(record);
}

// Returns whether it scrolled. Only one direction is corrected in a call: the sideways position is
// looked at when the caret already fits vertically.
bool ScrollSelectionIntoView(QTERecord& record) {
  if (!(record.flags & kQTEAutoView)) return false;
  ComputeSelectionShape(record);
  const QTELongRect& caret = record.caretRect;
  QTELongRect view = Long(record.view);
  int32_t dh = 0, dv = 0;
  if (caret.top < view.top) {
    dv = view.top - caret.top;
  } else if (caret.bottom > view.bottom) {
    dv = -(caret.bottom - view.bottom);
    // In a view from 0 to 100, a caret from 90 to 200 would ask for -100; the limit of -90 stops
    // with its top at 0.
    dv = std::max(dv, -(caret.top - view.top));  // the caret's top never leaves the view
  } else if (caret.left < view.left) {
    dh = view.left - caret.left;
  } else if (caret.right + 1 > view.right) {
    // The caret rectangle has no width, so one pixel is added for the drawn line: with the view's
    // right at 300, a caret at 300 moves to 299.
    dh = view.right - caret.right - 1;
  }
  if (dh == 0 && dv == 0) return false;
  ScrollBy(record, dh, dv);
  record.CallControl(4, 0);
  return true;
}

void CallScrollProc(QTERecord& record, bool fullWidth) {
  if (!record.scrollProc) return;
  QTELongRect c = record.caretRect;
  if (fullWidth) {
    c.left = record.bounds.left;
    c.right = record.bounds.right;
  }
  // The callback's rectangle has 16-bit sides, so 40000 is held to 32767 instead of wrapping to a
  // negative number.
  auto narrow = [](int32_t v) { return static_cast<int16_t>(std::max(-32767, std::min(32767, v))); };
  QTERect box{narrow(c.top), narrow(c.left), narrow(c.bottom), narrow(c.right)};
  record.scrollProc(&box);
}

// Must come before the text is touched: the length is what RedrawChanged compares against, and the
// highlight can only be undone over the pixels it was drawn on.
void BeginChange(QTERecord& record) {
  record.lengthBeforeEdit = record.text.Length();
  if (CanDraw(record)) HideSelection(record);
}

void EndChange(QTERecord& record) {
  if (!(record.flags & kQTECalcAlways)) return;
  // The shape is needed even when drawing is off, so it comes before that test.
  ComputeSelectionShape(record);
  if (!CanDraw(record)) return;
  ClipBracket clip(record);
  // The redraw runs while the selection is still hidden, because its erasing would wipe an
  // exclusive-or highlight that the record still counts as shown. Scrolling comes last, as it
  // moves pixels that are already up to date.
  RedrawChanged(record);
  ShowSelection(record);
  ScrollSelectionIntoView(record);
  CallScrollProc(record, false);
}

}  // namespace qte
