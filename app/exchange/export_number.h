// The one reading of a number field's stored text that every export format
// writes from: the reading calculations use (the field document's number
// formats; every digit the text holds, its first decimal separator, a sign
// or parentheses for a negative number). A text holding no digit is not a
// number: each format then writes it as its own kind of text cell (or
// blank), never as a number another parser made up.
#pragma once
#include <string>

struct TFileFormatRec;

namespace tabulo::exchange {

// The number as "-", digits and at most one "." (no leading zeros but one
// before the point, no trailing zeros after it); false when the text holds
// no number.
bool ExportNumber(const std::string& text, const TFileFormatRec* formats, std::string* number);

}  // namespace tabulo::exchange
