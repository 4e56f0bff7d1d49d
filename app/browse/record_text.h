// The current record as text, for Copy with no field being edited: one line,
// the values of the fields the layout shows, each field once, in the order
// of the layout's objects, separated by tabs. A field shown with several
// repetitions gives them all, joined by the repetition separator; a return
// inside a value becomes the line break inside a value, a tab a space;
// containers copy as empty values. Values are formatted as the layout shows
// them when a style is given for the field. A find request copies its
// criteria as typed (unformatted), with no value for summary and global
// fields, which requests do not hold.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "layout_drawing.h"
#include "layout_records.h"
#include "value_formats.h"

namespace tabulo::browse {

// The delimiters of text records: between records, between fields, for a
// return inside a value and between repetitions.
struct RecordTextCharacters {
  char recordEnd = '\r';
  char tab = '\t';
  char lineBreak = '\x0B';
  char repetition = '\x1D';
};

// The field's display style (kStyleBufferSize bytes); false when it has none.
using FieldStyleSource = std::function<bool(const layout::LayoutObjectRecord& object, uint8_t* style)>;

std::string RecordAsText(const layout::LayoutObjectRecord* records, int16_t count, FieldValues& values,
                         const FieldStyleSource& styleOf, const DocFormats& formats,
                         const RecordTextCharacters& characters = RecordTextCharacters(),
                         bool findRequest = false);

}  // namespace tabulo::browse
