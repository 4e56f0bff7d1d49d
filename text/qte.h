// The flat interface of the styled text engine. Every text the program edits
// or draws (field contents, text objects, measured layout text) is one
// QTERecord, reached only through these functions; the record is their last
// argument unless named otherwise. Errors posted by an operation are handed
// to the record's error callback at its end (1 bottom limit reached, 2 memory
// exhausted while inserting, 5 text longer than 64,000 bytes).
//
// The engine draws through the drawing port bound by QTESetDrawingPort,
// reads ticks, the mouse and waiting keys through the event source and
// exchanges styled text through the scrap port (drawing_port.h): the
// toolbox binds all three; without them nothing is drawn.
#pragma once
#include <cstdint>

#include "core/xcore.h"
#include "drawing_port.h"
#include "measuring_port.h"
#include "style_values.h"

#ifdef _WIN32
#define QTECALL __stdcall
#else
#define QTECALL
#endif

class QTERecord;

// 16-bit rectangle of the toolbox (top, left, bottom, right) and point.
struct QTERect {
  int16_t top, left, bottom, right;
};
struct QTEPoint {
  int16_t v, h;
};

// Record flags.
enum : uint32_t {
  kQTESelected = 0x0001,
  kQTEActive = 0x0002,
  kQTEDrawingOn = 0x0004,
  kQTECaretAtLineEnd = 0x0008,
  kQTEDragCaretAtLineEnd = 0x0010,
  kQTEAnchorIsEnd = 0x0020,
  kQTEMarginsOn = 0x0040,
  kQTEAutoView = 0x0080,
  kQTEStandardColours = 0x0100,
  kQTECaretShown = 0x0200,
  kQTEDragCaretShown = 0x0400,
  kQTEOutlineInactive = 0x0800,
  kQTESmartQuotes = 0x1000,
  kQTEControlInUse = 0x2000,
  kQTEDestinationGrew = 0x4000,
  kQTECalcAlways = 0x8000,
};

// Expand options.
enum : uint16_t { kQTENoWrap = 0x0001, kQTEGrowDown = 0x0002 };

// Posted error codes.
enum : int32_t { kQTEBottomLimit = 1, kQTEMemoryFull = 2, kQTETextTooLong = 5 };

using QTEErrorProc = int32_t(QTECALL*)(int32_t error);
using QTEBotLmtProc = int32_t(QTECALL*)(int32_t proposedBottom, int32_t* allow);
using QTEScrollProc = void(QTECALL*)(QTERect* lineBox);
using QTECntrlProc = void(QTECALL*)(int32_t code, int32_t maximum, int32_t value, int32_t point, int32_t state);
using QTEClickLoopProc = int32_t(QTECALL*)();
using QTEUpdateRulerProc = void(QTECALL*)();

// Binds the engine to the toolbox port that measures fonts (the toolbox's
// current port); null leaves every width 0.
void QTECALL QTESetMeasuringPort(XMeasuringPort* port);
void QTECALL QTESetDrawingPort(XDrawingPort* port);
void QTECALL QTESetEventSource(XEventSource* events);
void QTECALL QTESetScrapPort(XScrapPort* scrap);

// Lifecycle.
int32_t QTECALL QTEInit(int16_t patternList);
void QTECALL QTEShutdown();
QTERecord* QTECALL QTENew(const QTERect* destination, const QTERect* view, const QTETextStyle* style);
void QTECALL QTEDispose(QTERecord* record);
void QTECALL QTESetRecord(const QTERect* destination, const QTERect* view, int16_t maximumWidth, const char* text,
                          int32_t length, const QTETextStyle* style, int16_t alignment, int16_t spacing,
                          uint8_t unusedOption, int32_t rotation, int32_t autoView, XHandle styleScrap,
                          XHandle paraScrap, int16_t verticalAlignment, uint16_t expandOptions,
                          XScalingFunction scaling, void* scalingData, QTERecord* record);

// Editing basics.
int32_t QTECALL QTEReplace(const char* text, int32_t length, XHandle styleScrap, XHandle paraScrap,
                           QTERecord* record);
int32_t QTECALL QTEInsert(const char* text, int32_t length, XHandle styleScrap, int32_t replaceAll,
                          QTERecord* record);
int32_t QTECALL QTEDelete(int32_t all, QTERecord* record);
void QTECALL QTESetSelect(int32_t start, int32_t end, QTERecord* record);
// Keys (modifiers: 0x0100 command, 0x0200 shift, 0x0800 option) and clicks.
int32_t QTECALL QTEKey(int16_t character, uint16_t modifiers, int32_t batch, QTERecord* record);
void QTECALL QTEClick(QTEPoint point, int32_t extend, QTERecord* record);

