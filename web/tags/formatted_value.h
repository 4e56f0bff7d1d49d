// A field value the way the request's layout shows the field, for the
// field tag's "format" option: a text field in its object's character
// style, a number, date or time formatted by the host with the object's
// display format (negative numbers in the format's negative colour, zero
// left out when the format says so), as FONT and style tags; a container's
// picture as an IMG tag (container_value.h). A field not in the result, or a
// text, number, date or time not on the layout, is written HTML-encoded with
// line breaks.
#pragma once
#include "formatter.h"

namespace tabulo::web {

// Appends the rendering of `value`, a value of field `name` of the result at
// `position` (its record and row), to `output`.
void RenderFormattedValue(RenderContext& context, const CharBuffer& name, const CharBuffer& value,
                          const RenderPosition& position, CharBuffer& output);

// A number, date or time value of `field` as the host's display format of
// its layout object `record` writes it, as browse mode shows it, and the
// colour to write it in (the format's negative colour for a negative number
// when it asks for one, else the object's). False when a number's format
// leaves it out (zero written as nothing). A record too short to hold the
// formats gives the value as it stands and leaves `colour` as given.
bool FormatScalarValue(WebHost& host, const FieldRef& field, const LayoutFieldRecord& record, const CharBuffer& value,
                       CharBuffer& formatted, uint32_t& colour);

}  // namespace tabulo::web
