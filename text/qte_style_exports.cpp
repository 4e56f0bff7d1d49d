// The flat interface for styles and formats of a record, its layout
// queries, the width functions for callers that draw text themselves, the
// style-value helpers and the paragraph scrap handles.
#include <algorithm>
#include <cstring>

#include "case_conversion.h"
#include "qte_display.h"
#include "qte_record.h"

namespace {

// The paragraph start at or before `offset`.
int32_t ParagraphStartOf(const XTextBuffer& text, int32_t offset) {
  // Clamped first, so the look-behind stays inside the text. In "ab", a return and "cd", offset 4
  // gives 3 and offset 2 gives 0.
  offset = std::max(0, std::min(offset, text.Length()));
  while (offset > 0 && text.At(offset - 1) != kCharReturn) --offset;
  return offset;
}

// Width of text measured for the port's current font and size with `face`.
int32_t FaceTextWidth(const uint8_t* text, int32_t count, const uint16_t* face) {
  if (text == nullptr || count < 1) return 0;
  XMeasuringPort& port = qte::ModulePort();
  uint16_t faceWord = face ? *face : 0;
  // With no face bit in the low byte the port measures the whole text itself; otherwise the cached
  // widths for the port's font and size in this face are added up.
  if ((faceWord & 0x00FF) == 0) return port.PortTextWidth(text, count);
  XTextStyle style;
  port.CurrentFont(&style.font, &style.size);
  style.face = faceWord;
  const XFontMeasure& measure = qte::ModuleCache().Lookup(style, port);
  bool titleCase = (faceWord & kFaceTitleCase) == kFaceTitleCase;
  XFixed total = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Title case depends on the byte before. The first byte gets 0 for it, so a piece is converted
    // as if nothing stood in front, even when CTBTextWidth starts in the middle of a text.
    uint8_t c = titleCase ? CaseConverted(text[i], faceWord, i > 0 ? text[i - 1] : 0) : text[i];
    total += measure.widths[c];
  }
  // Rounded once at the end: three widths of 5.4 make 16, while rounding each one first would make
  // 15.
  return qte::RoundFixed(total);
}

int16_t To16(int32_t value) { return static_cast<int16_t>(std::max(-32768, std::min(32767, value))); }

}  // namespace

// ---- Styles and formats of a record ----

void QTECALL QTEGetStyle(int32_t offset, QTETextStyle* out, QTERecord* record) {
  if (offset == record->selectionStart && offset == record->selectionEnd && record->hasInsertionStyle) {
    *out = record->insertionStyle.ToRecord();
  } else {
    *out = record->styleRuns.StyleAt(offset).style.ToRecord();
  }
}

int32_t QTECALL QTESetStyle(int16_t mode, const QTETextStyle* style, QTERecord* record) {
  XTextStyle change = XTextStyle::FromRecord(*style);
  int32_t start = record->selectionStart, end = record->selectionEnd;
  // A caret changes only the typing style, without recalculating or redrawing. The first change
  // starts from the character before the caret, or offset 0 at the text's start; later ones build
  // on it until the style is dropped, as when SetSelection moves the caret.
  if (start == end) {
    if (!record->hasInsertionStyle) {
      record->insertionStyle = record->styleRuns.StyleAt(start > 0 ? start - 1 : 0).style;
      record->hasInsertionStyle = true;
    }
    record->insertionStyle.Set(change, mode);
    return 1;
  }
  qte::BeginChange(*record);
  record->styleRuns.ApplyStyle(start, end, change, mode);
  record->Recalculate(start, end, 0);
  // Recalculate writes this field too, so it is overridden afterwards and before EndChange.
  record->redrawStartOffset = -1;  // the whole changed lines look different
  qte::EndChange(*record);
  record->DeliverError();
  return 1;
}

