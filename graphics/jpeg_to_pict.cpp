// JPEG decoding into pictures.
//
// Each call owns one libjpeg decompressor. Errors long-jump back into
// DecodeWithLibjpeg, so everything with a destructor lives in DecodeJob, made
// before the jump point; libjpeg's own pools hold the sample buffers.
//
// Bounds: an image of more than kMaxJpegPixels, or that a picture cannot
// describe (row bytes above 0x7FFF, coordinates or frame beyond 16 bits), is
// refused as "image too big".
#include "jpeg_to_pict.h"

#include <cstring>
#include <new>

#include <jerror.h>

#include "clut256.h"
#include "jpeg_managers.h"
#include "picture_writer.h"

namespace {

// JPEGtoPICT and JPEGRect lock the input, run a helper that owns the jump point and destroy the
// decompressor after it returns. Both helpers begin with PrepareHeader. DecodeWithLibjpeg then
// settles density, frame, scale and colours before starting decompression, since libjpeg fixes its
// output setup there, and DecodeRows streams scanlines into the picture. In JPEGtoPICT, library
// errors and a failed allocation alike end in the error picture, while JPEGRect answers an
// unreadable header with a zero rectangle.
constexpr uint64_t kMaxJpegPixels = uint64_t(1) << 26;
constexpr unsigned kMaxRowBytes = 0x7FFF;
constexpr int kMaxCoordinate = 0x7FFF; // picture coordinates are signed 16-bit

struct Density {
  int horizontal = 72;
  int vertical = 72;
};

Density ReadDensity(const jpeg_decompress_struct& cinfo) {
  Density dpi;
  if (!cinfo.saw_JFIF_marker || cinfo.X_density == 0 || cinfo.Y_density == 0) return dpi;
  // Unit 1 is dots per inch and unit 2 dots per centimetre: 28 per cm gives 28 * 254 / 100 = 71.
  // With any other unit the two numbers are only an aspect ratio, so 72 stays.
  if (cinfo.density_unit == 1) {
    dpi.horizontal = cinfo.X_density;
    dpi.vertical = cinfo.Y_density;
  } else if (cinfo.density_unit == 2) {
    dpi.horizontal = cinfo.X_density * 254 / 100;
    dpi.vertical = cinfo.Y_density * 254 / 100;
    if (dpi.horizontal == 0 || dpi.vertical == 0) dpi = Density{};
  }
  return dpi;
}

struct Frame {
  int height, width;
};

// Converts pixels to points, rounding down: 3000 pixels at 300 dpi give 720. It uses the full
// image size, so `dpi` must be the density before ChooseScale halves it.
Frame FrameOf(const jpeg_decompress_struct& cinfo, const Density& dpi) {
  return Frame{static_cast<int>(cinfo.image_height * 72 / dpi.vertical),
               static_cast<int>(cinfo.image_width * 72 / dpi.horizontal)};
}

bool Describable(const Frame& frame) { return frame.height <= kMaxCoordinate && frame.width <= kMaxCoordinate; }

// `cinfo` points into `errors` once the error manager is set, so a job must stay where it was
// built.
struct DecodeJob {
  jpeg_decompress_struct cinfo;
  XJpegErrorManager errors;
  PictureWriter picture;
  // Set once the decompressor exists; the callers destroy it only then, as `cinfo` is otherwise
  // not set up.
  bool created = false;
};

void PrepareHeader(DecodeJob& job, const uint8_t* data, size_t size) {
  jpeg_create_decompress(&job.cinfo);
  job.created = true;
  XJpegMemorySource(&job.cinfo, data, size);
  jpeg_read_header(&job.cinfo, TRUE);
  // These choices must follow jpeg_read_header, which fills in default decoding parameters and
  // would overwrite them.
  job.cinfo.dct_method = JDCT_FLOAT;
  job.cinfo.out_color_space = job.cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
}

// Halves the scale while both sides of the image exceed twice the target at the current scale. A
// 4000 x 3000 image for a 500 x 400 target goes to 1/2, then 1/4, and stops because 4000 is not
// above 2 * 500 * 4. The density halves along with the pixels (72, 36, 18), so the picture keeps
// its size in points.
void ChooseScale(jpeg_decompress_struct& cinfo, const XRect& target, Density& dpi) {
  long targetWidth = long(target.right) - target.left, targetHeight = long(target.bottom) - target.top;
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  while (cinfo.scale_denom < 8 && long(cinfo.image_width) > 2 * targetWidth * long(cinfo.scale_denom) &&
         long(cinfo.image_height) > 2 * targetHeight * long(cinfo.scale_denom)) {
    cinfo.scale_denom *= 2;
    dpi.horizontal = static_cast<int16_t>(dpi.horizontal / 2);
    dpi.vertical = static_cast<int16_t>(dpi.vertical / 2);
  }
}

void ChooseColors(jpeg_decompress_struct& cinfo, int depth) {
  cinfo.quantize_colors = TRUE;
  if (cinfo.out_color_space == JCS_GRAYSCALE) {
    cinfo.desired_number_of_colors = depth < 4 ? 2 : depth < 8 ? 4 : 16;
    return;
  }
  // No colour map is supplied here, so libjpeg picks the 16 colours from the image itself in its
  // two-pass reduction.
  if (depth >= 4 && depth < 8) {
    cinfo.desired_number_of_colors = 16;
    return;
  }
  int count = depth < 4 ? 2 : 256;
  auto common = reinterpret_cast<j_common_ptr>(&cinfo);
  // A map set before decompression starts makes libjpeg match pixels to these colours instead of
  // choosing its own. It comes from the image pool, so the library frees it, also after an error.
  cinfo.colormap = cinfo.mem->alloc_sarray(common, JPOOL_IMAGE, count, 3);
  for (int i = 0; i < count; ++i) {
    // Two colours: white as entry 0, black as entry 1.
    uint32_t rgb = depth < 4 ? (i == 0 ? 0xFFFFFFu : 0) : XClut256Color(i);
    cinfo.colormap[0][i] = static_cast<JSAMPLE>(rgb >> 16);
    cinfo.colormap[1][i] = static_cast<JSAMPLE>(rgb >> 8);
    cinfo.colormap[2][i] = static_cast<JSAMPLE>(rgb);
  }
  cinfo.actual_number_of_colors = count;
}

// Writes the indexed pixel-map record's colour table source: the colour map in
// use, or 256 grey levels. Returns the count.
int IndexedColors(const jpeg_decompress_struct& cinfo, uint8_t* rgb) {
  if (!cinfo.quantize_colors) {
    for (int i = 0; i < 256; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = static_cast<uint8_t>(i);
    return 256;
  }
  // The map is complete only after jpeg_start_decompress, so this must not be called earlier. A
  // grey map has a single component row, which then serves for red, green and blue.
  int count = cinfo.actual_number_of_colors;
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c)
      rgb[3 * i + c] = cinfo.colormap[cinfo.out_color_components == 1 ? 0 : c][i];
  return count;
}

void DecodeRows(DecodeJob& job, const Density& dpi, const Frame& frame) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  auto common = reinterpret_cast<j_common_ptr>(&cinfo);
  unsigned width = cinfo.output_width, height = cinfo.output_height;
  bool indexed = cinfo.output_components == 1;
  // An upper estimate, so that the buffer need not grow row by row. For 640 x 480 the indexed form
  // reserves 481 * (640 + 5 + 3) + 2176 = 313,864 bytes, the direct form 3 * 640 * 480 + 124 =
  // 921,724.
  size_t worstCase = indexed ? (size_t(height) + 1) * (width + width / 127 + 3) + 2176
                             : size_t(3) * width * height + 124;
  try {
    job.picture.Reserve((worstCase + 1) & ~size_t(1));
  } catch (const std::bad_alloc&) {
    ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 5);
  }

  // Resolutions are 16.16 fixed point: 72 becomes 0x00480000.
  uint32_t hRes = uint32_t(dpi.horizontal) << 16, vRes = uint32_t(dpi.vertical) << 16;
  PictureWriter& out = job.picture;
  WritePictureHeader(out, frame.height, frame.width, hRes, vRes);
  size_t packSizeOffset;
  if (indexed) {
    // Taken from the image pool because a long jump out of this function would skip a destructor.
    auto* colors = static_cast<uint8_t*>(cinfo.mem->alloc_small(common, JPOOL_IMAGE, 256 * 3));
    IndexedPixMapParams params{};
    params.rowBytes = static_cast<int>(width);
    params.bounds = XNRect{0, 0, int16_t(height), int16_t(width)};
    params.destination = XNRect{0, 0, int16_t(frame.height), int16_t(frame.width)};
    params.hRes = hRes;
    params.vRes = vRes;
    params.colorCount = IndexedColors(cinfo, colors);
    params.colorsRGB = colors;
    packSizeOffset = WriteIndexedPixMapHeader(out, params);
  } else {
    out.Word(0x009A);
    out.Long(0x000000FF);
    // Row bytes count four per pixel although the rows below store three, in line with the pack
    // type. The high bit is a flag, which is why row bytes may not exceed 0x7FFF: a width of 100
    // gives 400 | 0x8000 = 0x8190.
    out.Word(static_cast<uint16_t>((4 * width) | 0x8000));
    out.Rect(0, 0, int(height), int(width));
    out.Word(0); // version
    out.Word(2); // pack type: no pad byte
    packSizeOffset = out.Size();
    // Placeholder for the pixel data size, patched after the last row.
    out.Long(0);
    out.Long(hRes);
    out.Long(vRes);
    out.Word(16); // direct pixels
    out.Word(32);
    out.Word(3);
    out.Word(8);
    out.Long(0);
    out.Long(0);
    out.Long(0);
    out.Rect(0, 0, int(height), int(width));
    out.Rect(0, 0, frame.height, frame.width);
    out.Word(0);
  }

  size_t rowsStart = out.Size();
  JSAMPARRAY row = cinfo.mem->alloc_sarray(common, JPOOL_IMAGE, width * cinfo.output_components, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Leaving the loop early does not yield a partial picture: jpeg_finish_decompress raises an
    // error when scanlines are missing.
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
    if (indexed)
      WritePackedRow(out, row[0], width);
    else
      out.Bytes(row[0], size_t(width) * 3);
  }
  // Patched before padding, so that the size covers the row data but not the pad byte.
  out.PatchLong(packSizeOffset, static_cast<uint32_t>(out.Size() - rowsStart));
  out.PadToEven();
  out.Word(0x00FF);
  out.PatchPictureSize();
}

