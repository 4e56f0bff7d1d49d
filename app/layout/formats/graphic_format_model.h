// What the graphic format dialog shows and stores of a picture format word
// (0x01 reduce and 0x02 enlarge form the mode 0 to 3, 0x04 keep
// proportions, 0x08 / 0x20 left / right, 0x10 / 0x80 top / bottom, neither
// of a pair centred), and where its sample puts its two bitmaps: one in
// each half of the sample, fitted as the record display fits pictures.
#pragma once
#include <cstdint>

#include "draw_canvas.h"

namespace tabulo::layout::formats {

struct GraphicControls {
  int modeItem = 1;        // 100 (menu 50): mode + 1
  bool keepProportions = false;  // 102
  int horizontalItem = 2;  // 103 (menu 48): 1 left, 2 centre, 3 right
  int verticalItem = 2;    // 104 (menu 49): 1 top, 2 centre, 3 bottom
};

GraphicControls LoadGraphicFormat(uint16_t word);
// Keeping proportions means nothing while pictures are cropped (mode 0).
bool KeepProportionsEnabled(const GraphicControls& controls);
uint16_t GraphicFormatWord(const GraphicControls& controls);

// The sample: the client rectangle cut at its horizontal middle, each half
// inset by 2, and the bitmap of that half (its size in `bitmaps`) fitted
// into it by the word.
struct GraphicSample {
  browse::PixelRect halves[2];  // the inset halves the bitmaps are clipped to
  browse::PixelRect placed[2];  // where the bitmaps are stretched
};
GraphicSample PlaceGraphicSample(const browse::PixelRect& client, const browse::PixelRect bitmaps[2], uint16_t word);

}  // namespace tabulo::layout::formats
