// What the field borders dialog shows and stores of the default formats:
// six check boxes over the border flags (100 top 0x01, 101 0x02, 102 0x04,
// 103 0x08, 105 0x10, 104 0x40), the three graphic formats one palette
// picker edits (style 0 the fill, 1 the border pen, 2 the baseline pen),
// and the sample's field object: at most 3 repetitions (2 with the
// screen-resolution preference) and text of at most 12 points.
#pragma once
#include <array>
#include <cstdint>

#include "new_objects.h"

namespace tabulo::layout::formats {

constexpr int kBorderBoxCount = 6;
struct BorderBox {
  int item;
  uint8_t bit;
};
extern const BorderBox kBorderBoxes[kBorderBoxCount];

using BorderChecks = std::array<bool, kBorderBoxCount>;  // in the order of kBorderBoxes
BorderChecks ChecksOfBorderFlags(uint8_t flags);
// Each box sets or clears its own bit; the bits without a box stay.
uint8_t StoreBorderChecks(const BorderChecks& checks, uint8_t flags);

// Pop-up 107 (menu 41): item n is picker style n - 1.
enum BorderStyle : int { kFillStyle = 0, kBorderPenStyle = 1, kBaselineStyle = 2 };
int BorderStyleOfItem(int item);
// The picker's line-width button serves the two pens only.
bool LineWidthButtonEnabled(int style);

// A palette style: the colour (0x00BBGGRR), the pattern as a palette index
// (the format's pattern - 1), the width (none for the fill).
struct PaletteStyle {
  uint32_t colour = 0;
  int patternIndex = 0;
  int width = 0;
};
PaletteStyle PaletteStyleOf(const DefaultFormats& formats, int style);
// A picker notification of `style` into the formats.
void StorePaletteStyle(int style, const PaletteStyle& value, DefaultFormats* formats);

// The sample's repetitions: the copy's, kept within 2 (screen-resolution
// preference) or 3 either way, 0 counting as 1.
int SampleRepetitions(int16_t repetitions, bool screenResolution);
constexpr int16_t kLargestSampleTextSize = 12;
int16_t SampleTextSize(int16_t size);

// The sample field object's rectangle at (0, 0): the minimum size of the
// field with 70 points more per repetition side by side (70 for one column
// otherwise) and 25 more per further repetition down.
struct SampleExtent {
  int width = 0, height = 0;
};
SampleExtent SampleFieldExtent(int minimumWidth, int minimumHeight, int repetitions);
// Where the object goes in a sample area: centred, a negative offset counting as 0.
int CentredOffset(int area, int extent);

}  // namespace tabulo::layout::formats
