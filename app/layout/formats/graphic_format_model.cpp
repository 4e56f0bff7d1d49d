/*
 * Packs the graphic dialog's choices into one format word, unpacks them again, and lays out two
 * sample pictures. Loading and saving use the same bit masks, and the sample hands the word on to
 * FitPictureRect, which places each picture in its half.
 */
#include "graphic_format_model.h"

#include "container_pictures.h"

namespace tabulo::layout::formats {
namespace {

using browse::PixelRect;

enum : uint16_t { kModeBits = 0x03, kKeep = 0x04, kLeft = 0x08, kTop = 0x10, kRight = 0x20, kBottom = 0x80 };

}  // namespace

GraphicControls LoadGraphicFormat(uint16_t word) {
  GraphicControls c;
  c.modeItem = (word & kModeBits) + 1;
  // Left is tested before right, and top before bottom, so the first wins if both bits are set;
  // neither bit means item 2.
  c.horizontalItem = (word & kLeft) ? 1 : (word & kRight) ? 3 : 2;
  c.verticalItem = (word & kTop) ? 1 : (word & kBottom) ? 3 : 2;
  c.keepProportions = (word & kKeep) != 0;
  return c;
}

bool KeepProportionsEnabled(const GraphicControls& c) { return c.modeItem != 1; }

uint16_t GraphicFormatWord(const GraphicControls& c) {
  const int mode = c.modeItem >= 1 && c.modeItem <= 4 ? c.modeItem - 1 : 0;
  uint16_t word = static_cast<uint16_t>(mode);
  // Mode 0 drops the keep bit even if the box is checked, matching KeepProportionsEnabled. Mode
  // item 3 with keep, left and bottom gives 0x02 + 0x04 + 0x08 + 0x80 = 0x8E.
  if (c.keepProportions && mode != 0) word |= kKeep;
  if (c.horizontalItem == 1) word |= kLeft;
  if (c.horizontalItem == 3) word |= kRight;
  if (c.verticalItem == 1) word |= kTop;
  if (c.verticalItem == 3) word |= kBottom;
  return word;
}

GraphicSample PlaceGraphicSample(const PixelRect& client, const PixelRect bitmaps[2], uint16_t word) {
  GraphicSample sample;
  // An odd width gives the right half the extra pixel: a client from 0 to 101 splits at 50, and
  // the 2-pixel inset leaves 2 to 48 and 52 to 99.
  const int middle = client.left + (client.right - client.left) / 2;
  const PixelRect halves[2] = {{client.top, client.left, client.bottom, middle},
                               {client.top, middle, client.bottom, client.right}};
  for (int n = 0; n < 2; ++n) {
    const PixelRect& half = halves[n];
    sample.halves[n] = PixelRect{half.top + 2, half.left + 2, half.bottom - 2, half.right - 2};
    sample.placed[n] = browse::FitPictureRect(bitmaps[n], sample.halves[n], word);
  }
  return sample;
}

}  // namespace tabulo::layout::formats
