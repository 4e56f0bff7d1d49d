// Selection, scrolling, click tracking, keys, the Ctrl move and type-ahead of
// the list manager, over the list's cells and its surface.
#include "list_interaction.h"
#include <algorithm>
#include <cstring>
#include "intl/xintl.h"
#include "list_cells.h"
#include "list_scope.h"
#include "list_surface.h"

namespace {

// Turns clicks, keys and row numbers into changes of a list record and redraws what changed
// through the list's surface. Most selection changes go through LMSelectRow, while row exchanges
// write the selection themselves; scrolling goes through LMScrollRows. A click lives in one
// LMClickTracking object: the constructor settles what the click does, MoveTo walks the rows one
// by one through Step, and Release finishes a drag. LMKey collects letters in a typed buffer
// shared by the lists and hands it to LMTypeAhead.
LMListRecord& Rec(LMList list) { return **list; }
bool Stored(LMList list) { return (Rec(list).flags & kLMStoredRows) != 0; }
int32_t LastRow(LMList list) { return Rec(list).rowCount - 1; }
bool Locked(LMList list, int32_t row) { return LMGetCellFlag(list, row, kLMCodeLocked) != 0; }

// Does nothing without a surface, with drawing off or for a row out of view, so callers may ask
// for a redraw without checking first.
void Redraw(LMList list, int32_t row, LMDrawMode mode) {
  if (LMSurface* s = LMGetSurface(list); s && Rec(list).drawingEnabled && LMIsRowVisible(list, row))
    s->RedrawRow(row, mode);
}
void RefreshFocus(LMList list) {
  if (LMSurface* s = LMGetSurface(list); s && Rec(list).drawingEnabled) s->RefreshFocus();
}

// Also the longest pause between two typed letters that still belong to one search.
uint32_t gDoubleClickTicks = 30;
// Byte 0 holds the length and up to ten characters follow, hence eleven bytes.
unsigned char gTyped[11] = {0};
// The list the typed buffer was typed into: keys for another list start a
// new buffer, so a list made a moment after another was typed into (a dialog
// opened again) does not search for the old list's letters.
LMList gTypedList = nullptr;

}  // namespace

LMSurface* LMGetSurface(LMList list) { return list ? static_cast<LMSurface*>(Rec(list).port) : nullptr; }

int32_t LMTopRow(LMList list) {
  LMSurface* s = LMGetSurface(list);
  return s ? s->TopRow() : 0;
}

int32_t LMMaxTopRow(LMList list) {
  // With 20 rows and 8 visible the last top row is 12; with 5 rows the difference is negative and
  // becomes 0. Counting at least one visible row keeps the result within the rows of a filled
  // list.
  return std::max<int32_t>(Rec(list).rowCount - std::max<int16_t>(Rec(list).visibleRows, 1), 0);
}

bool LMIsRowVisible(LMList list, int32_t row) {
  if (!list) return false;
  LMSurface* s = LMGetSurface(list);
  if (!s) return row >= 0 && row < Rec(list).rowCount;
  if (!s->IsVisible()) return false;
  int32_t top = s->TopRow();
  return row >= top && row < top + Rec(list).visibleRows && row < Rec(list).rowCount;
}

void LMSelectRow(LMList list, int32_t row, bool select) {
  if (!list) return;
  ListScope scope(list);
  int32_t old = Rec(list).selection;
  // The selection is cleared before the old row is redrawn, so that a drawer reading the record no
  // longer finds that row selected. If nothing valid is to be selected, it stays -1.
  Rec(list).selection = -1;
  if (old >= 0) Redraw(list, old, kLMDrawFull);
  if (select && row >= 0 && row < Rec(list).rowCount) {
    Rec(list).selection = row;
    Redraw(list, row, kLMDrawFull);
  }
  // A focus row of -1 marks a handle drag in progress and must survive selection changes; Release
  // sets it again. Otherwise the focus follows the row, and deselecting with row -1 puts it on row
  // 0.
  if (Rec(list).focusRow != -1) Rec(list).focusRow = std::max<int32_t>(row, 0);
  RefreshFocus(list);
}

void LMScrollRows(LMList list, int32_t delta) {
  if (!list) return;
  ListScope scope(list);
  LMSurface* s = LMGetSurface(list);
  if (!s) return;
  int32_t top = s->TopRow();
  // The notifier gets the distance really scrolled: from top row 10 with a limit of 12, a delta of
  // 5 reports 2.
  int32_t target = std::clamp<int32_t>(top + delta, 0, LMMaxTopRow(list));
  if (target == top) return;
  s->SetTopRow(target);
  if (Rec(list).scrollNotifier) {
    LMList current = LMCurrentList();
    Rec(list).scrollNotifier(target - top);
    (void)current;
  }
}

