// Text dropped on a field: the drag's "TEXT" (or "WTXT", converted from the
// Windows character set), its "styl" runs (their extended styles cleared
// unless "xSTY" came along) dropped at the drag caret of the field being
// edited, or at the caret of a preview record whose text is then
// stored. The drop is recorded for Undo (16 copy, 17 move). Dropped text is
// cut to what the field holds (64,000 characters for text, 255 for number,
// date and time) before it is used, so a long drop never passes the field.
#pragma once
#include <cstdint>
#include <vector>

#include "doc_record.h"
#include "qte.h"

namespace tabulo::fieldtext {

struct DroppedText {
  std::vector<uint8_t> text;    // in the stored character set
  std::vector<uint8_t> styles;  // a style scrap, or empty
};

// The flavours as the drag gave them (null: not offered).
DroppedText TextFromFlavours(const std::vector<uint8_t>* macText, const std::vector<uint8_t>* windowsText,
                             const std::vector<uint8_t>* styles, bool extendedStyles);

// Characters a field of the data type holds (1 text, 2 number, 3 date,
// 4 time); 0 for the other types, which take no text drop.
int32_t FieldTextLimit(int dataType);

// Drops into the record. `activeField`: the field being edited (dropped at
// its drag caret, at its selection without one); else a preview record
// (dropped at its drag caret) whose
// text, cut to `limit`, is given back in `storedText` for the field. The
// engine's error, 0 when done.
int32_t DropTextIntoField(shell::DocRecord* window, QTERecord* record, bool activeField, const DroppedText& dropped,
                          bool move, int32_t limit, std::vector<uint8_t>* storedText);

}  // namespace tabulo::fieldtext
