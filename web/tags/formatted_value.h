// A field value the way the request's layout shows the field, for the
// field tag's "format" option: a text field in its object's character
// style, a number, date or time formatted by the host with the object's
// display format (negative numbers in the format's negative colour, zero
// left out when the format says so), as FONT and style tags. A field not in
// the result, or not on the layout, is written HTML-encoded with line breaks.
#pragma once
#include "formatter.h"

namespace tabulo::web {

// Appends the rendering of `value`, a value of field `name` of the result, to `output`.
void RenderFormattedValue(RenderContext& context, const CharBuffer& name, const CharBuffer& value,
                          CharBuffer& output);

}  // namespace tabulo::web
