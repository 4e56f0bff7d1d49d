// The flat interface over QTERecord: lifecycle and set-up, editing basics,
// geometry, settings, callbacks, style and format queries, and layout.
#include <algorithm>
#include <cstring>
#include <new>

#include "qte_display.h"
#include "qte_record.h"

namespace {

// Carries calls from a host over to the record's fields and methods, converting on the way:
// rectangles are widened coming in and clamped going out, and scrap handles are parsed into lists.
// QTEInit makes the module's metric cache, QTENew builds a record with its first line layout, and
// QTESetRecord sets up an existing one. Replace, insert and delete run between BeginChange and
// EndChange, so the display follows them. The small getters and setters use the record unchecked
// and therefore need a live one.
QTELongRect Widen(const QTERect& r) {
  QTELongRect wide;
  wide.top = r.top;
  wide.left = r.left;
  wide.bottom = r.bottom;
  wide.right = r.right;
  return wide;
}

// Values beyond the 16-bit range are held at the limit and do not wrap: 40000 becomes 32767, not
// -25536.
int16_t Narrow(int32_t value) { return static_cast<int16_t>(std::max(-32767, std::min(32767, value))); }

QTERect NarrowRect(const QTELongRect& r) { return QTERect{Narrow(r.top), Narrow(r.left), Narrow(r.bottom), Narrow(r.right)}; }

// The bytes of a handle, or nothing for a null handle.
bool HandleBytes(XHandle handle, const uint8_t** bytes, size_t* size) {
  // Both levels are tested, since a handle can be valid while its block is gone. The bytes handed
  // back lie in the block itself, so they hold just until the handle is resized or disposed of.
  if (handle == nullptr || *handle == nullptr) return false;
  *bytes = reinterpret_cast<const uint8_t*>(*handle);
  *size = static_cast<size_t>(std::max<XSize>(0, XGetHandleSize(handle)));
  return true;
}

// True guarantees at least one element. A null handle, an unreadable scrap and an empty one all
// give false, which callers treat as no scrap given.
bool ReadStyleHandle(XHandle handle, std::vector<XStyleScrapElement>* out) {
  const uint8_t* bytes;
  size_t size;
  return HandleBytes(handle, &bytes, &size) && ReadStyleScrap(bytes, size, out) && !out->empty();
}

bool ReadParaHandle(XHandle handle, std::vector<XParaScrapEntry>* out) {
  const uint8_t* bytes;
  size_t size;
  return HandleBytes(handle, &bytes, &size) && ReadParaScrap(bytes, size, out) && !out->empty();
}

// Clears, in the caller's scrap, the margins of every format that leaves no
// room in the destination.
void ClearScrapOverlap(XHandle handle, int32_t left, int32_t right) {
  std::vector<XParaScrapEntry> entries;
  // A scrap that cannot be read is left as it was.
  if (!ReadParaHandle(handle, &entries)) return;
  for (XParaScrapEntry& entry : entries) entry.format.sub.ClearOverlap(left, right);
  std::vector<uint8_t> bytes = WriteParaScrap(entries);
  // The handle is not resized, so the copy is held to its present size and cannot run past the
  // block.
  size_t size = std::min(bytes.size(), static_cast<size_t>(XGetHandleSize(handle)));
  std::memcpy(*handle, bytes.data(), size);
}

// Sorts a colour into 1 for white, 2 for black and 3 for the rest. The match is exact: a single
// component of 0xFFFE already gives 3.
int32_t ColourKind(const uint16_t colour[3]) {
  if (colour[0] == 0xFFFF && colour[1] == 0xFFFF && colour[2] == 0xFFFF) return 1;
  if (colour[0] == 0 && colour[1] == 0 && colour[2] == 0) return 2;
  return 3;
}

void SetFlag(QTERecord* record, uint32_t flag, int32_t on) {
  if (on) record->flags |= flag; else record->flags &= ~flag;
}

}  // namespace

// ---- Lifecycle and set-up ----

void QTECALL QTESetMeasuringPort(XMeasuringPort* port) {
  qte::TheModule().port = port;
  // Cached metrics were measured through the earlier port and would be wrong for the new one.
  if (qte::TheModule().cache) qte::TheModule().cache->Empty();
}

// Can be called again: the pattern list is replaced while an existing cache is kept. Zero means
// that the cache could not be allocated.
int32_t QTECALL QTEInit(int16_t patternList) {
  qte::Module& module = qte::TheModule();
  module.patternList = patternList;
  if (module.cache == nullptr) module.cache = new (std::nothrow) XMetricCache();
  return module.cache != nullptr;
}