int32_t QTECALL QTEContinuousStyle(int16_t* mode, QTETextStyle* style, QTERecord* record) {
  int32_t start = record->selectionStart, end = record->selectionEnd;
  if (start == end) {
    const XTextStyle& typing = record->hasInsertionStyle ? record->insertionStyle
                                                         : record->styleRuns.StyleAt(start > 0 ? start - 1 : 0).style;
    *style = typing.ToRecord();
    return 1;
  }
  XTextStyle common;
  bool continuous = record->styleRuns.ContinuousStyle(start, end, mode, &common);
  *style = common.ToRecord();
  return continuous;
}

int32_t QTECALL QTEContinuousParaStyle(uint16_t* mask, XParaStyle* format, QTERecord* record) {
  int32_t start = ParagraphStartOf(record->text, record->selectionStart);
  return record->paraRuns.ContinuousFormat(start, record->selectionEnd, mask, format);
}

// Only alignment is asked for, so paragraphs that differ in other settings still agree; -2 stands
// for mixed alignments.
int16_t QTECALL QTEGetJust(QTERecord* record) {
  uint16_t mask = kParaAlignment;
  XParaStyle format;
  if (!QTEContinuousParaStyle(&mask, &format, record)) return -2;
  return format.sub.alignment;
}

int16_t QTECALL QTEGetSpacing(QTERecord* record) {
  const XRunStore<XParaStyle>& store = record->paraRuns.Store();
  if (store.RunCount() == 0) return record->paraRuns.FormatAt(0).sub.GetSpacing();
  int32_t first, last;
  store.RunsCovering(ParagraphStartOf(record->text, record->selectionStart), record->selectionEnd, &first, &last);
  int16_t spacing = store.RunValue(first).sub.GetSpacing();
  // Each further run is compared with the first, and one difference is enough for -2. An empty
  // text has no runs and was answered above from its single format.
  for (int32_t i = first + 1; i <= last; ++i) {
    if (store.RunValue(i).sub.GetSpacing() != spacing) return -2;
  }
  return spacing;
}

int32_t QTECALL QTEHasCustomMargin(QTERecord* record) {
  const XRunStore<XParaStyle>& store = record->paraRuns.Store();
  if (store.RunCount() == 0) return record->paraRuns.FormatAt(0).sub.HasCustomMargin();
  for (const auto& entry : store.Table()) {
    if (entry.value.sub.HasCustomMargin()) return 1;
  }
  return 0;
}

// ---- Layout ----

void QTECALL QTECalText(QTERecord* record) { record->RecalculateAll(); }

// The last line comes before the first in this parameter list, the reverse of what LinesHeight
// takes; QTEGetWidth has the same order.
int32_t QTECALL QTEGetHeight(int32_t lastLine, int32_t firstLine, QTERecord* record, int32_t natural) {
  return LinesHeight(record->lines, firstLine, lastLine, natural != 0);
}

int32_t QTECALL QTEGetWidth(int32_t lastLine, int32_t firstLine, QTERecord* record) {
  return LinesWidth(record->LayoutInput(), record->lines, firstLine, lastLine);
}

int32_t QTECALL QTELineOffset(int32_t line, QTERecord* record) {
  if (line < 0) line = 0;
  if (line >= record->lines.LineCount()) return record->text.Length();
  return record->lines.lines[line].start;
}

int32_t QTECALL QTEDoesWordWrap(QTERecord* record) {
  for (const XLineEntry& line : record->lines.lines) {
    if (line.flags & kLineWrapped) return 1;
  }
  return 0;
}

int32_t QTECALL QTEGetBaseline(int32_t line, QTERecord* record) {
  // Out-of-range lines fall back to the nearest one, so the table must hold at least one line. The
  // result is relative to the destination's top: top 30, ascent 12 and a vertical offset of 5 give
  // 47.
  line = std::max(0, std::min(line, record->lines.LineCount() - 1));
  const XLineEntry& entry = record->lines.lines[line];
  return entry.top + entry.ascent + record->lines.verticalOffset;
}

