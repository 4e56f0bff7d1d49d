// Keys and clicks of a text record: typed characters (batched from the
// queue, with smart quotes), the command keys (backspace, forward delete,
// clear, arrows by character, word and line, with shift extending), and
// mouse-downs counted into units (caret, word, line, paragraph, whole text)
// that follow the mouse while the button stays down.
#include <algorithm>

#include "intl/xintl.h"
#include "line_measure.h"
#include "line_positions.h"
#include "qte_display.h"

using namespace qte;

namespace {

// Turns key codes and mouse presses into edits and selection changes. QTEKey sends command codes
// to CommandKey, which deletes or passes arrows on to ArrowKey and Move, and the other codes to
// Type. Edits run between BeginChange and EndChange; pure selection moves hide the old selection,
// set the range and its flags, recompute the shape and show it. Both paths share two flags:
// kQTEAnchorIsEnd marks the start as the moving side, and kQTECaretAtLineEnd shows a caret at a
// wrap on the upper line.
enum : uint16_t { kModCommand = 0x0100, kModShift = 0x0200, kModOption = 0x0800 };
enum : int32_t { kKeyBackspace = 8, kKeyClear = 27, kKeyLeft = 28, kKeyRight = 29, kKeyUp = 30, kKeyDown = 31,
                 kKeyForwardDelete = 127 };

// The six quote characters of the Macintosh set.
constexpr uint8_t kStraightDouble = '"', kOpenDouble = 0xD2, kCloseDouble = 0xD3;
constexpr uint8_t kStraightSingle = '\'', kOpenSingle = 0xD4, kCloseSingle = 0xD5;
constexpr uint8_t kMacNonBreakingSpace = 202;

// Chooses the quote from the character before it: after a blank, a control code or an opening
// bracket it opens, otherwise it closes, so the apostrophe in don't becomes 0xD5. A quote right
// after an opening quote of the other kind opens too, which lets quotations nest.
uint8_t SmartQuote(uint8_t c, uint8_t before, bool atStart) {
  if (c != kStraightDouble && c != kStraightSingle) return c;
  bool opening = atStart || before <= 32 || before == '(' || before == '<' || before == '[' || before == '{' ||
                 before == kMacNonBreakingSpace;
  if (c == kStraightSingle) return opening || before == kOpenDouble ? kOpenSingle : kCloseSingle;
  return opening || before == kOpenSingle ? kOpenDouble : kCloseDouble;
}

// The end is the next line's start, so a return that ends the line is included. The last line ends
// with the text.
int32_t LineEndOffset(const QTERecord& record, int32_t line) {
  return line + 1 < record.lines.LineCount() ? record.lines.lines[line + 1].start : record.text.Length();
}

// The minimum keeps the result from lying after the offset, so a caller can use it as the lower
// end of a range to delete.
int32_t PreviousWordStart(const QTERecord& record, int32_t offset) {
  int32_t start = 0, end = 0;
  XIUFindWordEx(record.text.Bytes(), record.text.Length(), offset, 0, 1, &start, &end);
  return std::min(start, offset);
}

int32_t NextWordEnd(const QTERecord& record, int32_t offset) {
  int32_t start = 0, end = record.text.Length();
  // A failed search counts as reaching the end of the text, and the maximum below keeps the result
  // from falling before the offset.
  if (!XIUFindWordEx(record.text.Bytes(), record.text.Length(), offset, 0, 3, &start, &end)) end = record.text.Length();
  return std::max(end, offset);
}

bool CaretShownAtLineEnd(const QTERecord& record, int32_t offset) {
  // The flag by itself is not enough: it has a meaning just where the offset ends a wrapped line,
  // since elsewhere an offset has one place on the screen.
  return (record.flags & kQTECaretAtLineEnd) && EndsWrappedLine(record, offset);
}

// Ends an edit or a move: redraw, selection, view and callbacks, then the
// pending error.
int32_t FinishEdit(QTERecord& record) {
  EndChange(record);
  return record.DeliverError();
}

void DeleteAndFinish(QTERecord& record, int32_t a, int32_t b) {
  // An empty range leaves before BeginChange, so a backspace at the start of the text causes no
  // redraw and no callbacks.
  if (a >= b) return;
  BeginChange(record);
  record.RemoveRange(a, b);
  FinishEdit(record);
}

// Sets the selection for an arrow key: a caret at the target or, when extending, the range between
// the anchor and the target.
void Move(QTERecord& record, int32_t target, bool extend, bool atLineEnd) {
  int32_t start = record.selectionStart, end = record.selectionEnd;
  bool startMoves = (record.flags & kQTEAnchorIsEnd) != 0;
  int32_t newStart = target, newEnd = target;
  bool newStartMoves = false;
  if (extend) {
    // The anchor is the side that stays put. With 5 to 9 selected and the start moving, the anchor
    // is 9; a target of 12 then gives 9 to 12, and from there the end is the moving side.
    int32_t anchor = start == end ? start : (startMoves ? end : start);
    newStart = std::min(anchor, target);
    newEnd = std::max(anchor, target);
    newStartMoves = target < anchor;
  }
  // The line-end flag is compared as well, because at a wrap the caret can change lines while its
  // offset stays the same.
  if (newStart == start && newEnd == end && atLineEnd == ((record.flags & kQTECaretAtLineEnd) != 0)) return;
  ClipBracket clip(record);
  HideSelection(record);
  record.SetSelection(newStart, newEnd);
  // The flags are set after SetSelection and before the shape is computed, so the shape is built
  // from this move's values.
  if (newStartMoves) record.flags |= kQTEAnchorIsEnd;
  if (atLineEnd) record.flags |= kQTECaretAtLineEnd; else record.flags &= ~kQTECaretAtLineEnd;
  ComputeSelectionShape(record);
  ShowSelection(record);
  ScrollSelectionIntoView(record);
  CallScrollProc(record, false);
}

void ArrowKey(QTERecord& record, int32_t code, uint16_t modifiers) {
  // Command wins when both modifiers are held.
  bool command = modifiers & kModCommand, option = (modifiers & kModOption) && !command;
  bool extend = modifiers & kModShift;
  int32_t length = record.text.Length();
  int32_t start = record.selectionStart, end = record.selectionEnd;
  bool range = start != end;
  // For a range the key works from the side opposite the anchor; for a caret both sides are equal.
  int32_t moving = range && (record.flags & kQTEAnchorIsEnd) ? start : end;
  bool atLineEnd = false;
  int32_t target = moving;
  // An offset at a wrap belongs to two lines, so the line is taken from where the caret is really
  // shown.
  int32_t line = LineShowing(record, moving, CaretShownAtLineEnd(record, moving));
  switch (code) {
    case kKeyLeft:
      // A plain arrow on a range collapses it to its edge without a further step: 4 to 9 becomes a
      // caret at 4.
      if (range && !extend && !command && !option) { target = start; break; }
      if (command) target = record.lines.lines[line].start;
      else if (option) target = PreviousWordStart(record, moving);
      else if (moving > 0) target = moving - 1;
      break;
    case kKeyRight:
      if (range && !extend && !command && !option) { target = end; break; }
      if (command) {
        target = LineEndOffset(record, line);
        // Steps back over the return so that the caret stays on this line: a line from 0 to 6 with
        // its return at 5 gives 5. The first test keeps an empty last line from stepping back over
        // the return of the line above.
        if (target > record.lines.lines[line].start && record.text.At(target - 1) == kCharReturn) --target;
        atLineEnd = EndsWrappedLine(record, target);
      } else if (option) {
        target = NextWordEnd(record, moving);
      } else if (moving < length) {
        target = moving + 1;
      }
      break;
    case kKeyUp:
    case kKeyDown: {
      if (command) { target = code == kKeyUp ? 0 : length; break; }
      int32_t next = code == kKeyUp ? line - 1 : line + 1;
      if (next < 0 || next >= record.lines.LineCount()) return;  // nothing above the first or below the last
      // The horizontal position is taken afresh from the caret at every press and made relative to
      // the destination; no column is remembered between presses.
      int32_t x = OffsetX(record, line, moving) - record.destination.left;
      target = LineXToOffset(record.LayoutInput(), record.lines, next, x, true);
      atLineEnd = target == record.lines.lines[next].start && EndsWrappedLine(record, target) && next > line;
      if (target == record.lines.lines[next].start && next + 1 < record.lines.LineCount() &&
          target == LineEndOffset(record, next))
        atLineEnd = true;
      break;
    }
  }
  if (!range && target == moving && !atLineEnd) return;  // at the text's limits nothing happens
  Move(record, target, extend, atLineEnd);
}

void CommandKey(QTERecord& record, int32_t code, uint16_t modifiers) {
  bool command = modifiers & kModCommand, option = (modifiers & kModOption) && !command;
  int32_t start = record.selectionStart, end = record.selectionEnd;
  int32_t length = record.text.Length();
  switch (code) {
    // Clear removes the whole text, whatever is selected.
    case kKeyClear:
      DeleteAndFinish(record, 0, length);
      return;
    case kKeyBackspace: {
      // A selected range is deleted as it is; the modifiers matter just for a caret.
      if (start != end) return DeleteAndFinish(record, start, end);
      int32_t from = start;
      if (command) {
        // A caret shown at the end of a wrapped line deletes back to the start of that upper line.
        // With lines starting at 0 and 20 and the caret at 20, that is 0 to 20, whereas the lower
        // line would give an empty range.
        if (CaretShownAtLineEnd(record, start)) from = record.lines.lines[LineShowing(record, start, true)].start;
        else from = record.lines.lines[record.lines.LineOfOffset(start)].start;
      } else if (option) {
        from = PreviousWordStart(record, start);
      } else if (start > 0) {
        from = start - 1;
      }
      DeleteAndFinish(record, from, start);
      return;
    }
    case kKeyForwardDelete: {
      if (start != end) return DeleteAndFinish(record, start, end);
      int32_t to = start;
      if (command) {
        // With the caret shown at a wrapped line's end nothing lies to its right on that line, so
        // the range stays empty and nothing is deleted. Otherwise the range takes in the return,
        // which joins the next line on.
        if (!CaretShownAtLineEnd(record, start)) to = LineEndOffset(record, record.lines.LineOfOffset(start));
      } else if (option) {
        to = NextWordEnd(record, start);
      } else if (start < length) {
        to = start + 1;
      }
      DeleteAndFinish(record, start, to);
      return;
    }
    // QTEKey lets just the four arrow codes, 28 to 31, reach this case.
    default:
      ArrowKey(record, code, modifiers);
  }
}

// Collects the first character and, in a batch, up to 14 waiting ones, and puts them in as a
// single edit with one redraw.
void Type(QTERecord& record, uint8_t first, uint16_t modifiers, bool batch) {
  bool smart = (record.flags & kQTESmartQuotes) && !(modifiers & kModCommand);
  if (smart) {
    // Takes the font the new text would get: the typing style if one is set or nothing stands
    // before the selection, otherwise the style of the character before it. Testing for offset 0
    // also keeps StyleAt from being asked for -1.
    int16_t font = record.hasInsertionStyle || record.selectionStart == 0
                       ? record.StyleForTyping().font
                       : record.styleRuns.StyleAt(record.selectionStart - 1).style.font;
    int16_t type = Events().FontType(font);
    smart = type == 2 || type == 3;
  }
  uint8_t typed[15];
  int32_t count = 0;
  bool atStart = record.selectionStart == 0;
  uint8_t before = atStart ? 0 : record.text.At(record.selectionStart - 1);
  uint8_t c = first;
  for (;;) {
    uint8_t put = smart ? SmartQuote(c, before, atStart && count == 0) : c;
    typed[count++] = put;
    // The converted character is remembered, not the typed one, so a straight double and then a
    // single quote typed at the start become 0xD2 and 0xD4.
    before = put;
    // The count is tested before the queue is asked, so a full buffer does not take a character
    // that could no longer be stored.
    if (!batch || count == 15 || !Events().TakeWaitingCharacter(&c)) break;
  }
  BeginChange(record);
  // Cleared after BeginChange, so that the old caret is hidden with the flag it was drawn with.
  if (std::find(typed, typed + count, kCharReturn) != typed + count) record.flags &= ~kQTECaretAtLineEnd;
  record.ReplaceSelection(typed, count, nullptr);
  EndChange(record);
}

// The unit of a click count at an offset.
void ClickUnit(QTERecord& record, int32_t count, int32_t offset, bool pastLineEnd, int32_t* a, int32_t* b) {
  // A count of 1 falls through the switch and leaves an empty unit at the offset.
  int32_t length = record.text.Length();
  *a = *b = offset;
  switch (count) {
    case 2:
      XIUFindWordEx(record.text.Bytes(), length, offset, 0, pastLineEnd ? 0 : 2, a, b);
      break;
    case 3: {
      // A click past the end of a wrapped line selects the line that was clicked, not the one that
      // starts at the same offset.
      int32_t line = LineShowing(record, offset, pastLineEnd);
      *a = record.lines.lines[line].start;
      *b = LineEndOffset(record, line);
      break;
    }
    case 4: {
      *a = ParagraphStart(record.text, offset);
      // The search goes on until it stops at a return or at the end of the text. The unit includes
      // the return: one at 6 gives an end of 7, and a last paragraph without one is held to the
      // text's length.
      int32_t next = record.text.FindBreak(offset, kCharReturn);
      while (next < length && record.text.At(next) != kCharReturn) next = record.text.FindBreak(next + 1, kCharReturn);
      *b = std::min(length, next + 1);
      break;
    }
    case 5:
      *a = 0;
      *b = length;
      break;
  }
}

}  // namespace

