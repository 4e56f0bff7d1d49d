/*
 * Converts border flags to check boxes and back through one table, and moves colour, pattern and
 * width between the default formats and the palette picker. A style number selects which of the
 * three graphic formats a read or a store reaches. The remaining functions work out the
 * repetitions, text size, extent and position of the sample object.
 */
#include "field_borders_model.h"

#include <algorithm>
#include <cstdlib>

#include "format_record_bytes.h"

namespace tabulo::layout::formats {

// BorderChecks follows this order, not the item numbers: index 4 is box 105 and index 5 is box
// 104. Flags 0x51 therefore check indexes 0, 4 and 5.
const BorderBox kBorderBoxes[kBorderBoxCount] = {{100, 0x01}, {101, 0x02}, {102, 0x04},
                                                 {103, 0x08}, {105, 0x10}, {104, 0x40}};

BorderChecks ChecksOfBorderFlags(uint8_t flags) {
  BorderChecks checks{};
  for (int n = 0; n < kBorderBoxCount; ++n) checks[size_t(n)] = (flags & kBorderBoxes[n].bit) != 0;
  return checks;
}

uint8_t StoreBorderChecks(const BorderChecks& checks, uint8_t flags) {
  for (int n = 0; n < kBorderBoxCount; ++n) {
    if (checks[size_t(n)])
      flags = static_cast<uint8_t>(flags | kBorderBoxes[n].bit);
    else
      flags = static_cast<uint8_t>(flags & ~kBorderBoxes[n].bit);
  }
  return flags;
}

// Clamping first keeps the result within the three styles: item 0 gives style 0 and item 7 gives
// style 2.
int BorderStyleOfItem(int item) { return std::clamp(item, 1, 3) - 1; }

bool LineWidthButtonEnabled(int style) { return style == kBorderPenStyle || style == kBaselineStyle; }

namespace {

// A style other than 0 or 1 reaches the baseline format. The overload below must choose alike, or
// a stored style would not be the one read back.
const GraphicFormat& FormatOfStyle(const DefaultFormats& formats, int style) {
  return style == kFillStyle ? formats.fill : style == kBorderPenStyle ? formats.pen : formats.baseline;
}

GraphicFormat& FormatOfStyle(DefaultFormats* formats, int style) {
  return style == kFillStyle ? formats->fill : style == kBorderPenStyle ? formats->pen : formats->baseline;
}

}  // namespace

PaletteStyle PaletteStyleOf(const DefaultFormats& formats, int style) {
  const GraphicFormat& format = FormatOfStyle(formats, style);
  PaletteStyle value;
  value.colour = ReadLong(format.colour);
  // A stored pattern of 0 becomes index -1, and StorePaletteStyle's + 1 turns it back into 0.
  value.patternIndex = format.pattern - 1;
  value.width = style == kFillStyle ? 0 : format.width;
  return value;
}

void StorePaletteStyle(int style, const PaletteStyle& value, DefaultFormats* formats) {
  GraphicFormat& format = FormatOfStyle(formats, style);
  WriteLong(format.colour, value.colour);
  format.pattern = static_cast<uint8_t>(value.patternIndex + 1);
  // The fill's second byte is its effect, which the picker does not edit.
  if (style != kFillStyle) format.width = static_cast<uint8_t>(value.width);
}

int SampleRepetitions(int16_t repetitions, bool screenResolution) {
  if (repetitions == 0) return 1;
  const int limit = screenResolution ? 2 : 3;
  // Widening to int before abs keeps -32768 representable. The sign carries the direction and is
  // put back afterwards, so -5 gives -3, or -2 at screen resolution.
  const int size = std::min(std::abs(int(repetitions)), limit);
  return repetitions < 0 ? -size : size;
}

int16_t SampleTextSize(int16_t size) { return std::min(size, kLargestSampleTextSize); }

SampleExtent SampleFieldExtent(int minimumWidth, int minimumHeight, int repetitions) {
  SampleExtent extent;
  // For a minimum of 10 by 12, -3 repetitions give 220 by 12, while 3 give 80 by 62.
  extent.width = minimumWidth + (repetitions < 0 ? 70 * -repetitions : 70);
  extent.height = minimumHeight + (repetitions > 0 ? 25 * (repetitions - 1) : 0);
  return extent;
}

int CentredOffset(int area, int extent) { return std::max(0, (area - extent) / 2); }

}  // namespace tabulo::layout::formats
