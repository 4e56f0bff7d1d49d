// The text engine's part in drops on browse fields: a preview of a field's
// text that is not being edited (kept while a drag is over the field, so
// that the drag caret has text to stand in), the drag caret in a record,
// and the drop itself.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "doc_record.h"
#include "draw_canvas.h"
#include "text_format.h"

class QTERecord;

namespace tabulo::fieldtext {
struct DroppedText;
}

namespace tabulo::browse {

class DropPreview {
 public:
  DropPreview() = default;
  ~DropPreview() { Release(); }
  DropPreview(const DropPreview&) = delete;
  DropPreview& operator=(const DropPreview&) = delete;
  // Lays the text out in the field's frame; false when the engine cannot.
  bool LayOut(shell::DocRecord* doc, const std::string& text, const shell::TextFormat& format,
              const PixelRect& frame);
  QTERecord* record() const { return record_; }
  void Release();

 private:
  QTERecord* record_ = nullptr;
};

// The record of the field being edited.
QTERecord* EditedTextRecord();
// The style scrap of its selected text (one element a run).
std::vector<uint8_t> EditedSelectionStyles();
// Moves the record's drag caret to content point (h, v) (enter: the drag
// has just come over the record); the caller has the window's port current.
void MoveDragCaret(QTERecord* record, int h, int v, bool enter);
// Hides the record's drag caret and forgets its drop offset.
void EndDragCaret(QTERecord* record);
// Drops the text at the record's drag caret (at its selection when it has
// none); `move` takes the record's selection away first (text dragged
// within it). The text is cut to what a field of the data type holds;
// `stored`, when given, gets the record's whole text after the drop.
int16_t DropIntoRecord(shell::DocRecord* doc, QTERecord* record, bool edited, const fieldtext::DroppedText& dropped,
                       bool move, int dataType, std::string* stored);

}  // namespace tabulo::browse