void QTECALL QTEShutdown() {
  delete qte::TheModule().cache;
  // Cleared so that a second shutdown deletes nothing and a later QTEInit makes a new cache.
  qte::TheModule().cache = nullptr;
}

// The caller owns the record and gives it back through QTEDispose. A null result means a missing
// rectangle, failed allocation or text storage that is not usable.
QTERecord* QTECALL QTENew(const QTERect* destination, const QTERect* view, const QTETextStyle* style) {
  QTERecord* record = new (std::nothrow) QTERecord();
  if (record == nullptr) return nullptr;
  if (!record->text.IsUsable() || destination == nullptr || view == nullptr) {
    delete record;
    return nullptr;
  }
  record->destination = record->previousDestination = Widen(*destination);
  record->view = record->bounds = record->previousBounds = *view;
  record->insertionStyle = style ? XTextStyle::FromRecord(*style) : qte::DefaultTextStyle();
  // An empty text has no character to take a style from, so the starting style is kept for the
  // first typing.
  record->hasInsertionStyle = true;
  record->styleRuns.Reset(record->insertionStyle, 0);
  // Lays out the empty text at once, so that the line table matches it before the first query or
  // edit.
  RecalculateAllLines(record->LayoutInput(), &record->lines);
  return record;
}

void QTECALL QTEDispose(QTERecord* record) { delete record; }

// Sets up an existing record in a fixed order: styles and formats, rectangles, settings, module
// spacing and then the text, which is laid out with all of these in place.
void QTECALL QTESetRecord(const QTERect* destinationIn, const QTERect* viewIn, int16_t maximumWidth, const char* text,
                          int32_t length, const QTETextStyle* style, int16_t alignment, int16_t spacing,
                          uint8_t /*unusedOption*/, int32_t rotation, int32_t autoView, XHandle styleScrap,
                          XHandle paraScrap, int16_t verticalAlignment, uint16_t expandOptions,
                          XScalingFunction scaling, void* scalingData, QTERecord* record) {
  if (record == nullptr || destinationIn == nullptr || viewIn == nullptr) return;
  std::vector<XStyleScrapElement> styles;
  // The scrap comes first, then the single style passed in, then the default, so the list has at
  // least one element.
  if (!ReadStyleHandle(styleScrap, &styles)) {
    XStyleScrapElement element;
    element.style = style ? XTextStyle::FromRecord(*style) : qte::DefaultTextStyle();
    styles.assign(1, element);
  }
  std::vector<XParaScrapEntry> formats;
  bool haveFormats = ReadParaHandle(paraScrap, &formats);
  if (!haveFormats) {
    XParaScrapEntry entry;
    entry.format.sub.alignment = alignment;
    // Spacing 0 means single and 1 means double; any other value leaves the entry's own default.
    if (spacing == 0) entry.format.sub.lineSpacing = qte::kFixedOne;
    if (spacing == 1) entry.format.sub.lineSpacing = 2 * qte::kFixedOne;
    formats.assign(1, entry);
  }

  const QTERect& d = *destinationIn;
  const QTERect& v = *viewIn;
  // Brought into 0 to 1799 so that opposite turns share one case: -900 and 2700 both give 900, and
  // 1800 gives 0. Adding 1800 is needed because the remainder of a negative number is negative.
  int32_t turn = ((rotation % 1800) + 1800) % 1800;
  if (turn == 900) {
    record->destination.top = d.top;
    record->destination.left = d.left;
    // For a quarter turn width and height change places around the same top left corner: a
    // destination 100 wide and 40 high is laid out 40 wide and 100 high.
    record->destination.right = d.left + (d.bottom - d.top);
    record->previousDestination.top = d.top;
    record->previousDestination.left = d.left;
    record->previousDestination.bottom = d.top + (d.right - d.left);
    record->previousDestination.right = d.left + (d.bottom - d.top);
    QTERect turned{v.top, v.left, Narrow(v.top + (v.right - v.left)), Narrow(v.left + (v.bottom - v.top))};
    record->view = record->bounds = record->previousBounds = turned;
  } else {
    record->destination.top = d.top;
    record->destination.left = d.left;
    record->destination.right = d.right;
    record->previousDestination = Widen(d);
    record->view = record->bounds = record->previousBounds = v;
  }
  // The destination starts with no height, while previousDestination keeps the full box.
  record->destination.bottom = record->destination.top;

  record->verticalAlignment = verticalAlignment;
  record->expandOptions = expandOptions;
  record->rotation = rotation;
  record->maximumWidth = maximumWidth;
  // Drops what belonged to the earlier display, so that no caret or margin state carries over.
  record->flags &= ~(kQTECaretAtLineEnd | kQTEMarginsOn | kQTECaretShown | kQTEDragCaretShown);
  SetFlag(record, kQTEAutoView, autoView);
  record->growthFlags = 0;
  record->frameKind = 0;

  XFixed tabInterval = 36 * qte::kFixedOne, lineUnit = 16 * qte::kFixedOne;
  // Without both the function and its data the unscaled values stay. The two constants are the
  // same 36 and 16 in 16.16 fixed point.
  if (scaling && scalingData) {
    tabInterval = scaling(scalingData, 0x240000);
    lineUnit = scaling(scalingData, 0x100000);
  }
  // This call takes no record, so the spacing is not tied to this one.
  QTESetModuleSpacing(tabInterval, lineUnit);

  // Clearing needs the destination set above and writes into the caller's handle, so the formats
  // are read from there a second time.
  if (haveFormats) {
    ClearScrapOverlap(paraScrap, record->destination.left, record->destination.right);
    ReadParaHandle(paraScrap, &formats);
  }
  // Longer text is cut to the limit. No BeginChange and EndChange surround this call, unlike in
  // QTEReplace, so their redraw and callbacks are left out.
  record->Replace(reinterpret_cast<const uint8_t*>(text), std::min(length, kMaxTextLength), &styles, &formats);
}