void LMScrollToSelection(LMList list) {
  if (!list) return;
  ListScope scope(list);
  int32_t selection = Rec(list).selection;
  LMSurface* s = LMGetSurface(list);
  if (selection < 0 || !s) return;
  int32_t top = s->TopRow();
  int32_t visible = std::max<int16_t>(Rec(list).visibleRows, 1);
  // Scrolls just far enough. With top row 10 and 5 visible rows, selecting row 17 scrolls by 17 -
  // 14 = 3, which makes it the last visible row.
  if (selection < top) LMScrollRows(list, selection - top);
  else if (selection >= top + visible) LMScrollRows(list, selection - (top + visible - 1));
}

void LMSelectFirstEnabled(LMList list) {
  if (!list) return;
  ListScope scope(list);
  int32_t found = -1;
  for (int32_t r = 0; r < Rec(list).rowCount && found < 0; ++r)
    if (!((Rec(list).flags & kLMDimmable) && LMGetCellFlag(list, r, kLMCodeDimmed))) found = r;
  // When every row is dimmed, found is still -1 and the call clears the selection.
  LMSelectRow(list, found, found >= 0);
  LMScrollToSelection(list);
}

// Click tracking.

LMClickTracking::LMClickTracking(LMList list, const LMHit& hit, uint32_t ticks) : list_(list) {
  // Reset before the early return, so a click the list ignores does not leave the previous action
  // standing.
  LMLastAction = kLMActionNone;
  if (!list_ || Rec(list_).selectionBehaviour == 0) return;
  ListScope scope(list_);
  LMListRecord& r = Rec(list_);
  r.lastActionTime = ticks;
  bool rowHit = hit.row >= 0 && hit.row < r.rowCount;
  if (r.selection >= 0 && r.selection != hit.row && (rowHit || !(r.flags & kLMIconList)))
    LMSelectRow(list_, -1, false);
  // current_ stays -1 here, which makes later MoveTo calls return at once.
  if (!rowHit) return;
  origin_ = current_ = hit.row;
  bool stored = Stored(list_);
  checkHit_ = (r.flags & kLMCheckBoxes) && stored && hit.inCheckColumn &&
              !LMGetCellFlag(list_, hit.row, kLMCodeCheckDisabled) &&
              (!hit.inCheckBox || (r.checkClickBehaviour & 0x4));
  // The check column goes first: a click taken as a check hit cannot also start a handle drag.
  handleDrag_ = !checkHit_ && (r.flags & kLMHandles) && stored && hit.inHandleColumn && !Locked(list_, hit.row);
  if (checkHit_) {
    LMCycleCheckState(list_, hit.row);
    // Remembers the state the first row arrived at. Rows crossed later are set to this same state
    // instead of being cycled one by one.
    paintedState_ = LMGetCellFlag(list_, hit.row, kLMCodeCheckState);
    r.changedByUser = 1;
    Redraw(list_, hit.row, kLMDrawLeading);
  }
  selects_ = (r.selectionBehaviour & 0x1) && !(checkHit_ && !(r.checkClickBehaviour & 0x1)) &&
             !(handleDrag_ && !(r.handleClickBehaviour & 0x1));
  if (selects_ && r.selection != hit.row) LMSelectRow(list_, hit.row, true);
  LMLastAction = handleDrag_ ? kLMActionMove : checkHit_ ? kLMActionCheck : kLMActionClick;
  if (handleDrag_) {
    // Must come after the selection above, which would otherwise move the focus row.
    Rec(list_).focusRow = -1;
    RefreshFocus(list_);
  }
}

void LMClickTracking::Step(int32_t next) {
  LMListRecord& r = Rec(list_);
  if (handleDrag_) {
    if (Locked(list_, next)) return;
    // Without the flag, neighbours change places at every step: dragging A from A B C D to row 2
    // gives B C A D. With it only current_ moves, and Release exchanges the two end rows, giving C
    // B A D.
    if (!(r.flags & kLMDragExchanges)) {
      LMExchangeCells(list_, current_, next);
      if (r.selection == current_) r.selection = next;
      r.changedByUser = 1;
      Redraw(list_, current_, kLMDrawFull);
    }
    current_ = next;
    Redraw(list_, next, kLMDrawFull);
    return;
  }
  current_ = next;
  if (checkHit_) {
    if (LMSetCellFlag(list_, next, kLMCodeCheckState, paintedState_)) r.changedByUser = 1;
    Redraw(list_, next, kLMDrawLeading);
  } else if (selects_) {
    LMSelectRow(list_, next, true);
  }
}

