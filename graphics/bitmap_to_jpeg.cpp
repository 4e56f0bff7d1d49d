// Offscreen bitmaps to JPEG data: every row becomes RGB samples (8-bit indexes
// through the bitmap's {blue, green, red, -} table, 5-5-5 words, or 24-bit
// pixels stored blue first) compressed with libjpeg's defaults and the
// floating-point transform into a new handle.
#include <cstring>

#include <jerror.h>

#include "jpeg_managers.h"
#include "jpeg_to_pict.h"

namespace {

void ToRGBRow(const OffBitMap& bitmap, const uint8_t* source, JSAMPLE* rgb) {
  for (int x = 0; x < bitmap.width; ++x, rgb += 3) {
    if (bitmap.bitsPerPixel == 8) {
      const uint8_t* entry = bitmap.colorTable + 4 * source[x];
      rgb[0] = entry[2];
      rgb[1] = entry[1];
      rgb[2] = entry[0];
    } else if (bitmap.bitsPerPixel == 16) {
      uint16_t v;
      // The copy avoids a 16-bit load from an address that may not be aligned. The word is taken
      // in machine byte order.
      std::memcpy(&v, source + 2 * x, 2);
      // Each five-bit field lands in the top five bits of its sample and the low three stay 0, so
      // the word 0x7FFF gives 0xF8, 0xF8, 0xF8 rather than full white. The mask also drops bit 15.
      rgb[0] = static_cast<JSAMPLE>((v >> 7) & 0xF8);
      rgb[1] = static_cast<JSAMPLE>((v >> 2) & 0xF8);
      rgb[2] = static_cast<JSAMPLE>((v << 3) & 0xF8);
    } else {
      const uint8_t* pixel = source + 3 * x;
      rgb[0] = pixel[2];
      rgb[1] = pixel[1];
      rgb[2] = pixel[0];
    }
  }
}

// What must outlive an error jump sits here, in the caller's frame: locals of the function that
// calls setjmp may be indeterminate after longjmp.
struct EncodeJob {
  jpeg_compress_struct cinfo;
  XJpegErrorManager errors;
  XHandle output = nullptr;
  bool created = false;
};

bool EncodeWithLibjpeg(EncodeJob& job, const OffBitMap& bitmap) {
  job.cinfo.err = XJpegInitErrorManager(&job.errors);
  // ErrorExit jumps back here. The jump point is set before jpeg_create_compress because creation
  // itself can fail; `created` then stays false.
  if (setjmp(job.errors.jump) != 0) return false;
  jpeg_create_compress(&job.cinfo);
  job.created = true;
  job.output = _XNewHandle(0);
  if (job.output == nullptr) ERREXIT(&job.cinfo, JERR_FILE_WRITE);
  // The destination keeps the address of job.output, so the job has to stay in place until
  // compression ends.
  XJpegHandleDestination(&job.cinfo, &job.output);
  job.cinfo.image_width = static_cast<JDIMENSION>(bitmap.width);
  job.cinfo.image_height = static_cast<JDIMENSION>(bitmap.height);
  job.cinfo.input_components = 3;
  job.cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space and overwrite dct_method, hence the order of these three
  // steps.
  jpeg_set_defaults(&job.cinfo);
  job.cinfo.dct_method = JDCT_FLOAT;
  jpeg_start_compress(&job.cinfo, TRUE);
  JSAMPARRAY row = job.cinfo.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&job.cinfo), JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(bitmap.width) * 3, 1);
  const auto* bits = static_cast<const uint8_t*>(bitmap.bits);
  for (int y = 0; y < bitmap.height; ++y) {
    ToRGBRow(bitmap, bits + static_cast<size_t>(y) * bitmap.rowBytes, row[0]);
    jpeg_write_scanlines(&job.cinfo, row, 1);
  }
  jpeg_finish_compress(&job.cinfo);
  return true;
}

} // namespace

XHandle BitmapToJPEG(const OffBitMap* bitmap) {
  if (bitmap == nullptr || bitmap->bits == nullptr || bitmap->width <= 0 || bitmap->height <= 0) return nullptr;
  int bitsPerPixel = bitmap->bitsPerPixel;
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24) return nullptr;
  if (bitsPerPixel == 8 && bitmap->colorTable == nullptr) return nullptr;
  // A row must hold all its pixels: 5 pixels at 24 bits need at least 15 bytes. Padding beyond
  // that is skipped by the row stride.
  if (bitmap->rowBytes < bitmap->width * (bitsPerPixel / 8)) return nullptr;
  XJpegClearErrorText();
  XJpegResetMemoryStatistics();
  EncodeJob job;
  bool encoded = EncodeWithLibjpeg(job, *bitmap);
  // Destroying the compressor also frees its pools, including the row buffer after an error jump;
  // the output handle is separate and survives.
  if (job.created) jpeg_destroy_compress(&job.cinfo);
  if (encoded) return job.output;
  XDisposeHandle(job.output);
  return nullptr;
}
