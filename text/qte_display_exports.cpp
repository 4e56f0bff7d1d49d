// The flat interface of drawing: update events, drawing into a rectangle,
// activation, the blinking caret, the selection with its highlight,
// scrolling, and drawing one string in a rectangle.
#include <algorithm>
#include <vector>

#include "qte_display.h"

using namespace qte;

// Hands a host the display routines behind plain calls, after it has set a drawing port and an
// event source for the module. The calls that take a record leave early when it is null, and the
// two that redraw lines also ask CanDraw. Drawing is set up with a turn and a clip bracket first,
// and the control callback runs once that bracket has closed. The selection calls recompute the
// shape before they read or show the highlight, because the region is built from it.
void QTECALL QTESetDrawingPort(XDrawingPort* port) { TheModule().drawing = port; }
void QTECALL QTESetEventSource(XEventSource* events) { TheModule().events = events; }

void QTECALL QTEUpdate(QTERecord* record) {
  if (!record || !CanDraw(*record)) return;
  TurnScope turn(*record);  // the visible box in the record's upright coordinates
  if (record->selectionStart != record->selectionEnd) record->highlightShown.clear();  // the redraw includes it
  // The erase below may wipe the caret, so it is counted as hidden beforehand and ShowSelection
  // starts from that state.
  record->flags &= ~kQTECaretShown;
  QTELongRect bounds{record->bounds.top, record->bounds.left, record->bounds.bottom, record->bounds.right};
  QTELongRect area = IntersectRects(Drawing()->VisibleBox(), bounds);
  // With nothing visible inside the bounds the call ends here, and the control callback is not run
  // either.
  if (area.IsEmpty()) return;
  {
    // Only the area is redrawn: the highlight and caret outside it stay as shown.
    ClipBracket clip(*record);
    // This second clip sits inside the bracket's own, so it has to be restored before the bracket
    // closes.
    Drawing()->SaveClip(area, true);
    // The order matters: the background goes down first, then the frame and the text, and the
    // selection last, over the finished lines.
    EraseArea(*record, area);
    DrawFrame(*record);
    DrawLines(*record, 0, record->lines.LineCount() - 1, area);
    ComputeSelectionShape(*record);
    ShowSelection(*record);
    Drawing()->RestoreClip();
  }
  record->CallControl(2, 0);
}

// A null rectangle stands for the whole view. In contrast to QTEUpdate this neither erases nor
// touches the selection, and with clip zero the port's current clip stays in force.
void QTECALL QTEDraw(const QTERect* rect, int32_t clip, QTERecord* record) {
  if (!record || !CanDraw(*record)) return;
  QTERect r = rect ? *rect : record->view;
  QTELongRect area{r.top, r.left, r.bottom, r.right};
  TurnScope turn(*record);
  if (clip) {
    ClipBracket bracket(*record);
    DrawLines(*record, 0, record->lines.LineCount() - 1, area);
  } else {
    DrawLines(*record, 0, record->lines.LineCount() - 1, area);
  }
  record->CallControl(2, 0);
}

namespace {

// Hides the selection while the flags still describe how it was drawn, then switches them and
// shows it in its new form.
void SetActive(QTERecord* record, bool active, bool outline) {
  HideSelection(*record);
  if (active) record->flags |= kQTEActive; else record->flags &= ~kQTEActive;
  if (outline) record->flags |= kQTEOutlineInactive; else record->flags &= ~kQTEOutlineInactive;
  ComputeSelectionShape(*record);
  ShowSelection(*record);
  record->CallControl(2, 0);
}

}  // namespace

void QTECALL QTEActivate(QTERecord* record) {
  if (record && !(record->flags & kQTEActive)) SetActive(record, true, false);
}

// An inactive record is handled again just when its outline has to go: outline shown and 0 passed
// runs SetActive, while no outline shown and 1 passed does nothing.
void QTECALL QTEDeactivate(int32_t outline, QTERecord* record) {
  if (!record) return;
  bool outlineShown = (record->flags & kQTEOutlineInactive) != 0;
  if ((record->flags & kQTEActive) || (outlineShown && !outline)) SetActive(record, false, outline != 0);
}

void QTECALL QTEIdle(QTERecord* record) {
  if (!record || !(record->flags & kQTEActive) || record->selectionStart != record->selectionEnd) return;
  uint32_t now = Events().TickCount();
  // The unsigned difference stays right when the tick counter wraps: now 5 and last blink
  // 0xFFFFFFFB give 10.
  if (now - record->lastCaretBlink < Events().CaretTime()) return;
  DrawCaret(*record, !(record->flags & kQTECaretShown));
  record->lastCaretBlink = now;
}