int32_t QTECALL QTEKey(int16_t character, uint16_t modifiers, int32_t batch, QTERecord* record) {
  if (!record) return 0;
  int32_t h = 0, v = 0;
  Events().GetMouse(&h, &v);
  // The cursor is hidden just while it lies over the view.
  if (v >= record->view.top && v < record->view.bottom && h >= record->view.left && h < record->view.right) {
    Events().ObscureCursor();
  }
  // The cast keeps characters above 127 positive, as 128 to 255, so they do not look like negative
  // codes.
  int32_t code = static_cast<uint8_t>(character);
  // Held for the whole key, so the brackets opened further down just count and the port's clip is
  // set once.
  ClipBracket clip(*record);
  if (code == kKeyBackspace || (code >= kKeyClear && code <= kKeyDown) || code == kKeyForwardDelete) {
    CommandKey(*record, code, modifiers);
  } else {
    Type(*record, static_cast<uint8_t>(code), modifiers, batch != 0);
  }
  return 0;
}

void QTECALL QTEClick(QTEPoint point, int32_t extend, QTERecord* record) {
  if (!record || !(record->flags & kQTEDrawingOn)) return;
  record->previousDestination = record->destination;
  const QTERect& view = record->view;
  bool inView = point.v >= view.top && point.v < view.bottom && point.h >= view.left && point.h < view.right;
  if ((record->flags & kQTEControlInUse) && !inView) {
    // The point is packed with v in the upper half and h in the lower. The unsigned cast keeps a
    // negative h out of the upper half: v 2 and h -1 give 0x0002FFFF.
    record->CallControl(3, (static_cast<int32_t>(point.v) << 16) | static_cast<uint16_t>(point.h));
    return;
  }
  XHit hit = HitTest(*record, point.h, point.v);
  uint32_t now = Events().TickCount();
  int32_t count = 1;
  // A repeated click needs the same text offset as well as a short enough interval. The count
  // stops at 5, so further quick clicks keep the whole text selected.
  if (hit.offset == record->lastClickOffset && record->clickCount > 0 &&
      now - static_cast<uint32_t>(record->lastClickTime) <= Events().DoubleClickTime()) {
    count = std::min(record->clickCount + 1, 5);
  }
  int32_t a, b;
  ClickUnit(*record, count, hit.offset, hit.pastLineEnd, &a, &b);
  // Read before the selection changes, since an extended click measures from the old anchor.
  int32_t anchor = (record->flags & kQTEAnchorIsEnd) ? record->selectionEnd : record->selectionStart;
  int32_t start = a, end = b;
  bool startMoves = false;
  // With the anchor at 10, a click at 5 gives 5 to 10 with the start moving, and a click at 14
  // gives 10 to 14.
  if (extend) {
    if (a < anchor) {
      start = a;
      end = anchor;
      startMoves = true;
    } else {
      start = anchor;
      end = b;
    }
  }
  record->lastClickOffset = hit.offset;
  record->lastClickTime = static_cast<int32_t>(now);
  record->clickCount = count;
  // Just a plain single click can leave the caret at the end of the upper line; units and extended
  // clicks drop the flag.
  bool atLineEnd = count == 1 && !extend && hit.pastLineEnd;
  bool changed = start != record->selectionStart || end != record->selectionEnd ||
                 atLineEnd != ((record->flags & kQTECaretAtLineEnd) != 0);
  ClipBracket clip(*record);
  if (changed) {
    HideSelection(*record);
    record->SetSelection(start, end);
    if (startMoves) record->flags |= kQTEAnchorIsEnd;
    if (atLineEnd) record->flags |= kQTECaretAtLineEnd; else record->flags &= ~kQTECaretAtLineEnd;
    ComputeSelectionShape(*record);
    ShowSelection(*record);
    if (count == 1) ScrollSelectionIntoView(*record);
  }

  // While the button stays down the selection follows the mouse by units.
  int32_t firstStart = extend ? anchor : a, firstEnd = extend ? anchor : b;
  // A caret is hidden while the mouse is followed and comes back after the loop.
  if (Events().StillDown() && record->selectionStart == record->selectionEnd) DrawCaret(*record, false);
  while (Events().StillDown()) {
    int32_t h = 0, v = 0;
    Events().GetMouse(&h, &v);
    // Called before the hit test, so that if the callback scrolls, the mouse is matched against
    // the text's new place.
    if (record->clickLoopProc) record->clickLoopProc();
    XHit at = HitTest(*record, h, v);
    int32_t ua, ub;
    ClickUnit(*record, count, at.offset, at.pastLineEnd, &ua, &ub);
    int32_t newStart = firstStart, newEnd = firstEnd;
    bool movesStart = false;
    // The first unit is widened by whole units: after a double click on a word from 10 to 15,
    // offset 3 in a word from 2 to 6 gives 2 to 15, and offset 22 in a word from 20 to 25 gives 10
    // to 25.
    if (at.offset < firstStart) {
      newStart = ua;
      movesStart = true;
    } else if (at.offset > firstEnd) {
      newEnd = ub;
    } else if (count == 1 && extend) {
      newStart = newEnd = at.offset;
    }
    // A mouse that stays within the same unit causes no redrawing.
    if (newStart != record->selectionStart || newEnd != record->selectionEnd) {
      HideSelection(*record);
      record->SetSelection(newStart, newEnd);
      if (movesStart) record->flags |= kQTEAnchorIsEnd;
      ComputeSelectionShape(*record);
      ShowSelection(*record);
    }
  }
  if (record->selectionStart == record->selectionEnd) {
    ShowSelection(*record);
    CallScrollProc(*record, false);
  }
}