// Recalculates under temporary expand options, fits the view to the text where asked, and then
// rebuilds destination and bounds from the view. The options must be swapped before
// RecalculateAll, since LayoutInput and Place read them, and the saved ones return at the end.
void QTECALL QTERecalBounds(int32_t fitWidth, int32_t fitHeight, int32_t noWrap, int32_t grow, QTERecord* record) {
  uint16_t saved = record->expandOptions;
  record->expandOptions = static_cast<uint16_t>((noWrap ? kQTENoWrap : 0) | (grow ? kQTEGrowDown : 0));
  record->RecalculateAll();
  // Taken after the recalculation, which may have grown view and bounds, and before the view is
  // fitted. Values are positive where the bounds lie outside: view top 20 and bounds top 15 give
  // 5.
  QTERect marginsOutside{static_cast<int16_t>(record->view.top - record->bounds.top),
                         static_cast<int16_t>(record->view.left - record->bounds.left),
                         static_cast<int16_t>(record->bounds.bottom - record->view.bottom),
                         static_cast<int16_t>(record->bounds.right - record->view.right)};
  QTELongRect& d = record->destination;
  if (fitWidth) {
    // Justified lines and custom margins depend on the full width, so one such paragraph keeps the
    // destination's width for all.
    bool wholeWidth = false;
    for (const auto& entry : record->paraRuns.Store().Table()) {
      wholeWidth = wholeWidth || entry.value.sub.alignment == kAlignJustify || entry.value.sub.HasCustomMargin();
    }
    int32_t widest = 0;
    for (const XLineEntry& line : record->lines.lines) widest = std::max<int32_t>(widest, line.width);
    // The extra pixel leaves room for the caret, as in GrowSideways. In 0..200 with a widest line
    // of 79 the extent is 80: right-aligned text gets 120..200, centred text 60..140. The first
    // paragraph's alignment decides for the whole text.
    int32_t extent = wholeWidth ? d.right - d.left : widest + 1;
    int16_t alignment = record->paraRuns.FormatAt(0).sub.alignment;
    int32_t left = d.left;
    if (alignment == kAlignRight) left = d.right - extent;
    else if (alignment == kAlignCentre) left = (d.left + d.right) / 2 - extent / 2;
    record->view.left = To16(left);
    record->view.right = To16(left + extent);
  }
  if (fitHeight) {
    record->view.top = To16(d.top);
    record->view.bottom = To16(d.top + LinesHeight(record->lines, 0, record->lines.LineCount() - 1, true));
  }
  record->previousDestination = d;
  // The destination takes all four sides of the view, including those that were not fitted.
  d.top = record->view.top;
  d.left = record->view.left;
  d.bottom = record->view.bottom;
  d.right = record->view.right;
  const QTERect& v = record->view;
  record->bounds = QTERect{To16(v.top - marginsOutside.top), To16(v.left - marginsOutside.left),
                           To16(v.bottom + marginsOutside.bottom), To16(v.right + marginsOutside.right)};
  record->previousBounds = record->bounds;
  record->expandOptions = saved;
}

void QTECALL QTESetPageSizeAndBreak(int32_t pageSize, int32_t initialBreak, QTERecord* record) {
  // Page settings move lines without breaking them differently, so Place is enough. Unchanged
  // values return early and spare the growth callbacks that Place can run.
  if (record->pageSize == pageSize && record->initialPageBreak == initialBreak) return;
  record->pageSize = pageSize;
  record->initialPageBreak = initialBreak;
  record->Place();
}

int32_t QTECALL QTEGetPageSize(QTERecord* record) { return record->pageSize; }
int32_t QTECALL QTEGetInitPageBreak(QTERecord* record) { return record->initialPageBreak; }
void QTECALL QTEInitMetricCache() { qte::ModuleCache().Empty(); }

// Only the low byte of the character counts: 0x0141 is measured as 0x41.
int16_t QTECALL CTBCharWidth(int16_t character, const uint16_t* face) {
  uint8_t byte = static_cast<uint8_t>(character);
  return To16(FaceTextWidth(&byte, 1, face));
}

int16_t QTECALL CTBStringWidth(const unsigned char* pascalString, const uint16_t* face) {
  if (pascalString == nullptr) return 0;
  return To16(FaceTextWidth(pascalString + 1, pascalString[0], face));
}