void LMClickTracking::MoveTo(int32_t row, bool inRowArea) {
  if (!list_ || current_ < 0) return;
  ListScope scope(list_);
  LMListRecord& r = Rec(list_);
  if (!handleDrag_ && !checkHit_ && !(r.flags & kLMIconList) && selects_) {
    if (!inRowArea) {
      // Passing current_ rather than -1 clears the selection but keeps the focus on the row the
      // pointer left.
      if (!outside_) LMSelectRow(list_, current_, false);
      outside_ = true;
      return;
    }
    if (outside_) {
      outside_ = false;
      LMSelectRow(list_, current_, true);
    }
  }
  row = std::clamp<int32_t>(row, 0, LastRow(list_));
  // A fast pointer may jump several rows between calls. Going from row 2 to row 5 handles 3, 4 and
  // 5 in turn, so no row is left unpainted and drag exchanges stay between neighbours.
  while (current_ != row) {
    int32_t before = current_;
    Step(current_ + (row > current_ ? 1 : -1));
    if (current_ == before) break;  // a locked row stops a handle drag
  }
}

void LMClickTracking::Release() {
  if (!list_) return;
  ListScope scope(list_);
  LMListRecord& r = Rec(list_);
  if (handleDrag_ && current_ >= 0) {
    if ((r.flags & kLMDragExchanges) && current_ != origin_) {
      LMExchangeCells(list_, origin_, current_);
      if (r.selection == origin_) r.selection = current_;
      r.changedByUser = 1;
    }
    Redraw(list_, origin_, kLMDrawFull);
    Redraw(list_, current_, kLMDrawFull);
    r.focusRow = current_;
    RefreshFocus(list_);
  }
  // Checked only at the end, so the selection can pass over such rows while the button is down.
  if (r.selection >= 0 && !LMIsRowHighlightable(list_, r.selection)) LMSelectRow(list_, -1, false);
}

// Keys.

void LMSetDoubleClickTicks(uint32_t ticks) { gDoubleClickTicks = ticks; }
const unsigned char* LMTypedBuffer() { return gTyped; }
void LMForgetTypingInto(LMList list) {
  // The letters stay in the buffer; the next LMKey sees a different list and resets the length.
  if (list == gTypedList) gTypedList = nullptr;
}

namespace {

void SelectAndShow(LMList list, int32_t row) {
  LMSelectRow(list, row, true);
  LMScrollToSelection(list);
}

void MoveSelection(LMList list, int direction) {
  LMListRecord& r = Rec(list);
  if (r.selection < 0) {
    SelectAndShow(list, std::clamp<int32_t>(r.focusRow, 0, LastRow(list)));
    return;
  }
  // Brings the selection back into view even when it is already at the end and cannot move.
  LMScrollToSelection(list);
  int32_t next = r.selection + direction;
  if (next < 0 || next > LastRow(list)) return;
  SelectAndShow(list, next);
}

}  // namespace

void LMKey(LMList list, const LMKeyEvent& event) {
  if (!list || (event.modifiers & kLMCommandModifier) || Rec(list).rowCount == 0) return;
  ListScope scope(list);
  LMListRecord& r = Rec(list);
  int32_t visible = std::max<int16_t>(r.visibleRows, 1);
  switch (event.keyCode) {
    case kLMKeyHome: SelectAndShow(list, 0); return;
    case kLMKeyEnd: SelectAndShow(list, LastRow(list)); return;
    // Pages count from the focus row, so they also work without a selection.
    case kLMKeyPageUp: SelectAndShow(list, std::max<int32_t>(r.focusRow - visible, 0)); return;
    case kLMKeyPageDown: SelectAndShow(list, std::min<int32_t>(r.focusRow + visible, LastRow(list))); return;
    default: break;
  }
  uint8_t c = event.charCode;
  if (c == 28 || c == 30) return MoveSelection(list, -1);
  if (c == 29 || c == 31) return MoveSelection(list, 1);
  // In lists that fail this test a space falls through and is typed into the search like a letter.
  if (c == 32 && (r.flags & kLMCheckBoxes) && Stored(list) && (r.checkClickBehaviour & 0x4)) {
    if (r.selection < 0) {
      SelectAndShow(list, std::clamp<int32_t>(r.focusRow, 0, LastRow(list)));
      return;
    }
    if (LMCycleCheckState(list, r.selection)) {
      r.changedByUser = 1;
      Redraw(list, r.selection, kLMDrawLeading);
      LMLastAction = kLMActionCheck;
    }
    return;
  }
  if (c < 32) return;
  // The subtraction is unsigned, so it stays right when the tick counter wraps. With a limit of
  // 30, after a key at tick 100 one at 130 joins the buffer and one at 131 starts a new one. A
  // click also sets lastActionTime.
  if (list != gTypedList || event.when - r.lastActionTime > gDoubleClickTicks) gTyped[0] = 0;
  gTypedList = list;
  // Characters past the tenth are dropped, but they still renew the time and repeat the search.
  if (gTyped[0] < 10) gTyped[++gTyped[0]] = c;
  Rec(list).lastActionTime = event.when;
  int32_t found;
  LMTypeAhead(list, nullptr, &found);
}

