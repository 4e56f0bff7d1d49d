// The engine's records in drops on browse fields.
// The toolbox seams bring windows.h, whose DrawText macro must name the
// engine's drawing port the same way in both of its declarations.
#include "toolbox_text_ports.h"
#include "field_drop.h"

#include "engine_field_editor.h"
#include "field_text.h"
#include "text_drop.h"

namespace tabulo::browse {

bool DropPreview::LayOut(shell::DocRecord* doc, const std::string& text, const shell::TextFormat& format,
                         const PixelRect& frame) {
  Release();
  if (!StartFieldTextEngine()) return false;
  const shell::XNRect rect = FieldTextRect(frame);
  const QTERect bounds{rect.top, rect.left, rect.bottom, rect.right};
  record_ = QTENew(&bounds, &bounds, nullptr);
  if (record_ == nullptr) return false;
  fieldtext::FieldText value;
  value.text.assign(text.begin(), text.end());
  fieldtext::LayoutFieldText(record_, doc, value, format, rect, 0);
  // The preview shows no caret of its own: with its text selected the drag
  // caret shows wherever it stands, also where that caret would be (a drop
  // here copies, so the selection stays).
  QTESetEditDraw(0, record_);
  QTESetSelect(0, QTEGetTextLen(record_), record_);
  return true;
}

void DropPreview::Release() {
  if (record_ != nullptr) QTEDispose(record_);
  record_ = nullptr;
}

QTERecord* EditedTextRecord() { return fieldtext::EditingRecord(); }

std::vector<uint8_t> EditedSelectionStyles() {
  std::vector<uint8_t> scrap;
  QTERecord* record = fieldtext::EditingRecord();
  XHandle styles = record != nullptr ? _XNewHandle(0) : nullptr;
  if (styles == nullptr) return scrap;
  if (QTECopyData(record, QTEGetSelStart(record), QTEGetSelEnd(record), nullptr, styles, nullptr))
    scrap.assign(reinterpret_cast<uint8_t*>(*styles), reinterpret_cast<uint8_t*>(*styles) + XGetHandleSize(styles));
  XDisposeHandle(styles);
  return scrap;
}

// The caret is drawn as it moves: drawing is on for the call only, as keys
// leave it off.
void MoveDragCaret(QTERecord* record, int h, int v, bool enter) {
  if (record == nullptr) return;
  const int32_t drawing = QTEGetEditDraw(record);
  QTESetEditDraw(1, record);
  const QTEPoint point{int16_t(v), int16_t(h)};
  if (enter) QTEDragEnter(point, record);
  else QTEDragWithin(point, record);
  QTESetEditDraw(drawing, record);
}

void EndDragCaret(QTERecord* record) {
  if (record != nullptr) QTEDragLeave(record);
}

int16_t DropIntoRecord(shell::DocRecord* doc, QTERecord* record, bool edited, const fieldtext::DroppedText& dropped,
                       bool move, int dataType, std::string* stored) {
  if (record == nullptr) return -1;
  std::vector<uint8_t> text;
  const int32_t error =
      fieldtext::DropTextIntoField(doc, record, edited, dropped, move, fieldtext::FieldTextLimit(dataType), stored != nullptr ? &text : nullptr);
  if (stored != nullptr) stored->assign(text.begin(), text.end());
  return int16_t(error);
}

}  // namespace tabulo::browse