// Decodes into job.picture; false after an error (the text is in the shared buffer).
bool DecodeWithLibjpeg(DecodeJob& job, const uint8_t* data, size_t size, const XRect* target, const int16_t* depth) {
  // The error manager must be in place before the decompressor is created, as creation itself can
  // report errors.
  job.cinfo.err = XJpegInitErrorManager(&job.errors);
  // The jump point is valid only while this function is running, so all the library work is called
  // from here.
  if (setjmp(job.errors.jump) != 0) return false;
  PrepareHeader(job, data, size);
  jpeg_decompress_struct& cinfo = job.cinfo;
  if (uint64_t(cinfo.image_width) * cinfo.image_height > kMaxJpegPixels)
    ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, static_cast<unsigned>(cinfo.image_width));
  Density dpi = ReadDensity(cinfo);
  // Computed before ChooseScale: with the density already cut from 72 to 18, a 3000-pixel side
  // would come out as 12,000 points instead of 3,000.
  Frame frame = FrameOf(cinfo, dpi);
  if (!Describable(frame)) ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, static_cast<unsigned>(kMaxCoordinate));
  if (target != nullptr) ChooseScale(cinfo, *target, dpi);
  if (depth != nullptr && *depth < 16) ChooseColors(cinfo, *depth);
  jpeg_calc_output_dimensions(&cinfo);
  // Checked on the scaled size, so a reduced decode can pass where the full one would not. Direct
  // pixels allow a width of 8,191 (32,764 bytes), indexed ones 32,767.
  unsigned rowBytes = cinfo.output_width * (cinfo.output_components == 1 ? 1 : 4);
  if (rowBytes > kMaxRowBytes || cinfo.output_height > unsigned(kMaxCoordinate))
    ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, static_cast<unsigned>(cinfo.output_width));
  jpeg_start_decompress(&cinfo);
  DecodeRows(job, dpi, frame);
  jpeg_finish_decompress(&cinfo);
  return true;
}