// ---- Editing basics ----

int32_t QTECALL QTEReplace(const char* text, int32_t length, XHandle styleScrap, XHandle paraScrap,
                           QTERecord* record) {
  if (record == nullptr) return 0;
  std::vector<XStyleScrapElement> styles;
  std::vector<XParaScrapEntry> formats;
  // The scraps are parsed before the change begins. A missing one is passed on as null and not
  // replaced by a default as in QTESetRecord.
  bool haveStyles = ReadStyleHandle(styleScrap, &styles);
  bool haveFormats = ReadParaHandle(paraScrap, &formats);
  qte::BeginChange(*record);
  int32_t result = record->Replace(reinterpret_cast<const uint8_t*>(text), length, haveStyles ? &styles : nullptr,
                                   haveFormats ? &formats : nullptr);
  qte::EndChange(*record);
  return result;
}

int32_t QTECALL QTEInsert(const char* text, int32_t length, XHandle styleScrap, int32_t replaceAll,
                          QTERecord* record) {
  if (record == nullptr) return 0;
  std::vector<XStyleScrapElement> styles;
  bool haveStyles = ReadStyleHandle(styleScrap, &styles);
  qte::BeginChange(*record);
  // Widened after BeginChange, which has to hide the selection that is still on the screen.
  if (replaceAll) record->SetSelection(0, record->text.Length());
  int32_t result = record->ReplaceSelection(reinterpret_cast<const uint8_t*>(text), length,
                                            haveStyles ? &styles : nullptr);
  qte::EndChange(*record);
  return result;
}

int32_t QTECALL QTEDelete(int32_t all, QTERecord* record) {
  if (record == nullptr) return 0;
  qte::BeginChange(*record);
  int32_t result = all ? record->DeleteRange(0, record->text.Length())
                       : record->DeleteRange(record->selectionStart, record->selectionEnd);
  qte::EndChange(*record);
  return result;
}

// ---- Geometry ----

void QTECALL QTEGetDestRect(QTERect* out, QTERecord* record) { *out = NarrowRect(record->destination); }

// Stores the rectangle and nothing more: the lines are not laid out again and nothing is redrawn.
void QTECALL QTESetDestRect(const QTERect* rect, QTERecord* record) { record->destination = Widen(*rect); }

void QTECALL QTEGetViewRect(QTERect* out, QTERecord* record) { *out = record->view; }

// The bounds do not follow; they are derived from the view in QTESetInfo.
void QTECALL QTESetViewRect(const QTERect* rect, QTERecord* record) { record->view = *rect; }

void QTECALL QTEGetDVRects(QTERect* destination, QTERect* view, QTERecord* record) {
  QTEGetDestRect(destination, record);
  QTEGetViewRect(view, record);
}

void QTECALL QTEGetBounds(QTERect* out, QTERecord* record) { *out = record->bounds; }

