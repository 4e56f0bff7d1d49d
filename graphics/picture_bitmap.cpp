// Offscreen bitmaps of stored pictures: the raster's rows become the
// bitmap's bits, which the bitmap owns until it is disposed of.
#include "picture_bitmap.h"

#include <cstring>
#include <new>

#include "jpeg_to_pict.h"
#include "pict_raster.h"

OffBitMap* DrawPictureBitmap(const uint8_t* picture, size_t size, int width, int height) {
  if (!picture) return nullptr;
  toolbox::PictRaster raster;
  // Any status but a refused size leaves the pixels drawn so far.
  if (toolbox::RasterizePicture(picture, size, width, height, &raster) != toolbox::PictStatus::kOk &&
      raster.pixels.empty())
    return nullptr;
  uint8_t* bits = new (std::nothrow) uint8_t[raster.pixels.size()];
  if (!bits) return nullptr;
  std::memcpy(bits, raster.pixels.data(), raster.pixels.size());
  OffBitMap* bitmap = new (std::nothrow) OffBitMap{bits, nullptr, raster.RowBytes(), 24, raster.width, raster.height};
  if (!bitmap) delete[] bits;
  return bitmap;
}

void DisposePictureBitmap(OffBitMap* bitmap) {
  if (!bitmap) return;
  delete[] static_cast<uint8_t*>(bitmap->bits);
  delete bitmap;
}

XHandle PictureToJPEG(const uint8_t* picture, size_t size, int width, int height) {
  OffBitMap* bitmap = DrawPictureBitmap(picture, size, width, height);
  if (!bitmap) return nullptr;
  XHandle jpeg = BitmapToJPEG(bitmap);
  DisposePictureBitmap(bitmap);
  return jpeg;
}
