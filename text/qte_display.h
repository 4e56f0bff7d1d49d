// Putting a text record on its port: line boxes and positions in port
// coordinates, hit testing, the clip bracket, erasing, drawing lines run by
// run with the extended styles, the selection highlight and the carets,
// redrawing after an edit, scrolling and the automatic view. Everything
// draws only while the record's drawing flag is on and a drawing port is
// bound; the geometry works without one.
#pragma once
#include <cstdint>

#include "qte_record.h"

namespace qte {

XDrawingPort* Drawing();          // null: nothing is drawn
XEventSource& Events();           // a quiet source when none is bound
bool CanDraw(const QTERecord& record);

// While it lives, the record's drawing is turned onto the screen when the
// record is rotated by a quarter, half or three quarters of a turn.
class TurnScope {
 public:
  explicit TurnScope(const QTERecord& record);
  ~TurnScope();
  TurnScope(const TurnScope&) = delete;
  TurnScope& operator=(const TurnScope&) = delete;

 private:
  bool savedTurning_;
  XTurnedPort savedTurned_;
};

// The first clip bracket saves the port's clip and sets it to the view (a
// rotated record: to its bounds turned onto the screen, not intersected
// with the clip); nested ones only count. Drawing inside is turned.
class ClipBracket {
 public:
  explicit ClipBracket(QTERecord& record);
  ~ClipBracket();
  ClipBracket(const ClipBracket&) = delete;
  ClipBracket& operator=(const ClipBracket&) = delete;

 private:
  QTERecord& record_;
  TurnScope turn_;
  bool entered_ = false;
};

// A point on the screen (port coordinates) where the rotated record lays
// its text out upright; unchanged for a record drawn upright.
void UprightPoint(const QTERecord& record, int32_t* h, int32_t* v);

int32_t LineTop(const QTERecord& record, int32_t line);   // port coordinates
QTELongRect LineBox(const QTERecord& record, int32_t line);
// The port x of an offset on a line.
int32_t OffsetX(QTERecord& record, int32_t line, int32_t offset);
// The line that shows an offset: for an offset that ends one line and starts
// the next, the upper one when `upper`.
int32_t LineShowing(const QTERecord& record, int32_t offset, bool upper);
// Whether the offset ends a line (wrapped, no return) and starts the next.
bool EndsWrappedLine(const QTERecord& record, int32_t offset);

struct XHit {
  int32_t offset = 0;
  bool pastLineEnd = false;
};
XHit HitTest(QTERecord& record, int32_t h, int32_t v);

// Recomputes the caret rectangle and the highlight pieces of the selection.
void ComputeSelectionShape(QTERecord& record);
// The highlight region in port coordinates, cut to the view.
XRectList HighlightRegion(QTERecord& record);

void HideSelection(QTERecord& record);
void ShowSelection(QTERecord& record);
// A selection change with its drawing: pinning, flags, the shape, and with
// drawing on the old caret hidden and the new one shown, or only the
// difference of the highlights inverted.
void ChangeSelection(QTERecord& record, int32_t start, int32_t end);

void DrawCaret(QTERecord& record, bool show);
void DrawDragCaret(QTERecord& record, bool show);

void EraseArea(QTERecord& record, const QTELongRect& area);
void DrawFrame(QTERecord& record);
// Draws the lines first..last that fall in `area` (without erasing).
void DrawLines(QTERecord& record, int32_t first, int32_t last, const QTELongRect& area);
// Erases the view, draws the frame, every line and the selection.
void RedrawAll(QTERecord& record);
// Redraws what the last recalculation changed.
void RedrawChanged(QTERecord& record);

// Scrolls the text by (dh, dv) and redraws what was uncovered.
void ScrollBy(QTERecord& record, int32_t dh, int32_t dv);
// Brings the caret rectangle into the view (automatic view only); true when
// it scrolled.
bool ScrollSelectionIntoView(QTERecord& record);
// The scroll callback with the caret rectangle (full width: the bounds' width).
void CallScrollProc(QTERecord& record, bool fullWidth);

// Brackets an edit: Begin hides the selection; End recalculates nothing
// itself but redraws the changed lines, shows the new selection, scrolls it
// into view and runs the callbacks.
void BeginChange(QTERecord& record);
void EndChange(QTERecord& record);

}  // namespace qte
