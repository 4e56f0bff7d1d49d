// The tag form of styled text that the field tag's "format" option writes:
// a FONT tag (face, size code, colour) and B, I, U, S, SUP or SUB around
// HTML-encoded text, once for a whole value or once per style run; and the
// rules by which a formatted number takes the negative colour or is left out.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "char_buffer.h"
#include "layout_host.h"

namespace tabulo::web {

// Style bits that the tag form writes; other bits are ignored.
enum StyleBit : uint16_t {
  kStyleStrike = 0x0001,
  kStyleSuperscript = 0x0004,
  kStyleSubscript = 0x0008,
  kStyleUpperCase = 0x0010,
  kStyleLowerCase = 0x0020,
  kStyleBold = 0x0100,
  kStyleItalic = 0x0200,
  kStyleUnderline = 0x0400,
};

// Number option flags of a display format.
enum NumberFormatFlag : uint16_t {
  kNumberNegativeInParentheses = 0x0001,
  kNumberNegativeColour = 0x1000,
  kNumberZeroBlank = 0x2000,
};

// The character style a text starts from; colours hold red in the low byte.
struct TextRunStyle {
  int size = 0;
  uint16_t font = 0;
  uint32_t colour = 0;
  uint16_t style = 0;
};

// The face name of a font number in a file (empty when it has none).
using FontNameSource = std::function<std::string(layout::FontContext, uint16_t)>;

// The HTML size code (-3 to +3) of a point size.
int FontSizeCode(int points);

// " COLOR=#RRGGBB", nothing for colour 0.
void WriteFontColor(uint32_t colour, CharBuffer& output);

// The text (host characters) in one style: an optional FONT tag, the
// opening style tags, the text case-changed by the style and HTML-encoded
// with line breaks, and the closing tags in reverse order.
void WriteStyledText(const std::string& face, int size, uint32_t colour, uint16_t style, const CharBuffer& text,
                     CharBuffer& output);

// The text as its runs style it: each run takes from the run what the
// table's mode flags name and the rest from `base`; a table that varies
// nothing writes the whole text in `base`.
void WriteStyleRuns(const FontNameSource& fontName, layout::FontContext document, const TextRunStyle& base,
                    const CharBuffer& text, const layout::StyleRunTable& runs, CharBuffer& output);

// The own style runs of the stored text value of field `name` in record
// `record` of the result (its repetition `repetition`, from 0), measured
// against the value's length, their fonts numbered in the file the value
// names; false when the value carries none or the field is a related one.
bool ReadValueStyleRuns(WebResultSet& result, int record, const CharBuffer& name, int repetition,
                        layout::StyleRunTable& runs);

// The decimal number at the start of a value's text (sign, digits, point,
// exponent); 0 when the text starts with no number.
double LeadingNumber(const CharBuffer& text);

// The colour in which a formatted number is written, from the stored value's
// text and its display format's number flags; false when nothing is to be
// written at all (zero with the blank flag).
bool NumberColour(const CharBuffer& stored, uint16_t flags, uint32_t negativeColour, uint32_t& colour);

}  // namespace tabulo::web
