// Styled text on the clipboard and in drags: copy puts the selection's
// bytes as "TEXT", its style scrap as "styl" and the "xSTY" marker that says
// the faces carry extended styles; paste reads them back (a "QVST" scrap of
// the main program chooses which attributes of a given style win); the drag
// feedback moves a drop offset and its 2-pixel caret, and a drop inserts
// there, moving text dragged out of the same record.
#include <algorithm>
#include <cstring>
#include <vector>

#include "qte_display.h"

using namespace qte;

namespace {

// Moves styled text between a record and two outside channels, the module's scrap port and a drag.
// Copy, cut and paste give up with 0 when the module has no scrap port. Edits run between
// BeginChange and EndChange, so the old highlight is gone before the text changes and the redraw
// follows. The drag functions share the record's dropOffset, where -1 means that no drop is
// pending: entering or moving sets it, leaving or dropping clears it, and QTEDrop does nothing
// without it.
const uint32_t kTypeText = QTEScrapType("TEXT");
const uint32_t kTypeStyl = QTEScrapType("styl");
const uint32_t kTypeXSty = QTEScrapType("xSTY");
const uint32_t kTypeQvst = QTEScrapType("QVST");
constexpr int16_t kExtendedStylesMarker = 256;

// A scrap that parses but holds no elements counts as a failure, so the paste falls back to plain
// text.
bool ReadScrap(const std::vector<uint8_t>& bytes, std::vector<XStyleScrapElement>* out) {
  return ReadStyleScrap(bytes.data(), bytes.size(), out) && !out->empty();
}

}  // namespace

void QTECALL QTESetScrapPort(XScrapPort* scrap) { TheModule().scrap = scrap; }

int32_t QTECALL QTECopy(QTERecord* record) {
  XScrapPort* scrap = TheModule().scrap;
  if (!record || !scrap) return 0;
  // The scrap is emptied before the selection is looked at, so copying an empty selection still
  // clears it.
  bool succeeded = scrap->Zero();
  int32_t a = record->selectionStart, b = record->selectionEnd;
  if (a == b) return succeeded;
  std::vector<uint8_t> text = record->text.CopyRange(a, b);
  std::vector<uint8_t> styles = WriteStyleScrap(record->CopyStyleScrap(a, b));
  uint8_t marker[2];
  std::memcpy(marker, &kExtendedStylesMarker, 2);
  // Put stands to the left of &&, so the later kinds are still offered after one has failed.
  succeeded = scrap->Put(kTypeText, text.data(), static_cast<int32_t>(text.size())) && succeeded;
  succeeded = scrap->Put(kTypeStyl, styles.data(), static_cast<int32_t>(styles.size())) && succeeded;
  succeeded = scrap->Put(kTypeXSty, marker, 2) && succeeded;
  return succeeded;
}

// The text is deleted only after the copy reports success, so a scrap that refuses it leaves the
// record whole.
int32_t QTECALL QTECut(QTERecord* record) {
  if (!record || !QTECopy(record)) return 0;
  if (record->selectionStart != record->selectionEnd) {
    BeginChange(*record);
    record->DeleteRange(record->selectionStart, record->selectionEnd);
    EndChange(*record);
  }
  return 1;
}

int32_t QTECALL QTEStylPaste(const QTETextStyle* style, int32_t withStyles, QTERecord* record) {
  XScrapPort* scrap = TheModule().scrap;
  if (!record || !scrap) return 0;
  int16_t mode = 0;
  std::vector<uint8_t> bytes;
  if (withStyles && style && scrap->Get(kTypeQvst, &bytes) && bytes.size() >= 2) {
    int16_t first;
    std::memcpy(&first, bytes.data(), 2);
    // The stored number is turned round: 15 gives mode 0, the same as having no such scrap, and 0
    // gives mode 15.
    mode = static_cast<int16_t>(15 - first);
  }
  std::vector<uint8_t> text;
  // Missing or empty text still replaces the selection, which here means deleting it.
  if (!scrap->Get(kTypeText, &text) || text.empty()) {
    BeginChange(*record);
    int32_t result = record->DeleteRange(record->selectionStart, record->selectionEnd);
    EndChange(*record);
    return result;
  }
  std::vector<XStyleScrapElement> elements;
  bool haveStyles = false;
  std::vector<uint8_t> marker;
  // This reuses the buffer that held the mode scrap, which has been read by now. The extended
  // styles are cleared in the buffer itself, so that has to happen before ReadScrap parses it.
  if (withStyles && scrap->Get(kTypeStyl, &bytes) &&
      // Without "xSTY" the scrap came from a program that knows no extended styles.
      (scrap->Get(kTypeXSty, &marker) || ClearExtendedStyles(bytes.data(), bytes.size())) &&
      ReadScrap(bytes, &elements)) {
    haveStyles = true;
    if (style) {
      XTextStyle given = XTextStyle::FromRecord(*style);
      for (XStyleScrapElement& e : elements) e.style.Set(given, mode);
    }
  }
  BeginChange(*record);
  int32_t result = record->ReplaceSelection(text.data(), static_cast<int32_t>(text.size()), haveStyles ? &elements : nullptr);
  EndChange(*record);
  return result;
}

