// An object's formats taken as the current formats (its style record read
// by the caller): what a Ctrl-click takes up as the document's defaults.
#pragma once
#include <cstdint>

#include "default_formats.h"
#include "layout_records.h"

namespace tabulo::layout {

// The formats of `object` over `formats`, with its style record `style`
// (FieldTextStyle, TextCharStyle or PortalStyle bytes; null for objects
// without one): a field's character style, number, date and time formats,
// pen, fill, baseline, border flags, value list and field format; a text's
// character style, pen and fill; a line's or shape's pen and fill, its fill
// effect dropped; a portal's pen, fill and row format and its flags and
// rows. False for objects whose formats are none of these (pictures, group
// markers).
bool LoadFormatsFromObject(const LayoutObjectRecord& object, const uint8_t* style, DefaultFormats* formats);

// Every item of the defaults an object's formats can give (codes 10 to 35).
FormatItemSet PickedUpFormatItems();

}  // namespace tabulo::layout