void QTECALL QTESetSelect(int32_t start, int32_t end, QTERecord* record) {
  if (record) ChangeSelection(*record, start, end);
}

void QTECALL QTESelView(QTERecord* record, int32_t fullWidth) {
  if (!record) return;
  ClipBracket clip(*record);
  ScrollSelectionIntoView(*record);
  CallScrollProc(*record, fullWidth != 0);
}

void QTECALL QTEPinScroll(int32_t horizontal, int32_t vertical, QTERecord* record) {
  if (!record) return;
  const QTELongRect& d = record->destination;
  const QTERect& v = record->view;
  // Limits a scroll to the text that is hidden on that side. With the far edge at 500, the view's
  // at 300 and a distance of -250, the result is max(-250, -200) = -200; with the near edge
  // already inside the view, a positive distance gives 0.
  auto pin = [](int32_t distance, int32_t nearEdge, int32_t farEdge, int32_t viewNear, int32_t viewFar) {
    if (distance < 0) return farEdge <= viewFar ? 0 : std::max(distance, viewFar - farEdge);
    if (distance > 0) return nearEdge >= viewNear ? 0 : std::min(distance, viewNear - nearEdge);
    return 0;
  };
  int32_t dv = pin(vertical, d.top, d.bottom, v.top, v.bottom);
  int32_t dh = pin(horizontal, d.left, d.right, v.left, v.right);
  if (dh == 0 && dv == 0) return;
  {
    ClipBracket clip(*record);
    ScrollBy(*record, dh, dv);
  }
  record->CallControl(4, 0);
}

// The highlight is cut to the view, so a point on selected text that is scrolled out of sight
// gives 0. Right and bottom edges do not count as inside.
int32_t QTECALL QTEIsPtInSelection(QTEPoint point, QTERecord* record) {
  int32_t h = point.h, v = point.v;
  if (!record || record->selectionStart == record->selectionEnd) return 0;
  UprightPoint(*record, &h, &v);
  ComputeSelectionShape(*record);
  for (const QTELongRect& r : HighlightRegion(*record)) {
    if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) return 1;
  }
  return 0;
}

// The list belongs to the record and is overwritten by the next call, so the caller must not free
// it or keep it. A mere caret gives null.
const XRectList* QTECALL QTEGetSelectionRgn(QTERecord* record) {
  if (!record || record->selectionStart == record->selectionEnd) return nullptr;
  ComputeSelectionShape(*record);
  record->selectionRegion = HighlightRegion(*record);
  return &record->selectionRegion;
}

void QTECALL CTBDrawStringPtr(const unsigned char* text, const QTERect* rect, int16_t alignment, int16_t lineHeight,
                              int16_t baselineOffset, const uint16_t* face, int16_t font, int32_t clip,
                              int32_t /*drawingState*/, int32_t /*passed*/) {
  XDrawingPort* port = Drawing();
  if (!port || !text || !rect || !face) return;
  (void)lineHeight;
  // The first byte is the length, at most 255, so the 256 bytes of the copy below hold any string
  // with its length byte.
  int32_t count = text[0];
  // Underlines would run under trailing blanks and returns: those stay undrawn.
  if (*face & (kFaceUnderline | kFaceWordUnderline | kFaceDoubleUnderline)) {
    while (count > 0 && (text[count] == kCharBlank || text[count] == kCharReturn)) --count;
  }
  unsigned char trimmed[256];
  trimmed[0] = static_cast<unsigned char>(count);
  std::copy(text + 1, text + 1 + count, trimmed + 1);
  // Measured after trimming, so that dropped blanks do not shift right-aligned or centred text.
  int32_t width = CTBStringWidth(trimmed, face);
  int32_t x = rect->left;
  // Justified text is placed like left-aligned text, and any other value centres: a box from 10 to
  // 110 and a width of 40 give 60 - 20 = 40.
  if (alignment == kAlignRight) x = rect->right - width;
  else if (alignment != kAlignLeft && alignment != kAlignJustify) x = (rect->left + rect->right) / 2 - width / 2;
  // From the port's current font just the size is used; the font drawn is the one passed in.
  int16_t size = 12, currentFont = 0;
  ModulePort().CurrentFont(&currentFont, &size);
  const uint16_t black[3] = {0, 0, 0};
  QTELongRect box{rect->top, rect->left, rect->bottom, rect->right};
  if (clip) port->SaveClip(box, true);
  port->DrawText(x, rect->top + baselineOffset, trimmed + 1, count, font, static_cast<uint8_t>(*face >> 8), size, black);
  if (clip) port->RestoreClip();
}