XHandle ErrorPicture(const unsigned char* text) {
  PictureWriter out;
  WritePictureHeader(out, 16, 200, kFixed72, kFixed72);
  out.Word(0x002B);
  out.Byte(1);
  out.Byte(12);
  // The length byte is written with the text, hence the extra one; an empty text writes just that
  // byte.
  out.Bytes(text, size_t(text[0]) + 1);
  out.PadToEven();
  out.Word(0x00FF);
  out.Word(0); // two bytes after the end opcode, counted in the size
  out.PatchPictureSize();
  return out.ToHandle();
}

// Keeps the handle locked while libjpeg reads through a raw pointer into it. The earlier state is
// restored rather than simply unlocked, so a handle the caller had locked stays locked. A null or
// empty handle gives null data and size 0.
struct LockedBytes {
  explicit LockedBytes(XHandle h) : handle(h) {
    if (handle == nullptr || *handle == nullptr) return;
    state = XHGetState(handle);
    XHLock(handle);
    data = reinterpret_cast<const uint8_t*>(*handle);
    size = static_cast<size_t>(XGetHandleSize(handle));
  }
  ~LockedBytes() {
    if (data != nullptr) XHSetState(handle, state);
  }
  XHandle handle;
  uint8_t state = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

} // namespace

XHandle JPEGtoPICT(XHandle jpegData, const XRect* target, const int16_t* depth) {
  XJpegClearErrorText();
  XJpegResetMemoryStatistics();
  LockedBytes input(jpegData);
  XHandle result = nullptr;
  {
    // The inner block ends the job, and with it the picture buffer, before the error picture needs
    // memory.
    DecodeJob job;
    bool decoded = false;
    try {
      decoded = DecodeWithLibjpeg(job, input.data, input.size, target, depth);
    } catch (const std::bad_alloc&) {
      XJpegSetErrorText(kJpegMessageOutOfMemory); // the picture outgrew its reserve
    }
    if (job.created) jpeg_destroy_decompress(&job.cinfo);
    if (decoded) result = job.picture.ToHandle();
    // A failed handle allocation raises no library error, so the message has to be set here.
    if (decoded && result == nullptr) XJpegSetErrorText(kJpegMessageOutOfMemory);
  }
  if (result == nullptr) result = ErrorPicture(XJpegErrorText());
  return result;
}

namespace {

// Stops after the header, so no pixels are decoded. It needs a jump point of its own, and `frame`
// is untouched on failure.
bool ReadFrame(DecodeJob& job, const uint8_t* data, size_t size, Frame* frame) {
  job.cinfo.err = XJpegInitErrorManager(&job.errors);
  if (setjmp(job.errors.jump) != 0) return false;
  PrepareHeader(job, data, size);
  *frame = FrameOf(job.cinfo, ReadDensity(job.cinfo));
  return true;
}

} // namespace

void JPEGRect(XHandle jpegData, XRect* frame) {
  XJpegClearErrorText();
  XJpegResetMemoryStatistics();
  *frame = XRect{};
  LockedBytes input(jpegData);
  DecodeJob job;
  Frame size{};
  bool read = ReadFrame(job, input.data, input.size, &size);
  if (job.created) jpeg_destroy_decompress(&job.cinfo);
  // A frame beyond 32,767 points leaves the zero rectangle rather than wrapping in 16 bits. The
  // pixel limit is not applied here, so a frame may be returned for an image that JPEGtoPICT
  // refuses.
  if (!read || !Describable(size)) return;
  frame->bottom = static_cast<int16_t>(size.height);
  frame->right = static_cast<int16_t>(size.width);
}