// Drawing, highlighting, caret and scrolling.
void QTECALL QTEUpdate(QTERecord* record);
void QTECALL QTEDraw(const QTERect* rect, int32_t clip, QTERecord* record);
void QTECALL QTEActivate(QTERecord* record);
void QTECALL QTEDeactivate(int32_t outline, QTERecord* record);
void QTECALL QTEIdle(QTERecord* record);
void QTECALL QTESelView(QTERecord* record, int32_t fullWidth);
void QTECALL QTEPinScroll(int32_t horizontal, int32_t vertical, QTERecord* record);
int32_t QTECALL QTEIsPtInSelection(QTEPoint point, QTERecord* record);
// The selection's highlight (port coordinates, clipped to the view), owned
// by the record and good until its next call; null when no range is
// selected.
const XRectList* QTECALL QTEGetSelectionRgn(QTERecord* record);
void QTECALL CTBDrawStringPtr(const unsigned char* text, const QTERect* rect, int16_t alignment, int16_t lineHeight,
                              int16_t baselineOffset, const uint16_t* face, int16_t font, int32_t clip,
                              int32_t drawingState, int32_t passed);

// Clipboard and drag and drop of styled text.
int32_t QTECALL QTECopy(QTERecord* record);
int32_t QTECALL QTECut(QTERecord* record);
int32_t QTECALL QTEStylPaste(const QTETextStyle* style, int32_t withStyles, QTERecord* record);
void QTECALL QTEClearXStyle(XHandle styleScrap);
void QTECALL QTEDragEnter(QTEPoint point, QTERecord* record);
void QTECALL QTEDragWithin(QTEPoint point, QTERecord* record);
void QTECALL QTEDragLeave(QTERecord* record);
void QTECALL QTEDoShowDragCaret(QTERecord* record);
void QTECALL QTEDoHideDragCaret(QTERecord* record);
int32_t QTECALL QTEDoGetDragPosition(QTERecord* record);
int32_t QTECALL QTEDrop(const char* text, int32_t length, XHandle styleScrap, int32_t drawing, int32_t move,
                        QTERecord* record);
void QTECALL QTESetParaStyle(uint16_t mode, const XParaStyle* format, QTERecord* record);
void QTECALL QTESetJust(int16_t alignment, QTERecord* record);

// Geometry.
void QTECALL QTEGetDestRect(QTERect* out, QTERecord* record);
void QTECALL QTESetDestRect(const QTERect* rect, QTERecord* record);
void QTECALL QTEGetViewRect(QTERect* out, QTERecord* record);
void QTECALL QTESetViewRect(const QTERect* rect, QTERecord* record);
void QTECALL QTEGetDVRects(QTERect* destination, QTERect* view, QTERecord* record);
void QTECALL QTEGetBounds(QTERect* out, QTERecord* record);
void QTECALL QTEOffsetView(int32_t horizontal, int32_t vertical, QTERecord* record);
void QTECALL QTEAdjustForMargin(QTERect* rect, QTERecord* record);
void QTECALL QTESetInfo(int16_t patternCode, const uint16_t colour[3], const QTERect* margins, int32_t frameKind,
                        int32_t controlFlag, QTERecord* record);
void QTECALL QTESetBkColor(const uint16_t colour[3], QTERecord* record);
void QTECALL QTEGetBkColor(uint16_t colour[3], QTERecord* record);
void QTECALL QTESetVertJust(QTERecord* record, int16_t value);
int16_t QTECALL QTEGetVertJust(QTERecord* record);
uint16_t QTECALL QTESetExpandOpt(uint16_t options, QTERecord* record);

// Flags and small settings.
void QTECALL QTEAutoView(int32_t on, QTERecord* record);
void QTECALL QTESmartQuotes(int32_t on, QTERecord* record);
int32_t QTECALL QTESetCalcAlways(int32_t on, QTERecord* record);
void QTECALL QTESetEditDraw(int32_t on, QTERecord* record);
int32_t QTECALL QTEGetEditDraw(QTERecord* record);
void QTECALL QTESetStandardColor(int32_t on, QTERecord* record);
int32_t QTECALL QTEGetStandardColor(QTERecord* record);
// Runs drawn black or white by their colour's lightness (a monochrome device).
void QTECALL QTESetBlackAndWhite(int32_t on, QTERecord* record);
int32_t QTECALL QTEIsSelected(QTERecord* record);
XHandle QTECALL QTEGetText(QTERecord* record);
XHandle QTECALL QTEGetTextHandle(QTERecord* record);
int32_t QTECALL QTEGetTextLen(QTERecord* record);
int32_t QTECALL QTEHasData(QTERecord* record);
int32_t QTECALL QTENumLines(QTERecord* record);
int32_t QTECALL QTEGetSelStart(QTERecord* record);
int32_t QTECALL QTEGetSelEnd(QTERecord* record);
void QTECALL QTEGetSelRange(int32_t* start, int32_t* end, QTERecord* record);

