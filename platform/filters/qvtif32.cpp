// QVTIF32.FLT: the graphic import filter of TIFF files (".tif"), also the
// reader of the TIFF previews of EPS files. The file is read into pixels by
// tiff_image.h (which kinds of TIFF, and how damage is refused) and handed
// back as a bitmap stretched over its bounds (bitmap_metafile.h).
#include <windows.h>

#include <vector>

#include "bitmap_metafile.h"
#include "filter_files.h"
#include "graphic_filter.h"
#include "tiff_image.h"

namespace {
constexpr int kCannotRead = 1;
}  // namespace

extern "C" {

__declspec(dllexport) int __cdecl FilterImport(HDC, graphic_filter::FileDescription* description,
                                               graphic_filter::PictureResult* result, HGLOBAL) {
  if (description == nullptr || result == nullptr) return kCannotRead;
  std::vector<uint8_t> file;
  if (!graphic_filter::ReadDescribedFile(*description, &file)) return kCannotRead;
  tiff_image::Pixels image;
  if (int code = tiff_image::ReadTiffImage(file, &image)) return code;

  // A bottom-up 24-bit bitmap of the rows.
  const size_t stride = (size_t(image.width) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> pixels(stride * image.height);
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* in = image.rgb.data() + size_t(image.width) * 3 * y;
    uint8_t* out = pixels.data() + stride * (image.height - 1 - y);
    for (uint32_t x = 0; x < image.width; ++x, in += 3, out += 3) out[0] = in[2], out[1] = in[1], out[2] = in[0];
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = LONG(image.width);
  info.bmiHeader.biHeight = LONG(image.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = DWORD(pixels.size());
  return graphic_filter::HandBackBitmap(&info, pixels.data(), result);
}

}  // extern "C"