bool LMCanMoveRowByKeys(LMList list) {
  if (!list) return false;
  LMListRecord& r = Rec(list);
  return (r.flags & kLMHandles) && Stored(list) && r.rowCount > 1 && r.selection >= 0 &&
         !Locked(list, r.selection);
}

bool LMMoveSelectedRow(LMList list, int direction) {
  if (!LMCanMoveRowByKeys(list)) return false;
  ListScope scope(list);
  LMListRecord& r = Rec(list);
  int32_t from = r.selection;
  int32_t to = from + direction;
  if (to < 0 || to > LastRow(list) || Locked(list, to)) return false;
  LMExchangeCells(list, from, to);
  Rec(list).selection = to;
  Rec(list).focusRow = to;
  Rec(list).changedByUser = 1;
  LMLastAction = kLMActionMove;
  // Needs the new selection, and comes before the redraws because they test visibility against the
  // new top row.
  LMScrollToSelection(list);
  Redraw(list, from, kLMDrawFull);
  Redraw(list, to, kLMDrawFull);
  RefreshFocus(list);
  return true;
}

// Type-ahead.

namespace {

void RowSearchText(LMList list, int32_t row, unsigned char* text) {
  LMGetShownRowText(list, row, text);
  if (text[0] >= 2 && text[1] == ':' && text[2] == ':') {
    // Drops a leading "::" so that "::Mango" is searched as "Mango". The ranges overlap, which
    // memmove allows.
    std::memmove(text + 1, text + 3, text[0] - 2);
    text[0] = static_cast<unsigned char>(text[0] - 2);
  }
}

bool BeginsWith(const unsigned char* rowText, const unsigned char* search) {
  return rowText[0] >= search[0] && XIUMagIDString(rowText + 1, search + 1, search[0], search[0]) == 0;
}

}  // namespace

bool LMTypeAhead(LMList list, const unsigned char* given, int32_t* row) {
  if (row) *row = -1;
  if (!list) return false;
  ListScope scope(list);
  LMListRecord& r = Rec(list);
  unsigned char search[256];
  const unsigned char* source = given ? given : gTyped;
  // Works on a copy, because the mapping below changes the bytes in place and the typed buffer
  // must keep its own.
  search[0] = static_cast<unsigned char>(std::min<int>(source[0], 250));
  std::memcpy(search + 1, source + 1, search[0]);
  XMapText(search + 1, search[0], kXMapWinToMac, kXCharTabRoman);
  if (search[0] == 0 || r.rowCount == 0) return false;
  int32_t found = -1;
  unsigned char text[256];
  if (r.sorted && !given) {
    int32_t low = 0, high = LastRow(list), compared = 0;
    int order = 0;
    while (low <= high && found < 0) {
      compared = (low + high) / 2;
      RowSearchText(list, compared, text);
      order = XIUMagString(search + 1, text + 1, search[0], text[0]);
      if (order == 0) found = compared;
      else if (order < 0) high = compared - 1;
      else low = compared + 1;
    }
    // Without an exact match the search settles on the row where the text would be inserted. In
    // Apple, Mango, Pear, typing "n" compares with Mango, then Pear, and selects Pear; text after
    // the last row selects the last row.
    if (found < 0) found = order < 0 ? compared : std::min<int32_t>(compared + 1, LastRow(list));
  } else {
    // A single letter starts one row past the selection, so typing it again after a pause moves on
    // to the next match. Longer text starts at the selection, which may still match.
    int32_t start = r.selection >= 0 ? r.selection + (search[0] == 1 ? 1 : 0) : 0;
    for (int32_t i = 0; i < r.rowCount && found < 0; ++i) {
      int32_t candidate = (start + i) % r.rowCount;
      RowSearchText(list, candidate, text);
      // Text given by the caller must equal the whole row text, while typed letters need only
      // match its beginning.
      bool match = given ? XIUMagString(text + 1, search + 1, text[0], search[0]) == 0 : BeginsWith(text, search);
      if (match) found = candidate;
    }
  }
  if (found < 0) return false;
  SelectAndShow(list, found);
  if (row) *row = found;
  return true;
}