int16_t QTECALL CTBTextWidth(const char* text, int16_t firstByte, int16_t byteCount, const uint16_t* face) {
  if (text == nullptr || byteCount < 1 || firstByte < 0) return 0;
  return To16(FaceTextWidth(reinterpret_cast<const uint8_t*>(text) + firstByte, byteCount, face));
}

void QTECALL CTBGetFontInfo(const uint16_t* face, int16_t info[4]) {
  XMeasuringPort& port = qte::ModulePort();
  XTextStyle style;
  port.CurrentFont(&style.font, &style.size);
  style.face = face ? *face : 0;
  const XFontMeasure& measure = qte::ModuleCache().Lookup(style, port);
  info[0] = To16(qte::RoundFixed(measure.ascent));
  info[1] = To16(qte::RoundFixed(measure.descent));
  info[2] = To16(qte::RoundFixed(measure.maxWidth));
  info[3] = To16(qte::RoundFixed(measure.leading));
}

int16_t QTECALL XIUFontToCodeSet(int16_t font) { return CodeSetOfCharSet(qte::ModulePort().FontCharSet(font)); }

// ---- Style values ----

int32_t QTECALL QTEEqualParaStyle(const XParaStyle* a, const XParaStyle* b) { return *a == *b; }
int16_t QTECALL QTEAddTab(const XTabSpec* spec, XTabStops* tabs) { return tabs->AddTabStop(*spec); }
void QTECALL QTERemoveTab(int16_t index, XTabStops* tabs) { tabs->RemoveTabStop(index); }
int16_t QTECALL QTEReplaceTab(int16_t index, const XTabSpec* spec, XTabStops* tabs) {
  return tabs->ReplaceTabStop(index, *spec);
}
void QTECALL QTEZoomParaStyle(XScalingFunction function, void* data, XParaStyle* format) {
  if (function && data && format) format->Zoom(function, data);
}
int32_t QTECALL QTEIsDefaultParaStyle(const XParaStyle* format, int16_t alignment, int16_t spacingCode) {
  return format->IsDefault(alignment, spacingCode);
}
void QTECALL QTESwapParaStyle(XParaStyle* format) {
  format->sub.Swap();
  format->tabs.Swap();
}
XFixed QTECALL QTEGetSpacingInfo(int16_t which, int32_t convert, int16_t* unit, const XSubParaStyle* style) {
  return style->GetSpacingInfo(which, convert != 0, unit);
}
void QTECALL QTESetSpacingInfo(XFixed value, int16_t which, int16_t unit, XSubParaStyle* style) {
  style->SetSpacingInfo(value, which, unit);
}
int32_t QTECALL QTEAdjustSpaceLeading(const XSubParaStyle* style, int32_t height) {
  return style->AdjustSpaceLeading(height);
}

// ---- Paragraph scraps in handles ----

int32_t QTECALL QTESwapParaScrap(XHandle scrap, int32_t toMachine) {
  if (scrap == nullptr || *scrap == nullptr) return 0;
  // A negative handle size is raised to 0 first, because the cast to size_t would turn it into a
  // huge length.
  return SwapParaScrap(reinterpret_cast<uint8_t*>(*scrap), static_cast<size_t>(std::max<XSize>(0, XGetHandleSize(scrap))),
                       toMachine != 0);
}

int32_t QTECALL QTEParaScrapFromParaStyle(XHandle scrap, const XParaStyle* format) {
  if (scrap == nullptr || format == nullptr) return 0;
  XParaScrapEntry entry;
  entry.format = *format;
  std::vector<uint8_t> bytes = WriteParaScrap({entry});
  // The block's address is read from the handle only after the resize, which may move the block.
  // If the resize fails, nothing is copied and the result is 0.
  if (!_XSetHandleSize(scrap, static_cast<XSize>(bytes.size()))) return 0;
  std::memcpy(*scrap, bytes.data(), bytes.size());
  return 1;
}

int32_t QTECALL QTEParaScrapToParaStyle(XHandle scrap, XParaStyle* format) {
  if (scrap == nullptr || *scrap == nullptr || format == nullptr) return 0;
  std::vector<XParaScrapEntry> entries;
  if (!ReadParaScrap(reinterpret_cast<const uint8_t*>(*scrap), static_cast<size_t>(XGetHandleSize(scrap)), &entries) ||
      entries.empty()) {
    return 0;
  }
  *format = entries[0].format;
  return 1;
}