// Moves the destination, the view and both bounds by the same distance, so the text keeps its
// place within the view. Nothing is drawn here.
void QTECALL QTEOffsetView(int32_t horizontal, int32_t vertical, QTERecord* record) {
  auto moveLong = [&](QTELongRect& r) {
    r.top += vertical;
    r.bottom += vertical;
    r.left += horizontal;
    r.right += horizontal;
  };
  // Every edge is clamped by itself, so a rectangle pushed past the 16-bit limit gets smaller: a
  // bottom of 32700 moved by 100 stops at 32767.
  auto moveShort = [&](QTERect& r) {
    r = QTERect{Narrow(r.top + vertical), Narrow(r.left + horizontal), Narrow(r.bottom + vertical),
                Narrow(r.right + horizontal)};
  };
  moveLong(record->destination);
  moveShort(record->view);
  moveShort(record->bounds);
  moveShort(record->previousBounds);
}

// Keeps the rectangle one unit inside the bounds and cannot enlarge it: with bounds from 0 to 100,
// 0 to 100 becomes 1 to 99 while 20 to 50 stays. Without the margin flag it is left alone.
void QTECALL QTEAdjustForMargin(QTERect* rect, QTERecord* record) {
  if (!(record->flags & kQTEMarginsOn)) return;
  const QTERect& b = record->bounds;
  rect->top = std::max<int16_t>(rect->top, Narrow(b.top + 1));
  rect->left = std::max<int16_t>(rect->left, Narrow(b.left + 1));
  rect->bottom = std::min<int16_t>(rect->bottom, Narrow(b.bottom - 1));
  rect->right = std::min<int16_t>(rect->right, Narrow(b.right - 1));
}

void QTECALL QTESetInfo(int16_t patternCode, const uint16_t colour[3], const QTERect* margins, int32_t frameKind,
                        int32_t controlFlag, QTERecord* record) {
  uint8_t pattern[8];
  // Codes 1 and 2 stand for white and black and skip the lookup; other codes are fetched from the
  // module's list. In each case the eight bytes are filled before they are compared below.
  if (patternCode == 1 ||
      (patternCode != 2 &&
       !qte::ModulePort().GetIndexedPattern(qte::TheModule().patternList, patternCode, pattern))) {
    std::memset(pattern, 0x00, sizeof pattern);  // white, also for a pattern the list does not have
  } else if (patternCode == 2) {
    std::memset(pattern, 0xFF, sizeof pattern);
  }
  if (std::memcmp(pattern, record->backgroundPattern, sizeof pattern) != 0) {
    std::memcpy(record->backgroundPattern, pattern, sizeof pattern);
    // The kind is judged by the bytes, not by the code, so a list pattern that is all black or all
    // white is classed the same as codes 2 and 1.
    bool black = std::all_of(pattern, pattern + 8, [](uint8_t b) { return b == 0xFF; });
    bool white = std::all_of(pattern, pattern + 8, [](uint8_t b) { return b == 0x00; });
    record->patternKind = black ? 2 : white ? 1 : 3;
    if (white) record->colourKind = 1;
  }
  record->frameKind = frameKind;
  bool allPositive = margins && margins->top > 0 && margins->left > 0 && margins->bottom > 0 && margins->right > 0;
  // On when there is a frame and the margins do not all leave room for it: margins of 3, 3, 3, 3
  // turn it off, while 3, 0, 3, 3 or no margins at all turn it on.
  SetFlag(record, kQTEMarginsOn, frameKind != 0 && !allPositive);
  QTERect m = margins ? *margins : QTERect{0, 0, 0, 0};
  const QTERect& v = record->view;
  // The bounds are the view grown by the margins: a view from 10 to 110 with side margins of 4
  // gives 6 to 114.
  record->bounds = QTERect{Narrow(v.top - m.top), Narrow(v.left - m.left), Narrow(v.bottom + m.bottom),
                           Narrow(v.right + m.right)};
  record->previousBounds = record->bounds;
  if (colour) {
    // A white pattern keeps the colour kind at white whatever colour is passed, though the colour
    // itself is still stored.
    record->colourKind = record->patternKind == 1 ? 1 : ColourKind(colour);
    std::copy(colour, colour + 3, record->background);
  }
  SetFlag(record, kQTEControlInUse, controlFlag);
  // Comes after the bounds, colours and flag are set, so the callback sees the finished settings.
  if (controlFlag) record->CallControl(1, 0);
  record->DeliverError();
}

void QTECALL QTESetBkColor(const uint16_t colour[3], QTERecord* record) {
  if (record->patternKind != 1) record->colourKind = ColourKind(colour);
  std::copy(colour, colour + 3, record->background);
}

void QTECALL QTEGetBkColor(uint16_t colour[3], QTERecord* record) {
  std::copy(record->background, record->background + 3, colour);
}