// Works in place on the handle's block, whose size does not change.
void QTECALL QTEClearXStyle(XHandle styleScrap) {
  if (styleScrap == nullptr || *styleScrap == nullptr) return;
  ClearExtendedStyles(reinterpret_cast<uint8_t*>(*styleScrap), static_cast<size_t>(XGetHandleSize(styleScrap)));
}

// ---- Drag and drop ----

namespace {

void MoveDropOffset(QTEPoint point, QTERecord* record) {
  XHit hit = HitTest(*record, point.h, point.v);
  if (hit.pastLineEnd) record->flags |= kQTEDragCaretAtLineEnd; else record->flags &= ~kQTEDragCaretAtLineEnd;
  if (hit.offset == record->dropOffset) return;
  ClipBracket clip(*record);
  // The old caret is erased while the old state still stands; the new offset and rectangle are
  // stored after that.
  DrawDragCaret(*record, false);
  record->dropOffset = hit.offset;
  int32_t line = LineShowing(*record, hit.offset, hit.pastLineEnd);
  QTELongRect box = LineBox(*record, line);
  int32_t x = OffsetX(*record, line, hit.offset);
  record->dragCaretRect = QTELongRect{box.top, x, box.bottom, x};
  // With an empty selection, no drag caret is shown at the insertion point itself.
  if (record->selectionStart != record->selectionEnd || hit.offset != record->selectionStart) {
    DrawDragCaret(*record, true);
  }
}

}  // namespace

void QTECALL QTEDragEnter(QTEPoint point, QTERecord* record) {
  if (record) MoveDropOffset(point, record);
}

void QTECALL QTEDragWithin(QTEPoint point, QTERecord* record) {
  if (record) MoveDropOffset(point, record);
}

void QTECALL QTEDragLeave(QTERecord* record) {
  if (!record) return;
  uint32_t drawing = record->flags & kQTEDrawingOn;
  record->flags |= kQTEDrawingOn;
  DrawDragCaret(*record, false);
  record->dropOffset = -1;
  record->dragCaretRect = QTELongRect();
  record->flags = (record->flags & ~kQTEDrawingOn) | drawing;
}

void QTECALL QTEDoShowDragCaret(QTERecord* record) {
  if (record && record->dropOffset >= 0) DrawDragCaret(*record, true);
}

void QTECALL QTEDoHideDragCaret(QTERecord* record) {
  if (record) DrawDragCaret(*record, false);
}

int32_t QTECALL QTEDoGetDragPosition(QTERecord* record) { return record ? record->dropOffset : -1; }

int32_t QTECALL QTEDrop(const char* text, int32_t length, XHandle styleScrap, int32_t drawing, int32_t move,
                        QTERecord* record) {
  if (!record || record->dropOffset < 0) return 0;
  // The offset is taken first because QTEDragLeave resets it to -1.
  int32_t offset = record->dropOffset;
  uint32_t drawingBefore = record->flags & kQTEDrawingOn;
  QTEDragLeave(record);
  // The caller's choice of drawing holds for this edit only; the earlier setting is put back at
  // the end.
  record->flags = (record->flags & ~kQTEDrawingOn) | (drawing ? uint32_t{kQTEDrawingOn} : 0u);
  std::vector<XStyleScrapElement> elements;
  bool haveStyles = false;
  if (styleScrap && *styleScrap) {
    haveStyles = ReadStyleScrap(reinterpret_cast<const uint8_t*>(*styleScrap),
                                static_cast<size_t>(XGetHandleSize(styleScrap)), &elements) &&
                 !elements.empty();
  }
  BeginChange(*record);
  int32_t a = record->selectionStart, b = record->selectionEnd;
  if (a != b && move) {
    // The offset must count in the text as it is after the removal. With 5 to 9 selected, a drop
    // at 12 becomes 8, one at 7 becomes 5 and one at 3 stays.
    if (offset >= b) offset -= b - a;
    else if (offset > a) offset = a;  // a drop inside the moved text lands where it was
    record->RemoveRange(a, b);
  }
  // Collapsing the selection makes the replacement a pure insertion; when text is copied rather
  // than moved, the dragged original would otherwise be overwritten.
  record->SetSelection(offset, offset);
  int32_t result = record->ReplaceSelection(reinterpret_cast<const uint8_t*>(text), length, haveStyles ? &elements : nullptr);
  EndChange(*record);
  record->flags = (record->flags & ~kQTEDrawingOn) | drawingBefore;
  return result;
}
