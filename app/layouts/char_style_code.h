// Code 25, the character style, on layout objects: a field takes it into
// the character part of its style record, a text object into its own style
// (the same 18 bytes lead its plain and its symbol form). What the text
// format dialog does not show stays each object's own: the paragraph flags
// but the other-size flag, and the style bits without a box (outline,
// shadow and the top bit), so one dialog run over several objects changes
// only what the user saw.
#pragma once
#include <cstdint>

#include "layout_records.h"
#include "layout_selection.h"

namespace tabulo::layout {

constexpr int kCharStyleCode = 25;
// The style bits no box of the text format dialog shows.
constexpr uint16_t kUnshownFaceBits = 0x0800 | 0x1000 | 0x8000;
// The paragraph flag the dialog sets for a size not among the standard ones.
constexpr uint16_t kOtherSizeFlag = 0x0040;

// `from`'s font, size, shown style bits, colour, measured ascent and line
// height and other-size flag over `to`.
void ApplyCharStyle(const TextCharStyle& from, TextCharStyle* to);

// The code on object `index` of loaded layout `layoutId` (its style read
// and written back, the object marked changed); false for objects without
// a character style or whose style could not be read or stored.
[[nodiscard]] bool ApplyCharStyleToObject(int16_t layoutId, int16_t index, const TextCharStyle& style);

// Whether a selected field shows a number, date or time (its paragraph is
// then the data format's business, not the text format's).
bool SelectionHasDataField(const ObjectArray& objects);

// The index of the top-most selected field or text object, -1 when none:
// the object whose character style a text format dialog starts from.
int16_t TopSelectedTextObject(const ObjectArray& objects);

}  // namespace tabulo::layout
