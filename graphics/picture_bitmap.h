// Stored pictures drawn into offscreen bitmaps and JPEG data without a
// drawing platform: the toolbox's picture interpreter plays the picture into
// a 24-bit bitmap (pict_raster.h: shapes, polygons, arcs, regions, lines and
// bit images; no text) and
// the JPEG writer compresses it. This is how a picture kept only as a PICT
// reaches a web browser.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/xcore.h"
#include "xgraphics_types.h"

// A new 24-bit bitmap of width x height pixels holding the picture scaled to
// it over white; null when the size is outside 1 to 4096 or memory is short.
// A damaged picture keeps what was drawn before the damage, as a window
// would show it. Freed by DisposePictureBitmap.
OffBitMap* DrawPictureBitmap(const uint8_t* picture, size_t size, int width, int height);
void DisposePictureBitmap(OffBitMap* bitmap);

// JPEG data of the picture drawn at width x height, or null as above.
XHandle PictureToJPEG(const uint8_t* picture, size_t size, int width, int height);