// Callbacks.
void QTECALL QTESetErrorProc(QTEErrorProc proc, QTERecord* record);
QTEErrorProc QTECALL QTEGetErrorProc(QTERecord* record);
void QTECALL QTESetBotLmtProc(QTEBotLmtProc proc, QTERecord* record);
void QTECALL QTESetScrollProc(QTEScrollProc proc, QTERecord* record);
void QTECALL QTESetCntrlProc(QTECntrlProc proc, QTERecord* record);
void QTECALL QTESetClickProc(QTEClickLoopProc proc, int32_t remove, QTERecord* record);
int32_t QTECALL QTEClickProc();
void QTECALL QTESetUpdateRulerProc(QTEUpdateRulerProc proc, QTERecord* record);

// Styles and formats.
void QTECALL QTEGetStyle(int32_t offset, QTETextStyle* out, QTERecord* record);
int32_t QTECALL QTESetStyle(int16_t mode, const QTETextStyle* style, QTERecord* record);
int32_t QTECALL QTEContinuousStyle(int16_t* mode, QTETextStyle* style, QTERecord* record);
int32_t QTECALL QTEContinuousParaStyle(uint16_t* mask, XParaStyle* format, QTERecord* record);
int16_t QTECALL QTEGetJust(QTERecord* record);
int16_t QTECALL QTEGetSpacing(QTERecord* record);
int32_t QTECALL QTEHasCustomMargin(QTERecord* record);

// Layout and measuring.
void QTECALL QTECalText(QTERecord* record);
int32_t QTECALL QTEGetHeight(int32_t lastLine, int32_t firstLine, QTERecord* record, int32_t natural);
int32_t QTECALL QTEGetWidth(int32_t lastLine, int32_t firstLine, QTERecord* record);
int32_t QTECALL QTELineOffset(int32_t line, QTERecord* record);
int32_t QTECALL QTEDoesWordWrap(QTERecord* record);
int32_t QTECALL QTEGetBaseline(int32_t line, QTERecord* record);
void QTECALL QTERecalBounds(int32_t fitWidth, int32_t fitHeight, int32_t noWrap, int32_t grow, QTERecord* record);
void QTECALL QTESetPageSizeAndBreak(int32_t pageSize, int32_t initialBreak, QTERecord* record);
int32_t QTECALL QTEGetPageSize(QTERecord* record);
int32_t QTECALL QTEGetInitPageBreak(QTERecord* record);
void QTECALL QTEInitMetricCache();
int16_t QTECALL CTBCharWidth(int16_t character, const uint16_t* face);
int16_t QTECALL CTBStringWidth(const unsigned char* pascalString, const uint16_t* face);
int16_t QTECALL CTBTextWidth(const char* text, int16_t firstByte, int16_t byteCount, const uint16_t* face);
void QTECALL CTBGetFontInfo(const uint16_t* face, int16_t info[4]);
int16_t QTECALL XIUFontToCodeSet(int16_t font);

// Style values.
int32_t QTECALL QTEEqualParaStyle(const XParaStyle* a, const XParaStyle* b);
int16_t QTECALL QTEAddTab(const XTabSpec* spec, XTabStops* tabs);
void QTECALL QTERemoveTab(int16_t index, XTabStops* tabs);
int16_t QTECALL QTEReplaceTab(int16_t index, const XTabSpec* spec, XTabStops* tabs);
void QTECALL QTEZoomParaStyle(XScalingFunction function, void* data, XParaStyle* format);
int32_t QTECALL QTEIsDefaultParaStyle(const XParaStyle* format, int16_t alignment, int16_t spacingCode);
void QTECALL QTESwapParaStyle(XParaStyle* format);
XFixed QTECALL QTEGetSpacingInfo(int16_t which, int32_t convert, int16_t* unit, const XSubParaStyle* style);
void QTECALL QTESetSpacingInfo(XFixed value, int16_t which, int16_t unit, XSubParaStyle* style);
int32_t QTECALL QTEAdjustSpaceLeading(const XSubParaStyle* style, int32_t height);

// Scraps in handles.
int32_t QTECALL QTECopyData(QTERecord* record, int32_t start, int32_t end, XHandle textHandle, XHandle styleHandle,
                            XHandle paraHandle);
int32_t QTECALL QTESwapParaScrap(XHandle scrap, int32_t toMachine);
int32_t QTECALL QTEParaScrapFromParaStyle(XHandle scrap, const XParaStyle* format);
int32_t QTECALL QTEParaScrapToParaStyle(XHandle scrap, XParaStyle* format);