namespace {

bool FillHandle(XHandle handle, const void* bytes, size_t size) {
  if (!_XSetHandleSize(handle, static_cast<XSize>(size))) return false;
  if (size > 0) std::memcpy(*handle, bytes, size);
  return true;
}

}  // namespace

int32_t QTECALL QTECopyData(QTERecord* record, int32_t start, int32_t end, XHandle textHandle, XHandle styleHandle,
                            XHandle paraHandle) {
  int32_t length = record->text.Length();
  start = std::max(0, std::min(start, length));
  // A reversed range becomes empty at its start: 8..3 is copied as 8..8.
  end = std::max(start, std::min(end, length));
  bool succeeded = true;
  if (textHandle) {
    std::vector<uint8_t> bytes = record->text.CopyRange(start, end);
    // FillHandle stands before the && so that it runs even after an earlier handle failed; the
    // result is 1 only when all the handles given were filled.
    succeeded = FillHandle(textHandle, bytes.data(), bytes.size()) && succeeded;
  }
  if (styleHandle) {
    std::vector<uint8_t> bytes = WriteStyleScrap(record->CopyStyleScrap(start, end));
    succeeded = FillHandle(styleHandle, bytes.data(), bytes.size()) && succeeded;
  }
  if (paraHandle) {
    std::vector<uint8_t> bytes = WriteParaScrap(record->CopyParaScrap(start, end));
    succeeded = FillHandle(paraHandle, bytes.data(), bytes.size()) && succeeded;
  }
  return succeeded;
}

// ---- Paragraph format changes ----

void QTECALL QTESetParaStyle(uint16_t mode, const XParaStyle* format, QTERecord* record) {
  if (record == nullptr || format == nullptr) return;
  const XTextBuffer& text = record->text;
  // The change covers whole paragraphs. In "ab", a return, "cd", a return and "ef", a caret at 4
  // gives start 3 and, past the return at 5, end 6. A selection that ends right at a paragraph's
  // start takes in that paragraph too.
  int32_t start = ParagraphStartOf(text, record->selectionStart);
  int32_t end = record->selectionEnd;
  while (end < text.Length() && text.At(end) != kCharReturn) ++end;
  if (end < text.Length()) ++end;  // the start of the next paragraph
  // A copy, because ClearOverlap below may change the margins and the caller's format must stay as
  // it is.
  XParaStyle change = *format;
  if (mode & (kParaLeftMargin | kParaRightMargin | kParaIndent)) {
    // Margins and indent are fitted to the destination's width, which would follow the text while
    // no-wrap is on (GrowSideways). The option stays off afterwards.
    record->expandOptions &= ~kQTENoWrap;
    change.sub.ClearOverlap(record->destination.left, record->destination.right);
  }
  qte::BeginChange(*record);
  if (text.Length() == 0) {
    XParaStyle empty = record->paraRuns.FormatAt(0);
    empty.Set(change, mode);
    record->paraRuns.Reset(empty, 0);
  } else {
    // Behind a final return start and end are both the text length; the range is widened to one so
    // that ApplyFormat does not get an empty one.
    record->paraRuns.ApplyFormat(start, std::max(end, start + 1), change, mode);
  }
  // A change of the space before also reaches back to the return above, so the preceding
  // paragraph's last line is included in the recalculation.
  int32_t from = (mode & kParaSpaceBefore) && start > 0 ? start - 1 : start;
  record->Recalculate(from, end, 0);
  record->redrawStartOffset = -1;
  qte::EndChange(*record);
  record->DeliverError();
}

// The mode names alignment alone, so the other values of this default format do not reach the
// paragraphs.
void QTECALL QTESetJust(int16_t alignment, QTERecord* record) {
  XParaStyle format;
  format.sub.alignment = alignment;
  QTESetParaStyle(kParaAlignment, &format, record);
}
