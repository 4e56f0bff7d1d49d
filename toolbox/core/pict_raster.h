// Pictures played into a plain 24-bit pixel buffer, with no drawing platform:
// what a server needs to hand a stored picture out as an image file. The
// opcode interpreter (pict_player.h) does the reading and scaling; this sink
// fills rectangles, rounded rectangles, ovals, arcs, polygons (even-odd) and
// regions (paint, fill, erase, frame) through their 8x8 patterns in the fore
// and back colours, draws lines in the pen's size, and copies bit images
// stretched by nearest pixel. Text is not rasterised (it needs fonts this
// build does not have); the picture's other drawing still shows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pict_stream.h"
#include "qd_types.h"

namespace toolbox {

// Rows top-down, three bytes a pixel stored blue first, no padding.
struct PictRaster {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  int32_t RowBytes() const { return width * 3; }
};

// Largest side a raster is made with; a frame asking for more is refused so a
// damaged picture cannot ask for gigabytes.
constexpr int kPictRasterLimit = 4096;

// Plays the picture scaled to width x height pixels over a white ground.
// kOk when the whole picture played; kMalformed for a size outside 1 to the
// limit; otherwise the interpreter's status (the pixels drawn until then stay).
PictStatus RasterizePicture(const uint8_t* data, size_t size, int width, int height, PictRaster* out);
// Plays the picture scaled into `destination` (raster coordinates; it may
// reach past the raster, whose edges clip it) over the raster's own pixels:
// what the picture does not draw keeps its colour. kMalformed for a raster
// of no pixels or past the limit.
PictStatus RasterizePictureOver(const uint8_t* data, size_t size, const XNRect& destination, PictRaster* raster);

}  // namespace toolbox