void QTECALL QTESetVertJust(QTERecord* record, int16_t value) {
  // An unchanged value is dropped here, which saves laying out the whole text again.
  if (record->verticalAlignment == value) return;
  record->verticalAlignment = value;
  record->RecalculateAll();
}

int16_t QTECALL QTEGetVertJust(QTERecord* record) { return record->verticalAlignment; }

uint16_t QTECALL QTESetExpandOpt(uint16_t options, QTERecord* record) {
  if (record->expandOptions != options) {
    record->expandOptions = options;
    // The scroll callback is detached while the text is laid out again, so the host is not called
    // in the middle of it, and is put back right after.
    QTEScrollProc scroll = record->scrollProc;
    record->scrollProc = nullptr;
    record->RecalculateAll();
    record->scrollProc = scroll;
  }
  // Returns the options just passed in, not the earlier ones.
  return options;
}

// ---- Flags and small settings ----

void QTECALL QTEAutoView(int32_t on, QTERecord* record) { SetFlag(record, kQTEAutoView, on); }
void QTECALL QTESmartQuotes(int32_t on, QTERecord* record) { SetFlag(record, kQTESmartQuotes, on); }
int32_t QTECALL QTESetCalcAlways(int32_t on, QTERecord* record) {
  // Read before the flag changes, so a caller can put the old setting back later.
  int32_t previous = (record->flags & kQTECalcAlways) != 0;
  SetFlag(record, kQTECalcAlways, on);
  return previous;
}
// With drawing off QTEClick ignores clicks as well. Switching it on does not redraw by itself.
void QTECALL QTESetEditDraw(int32_t on, QTERecord* record) { SetFlag(record, kQTEDrawingOn, on); }
int32_t QTECALL QTEGetEditDraw(QTERecord* record) { return (record->flags & kQTEDrawingOn) != 0; }
void QTECALL QTESetStandardColor(int32_t on, QTERecord* record) { SetFlag(record, kQTEStandardColours, on); }
int32_t QTECALL QTEGetStandardColor(QTERecord* record) { return (record->flags & kQTEStandardColours) != 0; }
void QTECALL QTESetBlackAndWhite(int32_t on, QTERecord* record) { record->blackAndWhite = on != 0; }
int32_t QTECALL QTEIsSelected(QTERecord* record) { return (record->flags & kQTESelected) != 0; }

XHandle QTECALL QTEGetText(QTERecord* record) {
  // Trimmed first, so that the block's size can be taken as the length of the text.
  record->text.TrimToLength();
  return record->text.Handle();
}

// Not trimmed, in contrast to QTEGetText, so the length has to come from QTEGetTextLen and not
// from the block's size.
XHandle QTECALL QTEGetTextHandle(QTERecord* record) { return record->text.Handle(); }
int32_t QTECALL QTEGetTextLen(QTERecord* record) { return record->text.Length(); }
int32_t QTECALL QTEHasData(QTERecord* record) { return record->text.Length() > 0; }
int32_t QTECALL QTENumLines(QTERecord* record) { return record->lines.LineCount(); }
// Equal start and end mean a caret and not a range.
int32_t QTECALL QTEGetSelStart(QTERecord* record) { return record->selectionStart; }
int32_t QTECALL QTEGetSelEnd(QTERecord* record) { return record->selectionEnd; }
void QTECALL QTEGetSelRange(int32_t* start, int32_t* end, QTERecord* record) {
  *start = record->selectionStart;
  *end = record->selectionEnd;
}

// ---- Callbacks ----

void QTECALL QTESetErrorProc(QTEErrorProc proc, QTERecord* record) { record->errorProc = proc; }
QTEErrorProc QTECALL QTEGetErrorProc(QTERecord* record) { return record->errorProc; }
void QTECALL QTESetBotLmtProc(QTEBotLmtProc proc, QTERecord* record) { record->bottomLimitProc = proc; }
void QTECALL QTESetScrollProc(QTEScrollProc proc, QTERecord* record) { record->scrollProc = proc; }
void QTECALL QTESetCntrlProc(QTECntrlProc proc, QTERecord* record) { record->controlProc = proc; }
// A nonzero remove clears the callback whatever proc holds; QTEClick then skips it while following
// the mouse.
void QTECALL QTESetClickProc(QTEClickLoopProc proc, int32_t remove, QTERecord* record) {
  record->clickLoopProc = remove ? nullptr : proc;
}
int32_t QTECALL QTEClickProc() { return 1; }
void QTECALL QTESetUpdateRulerProc(QTEUpdateRulerProc proc, QTERecord* record) { record->updateRulerProc = proc; }
