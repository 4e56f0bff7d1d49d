// The text record behind the flat interface: text, style and paragraph runs,
// line table, selection, geometry, settings and callbacks of one text, and
// the operations the exports share (replace, insert, delete, recalculate and
// place, error delivery). Module state (the pattern list, the metric cache,
// the measuring port) is one per process.
#pragma once
#include <cstdint>
#include <vector>

#include "drawing_port.h"
#include "line_layout.h"
#include "qte.h"
#include "scraps.h"
#include "turned_port.h"

namespace qte {

// Process-wide state made by QTEInit.
struct Module {
  int16_t patternList = 0;
  XMetricCache* cache = nullptr;
  XMeasuringPort* port = nullptr;
  XDrawingPort* drawing = nullptr;
  // While a rotated record draws (TurnScope), drawing goes through this.
  XTurnedPort turned;
  bool turning = false;
  XEventSource* events = nullptr;
  XScrapPort* scrap = nullptr;
};
Module& TheModule();
XMetricCache& ModuleCache();
XMeasuringPort& ModulePort();

XTextStyle DefaultTextStyle();  // font 1, size 12, plain, black

}  // namespace qte

class QTERecord {
 public:
  QTERecord();
  virtual ~QTERecord();
  QTERecord(const QTERecord&) = delete;
  QTERecord& operator=(const QTERecord&) = delete;

  // ---- Operations shared by the exports ----
  XLayoutInput LayoutInput();
  // Replaces the whole text with its styles and formats (scrap bytes may be
  // null); returns the delivered error.
  int32_t Replace(const uint8_t* text, int32_t length, const std::vector<XStyleScrapElement>* styles,
                  const std::vector<XParaScrapEntry>* formats);
  int32_t Insert(const uint8_t* text, int32_t length, const std::vector<XStyleScrapElement>* styles);
  // Deletes the selection and inserts in its place; a result over the
  // length limit posts error 5 and changes nothing.
  int32_t ReplaceSelection(const uint8_t* text, int32_t length, const std::vector<XStyleScrapElement>* styles);
  int32_t DeleteRange(int32_t a, int32_t b);
  void RemoveRange(int32_t a, int32_t b);  // DeleteRange without delivering errors
  void SetSelection(int32_t start, int32_t end);
  // Recalculates after an edit (a, b in the text before it, d the change)
  // when recalculate-always is on, then places the lines.
  void Recalculate(int32_t a, int32_t b, int32_t d);
  void RecalculateAll();
  void Place();
  int32_t DeliverError();
  void CallControl(int32_t code, int32_t point);
  // What a scroll bar beside the view shows: the largest scroll position
  // (the destination's height beyond the view's, at least 0) and the
  // position (how far the destination's top lies above the view's). Inline:
  // the program's editors read it beside the engine's own control calls.
  void ScrollValues(int32_t* maximum, int32_t* value) const {
    const int32_t destinationHeight = destination.bottom - destination.top;
    const int32_t viewHeight = view.bottom - view.top;
    *maximum = destinationHeight > viewHeight ? destinationHeight - viewHeight : 0;
    if (destination.bottom >= view.bottom) {
      *value = view.top - destination.top > 0 ? view.top - destination.top : 0;
    } else if (*maximum > 0 || destination.top <= view.top) {
      *value = *maximum;
    } else {
      *maximum = *value = viewHeight;
    }
  }
  const XTextStyle& StyleForTyping() const;
  // The style runs over [a, b) as a style scrap with measured heights (the
  // insertion style when the text is empty), and the paragraph runs
  // touching [a, b) as paragraph scrap entries.
  std::vector<XStyleScrapElement> CopyStyleScrap(int32_t a, int32_t b) const;
  std::vector<XParaScrapEntry> CopyParaScrap(int32_t a, int32_t b) const;

  // ---- Fields, in the record's order ----
  uint32_t flags = kQTECalcAlways | kQTEDrawingOn;
  // Text drawn for a device that shows black and white only: each run in
  // the one of the two its colour is nearer (the standard colours flag
  // comes first).
  bool blackAndWhite = false;
  QTELongRect destination;
  QTERect view{};
  QTERect bounds{};
  QTELongRect previousDestination;
  QTERect previousBounds{};
  int32_t selectionStart = 0;
  int32_t selectionEnd = 0;
  QTELongRect caretRect;
  QTELongRect dragCaretRect;
  int32_t dropOffset = -1;
  QTELongRect highlightRects[3];
  void* highlightRegions[3] = {};
  uint32_t lastCaretBlink = 0;
  int32_t clickCount = 0;
  int32_t lastClickTime = 0;
  int32_t lastClickOffset = 0;
  uint16_t growthFlags = 0;
  uint16_t expandOptions = 0;
  int32_t frameKind = 0;
  int16_t verticalAlignment = 0;
  int16_t maximumWidth = 8000;
  int32_t rotation = 0;
  int32_t pageSize = 0;
  int32_t initialPageBreak = 0;
  int32_t firstRedrawLine = 0;
  int32_t lastRedrawLine = 0;
  int32_t redrawStartOffset = -1;
  int32_t clipNesting = 0;
  void* regions[4] = {};
  XTextBuffer text;
  XLineTable lines;
  XStyleRuns styleRuns;
  XParaRuns paraRuns;
  bool hasInsertionStyle = false;
  XTextStyle insertionStyle;
  uint16_t background[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  int32_t colourKind = 1;
  uint8_t backgroundPattern[8] = {};
  int32_t patternKind = 1;
  int32_t drawingContext = 0x10000;
  int32_t pendingError = 0;
  QTEErrorProc errorProc = nullptr;
  QTEBotLmtProc bottomLimitProc = nullptr;
  QTEScrollProc scrollProc = nullptr;
  QTECntrlProc controlProc = nullptr;
  QTEClickLoopProc clickLoopProc = nullptr;
  QTEUpdateRulerProc updateRulerProc = nullptr;
  // Set while recalculate-always is off and an edit left the lines behind
  // the text: the next recalculation rebuilds every line.
  bool linesStale = false;
  // What is on the screen: the highlight rectangles as last inverted or
  // outlined (port coordinates), the caret and drag caret as last drawn.
  XRectList highlightShown;
  // The highlight QTEGetSelectionRgn last gave out.
  XRectList selectionRegion;
  bool outlineShown = false;
  QTELongRect caretShownRect;
  QTELongRect dragCaretShownRect;
  // The text length before the last edit (a shorter text redraws down to
  // where it used to end).
  int32_t lengthBeforeEdit = 0;

 private:
  void GrowSideways();
  void ShiftInsideMaximumWidth();
};
