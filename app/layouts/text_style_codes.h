// The single text format codes of the Font, Size and Style menus on layout
// objects: each takes one part of the chosen character style and leaves the
// rest of every object's own.
//   12 font
//   14 size (with the other-size flag 0x40)
//   16 face bits added, their conflicting bits removed first; no bits: plain
//   17 face bits removed, with their conflicting bits
//   18 horizontal alignment (paragraph flags 0x07)
//   19 vertical alignment (paragraph flags 0x180)
//   20 line spacing (paragraph flags 0x18)
//   21 text colour (a picture takes it as its colour)
// Codes 13, 15, 23 and 26 change nothing. A field whose first repetition
// was one line high grows or shrinks with its new line height; a text's box
// follows its text in the new measures. A field with a paragraph of its own
// (flag 0x20) takes 18 and 20 into that paragraph too.
#pragma once
#include <cstdint>
#include <string>

#include "default_formats.h"
#include "layout_records.h"

namespace tabulo::layout {

constexpr int kFontCode = 12, kSizeCode = 14, kAddFaceCode = 16, kRemoveFaceCode = 17, kAlignmentCode = 18,
              kVerticalAlignmentCode = 19, kSpacingCode = 20, kTextColourCode = 21;

// Whether the code is one of the single text format codes above.
bool IsTextStyleCode(int code);

// The face bits that adding `bits` takes away: condensed and extended, the
// three underlines, superscript and subscript, upper and lower case (one
// of them alone) exclude each other.
uint16_t FaceConflicts(uint16_t bits);

// The code applied to one character style from `chosen`; false when the
// code changes nothing of a style.
bool ApplyTextStyleCode(int code, const TextCharStyle& chosen, TextCharStyle* style);

// Measures of the window a style is set into, in points.
class StyleMeasure {
 public:
  virtual ~StyleMeasure() = default;
  // Sets the style's ascent and line height.
  virtual void Measure(TextCharStyle* style) = 0;
  virtual int16_t Width(const std::string& text, const TextCharStyle& style) = 0;
};

// Whether the code changes how tall or wide a style's text measures.
bool ChangesTextMeasures(int code);

// A text's box after its style changed: as wide as its widest line plus 3
// (its width kept when it has a fixed width, flag 0x02, and at least its
// line height plus 10), as tall as its lines plus 2; turned texts keep their
// top-left corner and turn the box. More than one line sets flag 0x01.
void FitTextBounds(const std::string& text, const TextCharStyle& style, StyleMeasure& measure,
                   LayoutObjectRecord* record);

// A field's bounds after its line height went from `oldStyle`'s to
// `newStyle`'s: only a field whose first repetition was exactly one line
// high (its frame included) changes, by the difference times its stacked
// repetitions; across when turned by 90 or 270 degrees.
void FollowFieldLineHeight(const TextCharStyle& oldStyle, const TextCharStyle& newStyle, const FieldTextStyle& field,
                           LayoutObjectRecord* record);

// The code on object `index` of loaded layout `layoutId` from the formats'
// character style (styles, texts and paragraphs read and written back, the
// object marked changed). Without a measure the objects keep their bounds
// and measures. False for objects the code does not reach and when a style
// could not be read or stored.
[[nodiscard]] bool ApplyTextStyleCodeToObject(int16_t layoutId, int16_t index, int code, const DefaultFormats& formats,
                                              StyleMeasure* measure);

}  // namespace tabulo::layout
