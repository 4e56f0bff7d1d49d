// QVTIF32.FLT: the graphic import filter of TIFF files (".tif"), also the
// reader of the TIFF previews of EPS files. It reads baseline TIFF of either
// byte order, one image of strips, uncompressed or PackBits: bilevel and
// grey (1, 2, 4 or 8 bits, either photometric sense), palette (1 to 8 bits)
// and RGB (8 bits a sample, extra samples skipped). The image is handed back
// as a bitmap stretched over its bounds (bitmap_metafile.h). Every offset,
// count and run is checked against the file before it is used.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "bitmap_metafile.h"
#include "filter_files.h"
#include "graphic_filter.h"

namespace {

using graphic_filter::FileDescription;
using graphic_filter::PictureResult;

constexpr int kCannotRead = 1;
constexpr int kNotATiff = 2;
constexpr int kUnsupported = 4;

constexpr uint64_t kMostPixels = 64ull << 20;

class TiffFile {
 public:
  explicit TiffFile(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool ReadHeader(uint32_t* firstDirectory) {
    if (bytes_.size() < 8) return false;
    if (bytes_[0] == 'I' && bytes_[1] == 'I') bigEndian_ = false;
    else if (bytes_[0] == 'M' && bytes_[1] == 'M') bigEndian_ = true;
    else return false;
    return U16(2) == 42 && (*firstDirectory = U32(4), true);
  }
  bool Has(uint64_t offset, uint64_t length) const { return offset <= bytes_.size() && length <= bytes_.size() - offset; }
  uint16_t U16(size_t at) const {
    return bigEndian_ ? uint16_t(bytes_[at] << 8 | bytes_[at + 1]) : uint16_t(bytes_[at] | bytes_[at + 1] << 8);
  }
  uint32_t U32(size_t at) const {
    return bigEndian_ ? uint32_t(U16(at)) << 16 | U16(at + 2) : uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16;
  }
  const uint8_t* At(size_t offset) const { return bytes_.data() + offset; }

 private:
  const std::vector<uint8_t>& bytes_;
  bool bigEndian_ = false;
};

// One directory entry's values (types SHORT and LONG only), read where they
// stand: inside the entry when they fit in four bytes, else at its offset.
struct Field {
  uint16_t type = 0;
  uint32_t count = 0;
  size_t valuesAt = 0;
};

bool ValuesOf(const TiffFile& tiff, const Field& field, std::vector<uint32_t>* values) {
  const size_t size = field.type == 3 ? 2 : field.type == 4 ? 4 : 0;
  if (size == 0 || field.count == 0 || field.count > (1u << 20)) return false;
  values->resize(field.count);
  for (uint32_t i = 0; i < field.count; ++i)
    (*values)[i] = size == 2 ? tiff.U16(field.valuesAt + i * size) : tiff.U32(field.valuesAt + i * size);
  return true;
}

struct Image {
  uint32_t width = 0, height = 0, bitsPerSample = 1, samples = 1, compression = 1, photometric = 0;
  uint32_t rowsPerStrip = 0xFFFFFFFFu, planar = 1;
  std::vector<uint32_t> stripOffsets, stripLengths, colourMap, sampleBits;
};

int ReadDirectory(const TiffFile& tiff, uint32_t offset, Image* image) {
  if (!tiff.Has(offset, 2)) return kNotATiff;
  const uint16_t entries = tiff.U16(offset);
  if (!tiff.Has(offset + 2ull, entries * 12ull)) return kNotATiff;
  bool gotWidth = false, gotHeight = false;
  for (uint16_t e = 0; e < entries; ++e) {
    const size_t at = offset + 2 + e * 12;
    // Tags not read here (texts, dates) are passed over before their values
    // are measured: their types are sized differently and need not fit.
    const uint16_t tag = tiff.U16(at);
    const bool known = tag == 256 || tag == 257 || tag == 258 || tag == 259 || tag == 262 || tag == 273 ||
                       tag == 277 || tag == 278 || tag == 279 || tag == 284 || tag == 320;
    if (!known) continue;
    Field field{tiff.U16(at + 2), tiff.U32(at + 4), at + 8};
    const uint64_t bytes = uint64_t(field.count) * (field.type == 3 ? 2 : 4);
    if (bytes > 4) {
      field.valuesAt = tiff.U32(at + 8);
      if (!tiff.Has(field.valuesAt, bytes)) return kNotATiff;
    }
    std::vector<uint32_t> values;
    if (!ValuesOf(tiff, field, &values)) return kNotATiff;
    switch (tag) {
      case 256: image->width = values[0], gotWidth = true; break;
      case 257: image->height = values[0], gotHeight = true; break;
      case 258: image->sampleBits = values, image->bitsPerSample = values[0]; break;
      case 259: image->compression = values[0]; break;
      case 262: image->photometric = values[0]; break;
      case 273: image->stripOffsets = values; break;
      case 277: image->samples = values[0]; break;
      case 278: image->rowsPerStrip = values[0]; break;
      case 279: image->stripLengths = values; break;
      case 284: image->planar = values[0]; break;
      case 320: image->colourMap = values; break;
    }
  }
  if (!gotWidth || !gotHeight || image->width == 0 || image->height == 0 || image->width > 32767 ||
      image->height > 32767 || uint64_t(image->width) * image->height > kMostPixels || image->stripOffsets.empty() ||
      image->stripOffsets.size() != image->stripLengths.size())
    return kNotATiff;
  // At most four samples a pixel are drawn; a larger count would only size a
  // row beyond any memory before the strips are checked.
  if (image->samples == 0 || image->samples > 8) return kUnsupported;
  for (uint32_t bits : image->sampleBits)
    if (bits != image->bitsPerSample) return kUnsupported;
  return 0;
}

// PackBits runs into `out`, at most `room` bytes; a run past the input or
// the room ends the strip there.
void UnpackBits(const uint8_t* in, size_t length, std::vector<uint8_t>* out, size_t room) {
  size_t i = 0;
  while (i < length && out->size() < room) {
    const int8_t head = int8_t(in[i++]);
    if (head >= 0) {
      size_t n = size_t(head) + 1;
      if (n > length - i) n = length - i;
      if (n > room - out->size()) n = room - out->size();
      out->insert(out->end(), in + i, in + i + n);
      i += size_t(head) + 1;
    } else if (head != -128 && i < length) {
      size_t n = size_t(1 - head);
      if (n > room - out->size()) n = room - out->size();
      out->insert(out->end(), n, in[i++]);
    }
  }
}

uint32_t SampleAt(const uint8_t* row, uint32_t index, uint32_t bits) {
  if (bits == 8) return row[index];
  const uint64_t bit = uint64_t(index) * bits;
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

}  // namespace

extern "C" {

__declspec(dllexport) int __cdecl FilterImport(HDC, FileDescription* description, PictureResult* result, HGLOBAL) {
  if (description == nullptr || result == nullptr) return kCannotRead;
  std::vector<uint8_t> file;
  if (!graphic_filter::ReadDescribedFile(*description, &file)) return kCannotRead;
  TiffFile tiff(file);
  uint32_t directory = 0;
  if (!tiff.ReadHeader(&directory)) return kNotATiff;
  Image image;
  if (int code = ReadDirectory(tiff, directory, &image)) return code;
  const uint32_t bits = image.bitsPerSample, photometric = image.photometric;
  const bool grey = photometric <= 1 && image.samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
  const bool palette = photometric == 3 && image.samples == 1 && bits >= 1 && bits <= 8 &&
                       image.colourMap.size() == 3u << bits;
  const bool rgb = photometric == 2 && image.samples >= 3 && bits == 8;
  if (!(grey || palette || rgb) || image.planar != 1 || (image.compression != 1 && image.compression != 32773))
    return kUnsupported;

  // The strips, unpacked, make the rows one after another.
  const size_t rowBytes = (size_t(image.width) * image.samples * bits + 7) / 8;
  const size_t imageBytes = rowBytes * image.height;
  std::vector<uint8_t> rows;
  rows.reserve(imageBytes);
  for (size_t s = 0; s < image.stripOffsets.size() && rows.size() < imageBytes; ++s) {
    if (!tiff.Has(image.stripOffsets[s], image.stripLengths[s])) return kNotATiff;
    const uint8_t* strip = tiff.At(image.stripOffsets[s]);
    if (image.compression == 1) {
      const size_t n = std::min<size_t>(image.stripLengths[s], imageBytes - rows.size());
      rows.insert(rows.end(), strip, strip + n);
    } else {
      UnpackBits(strip, image.stripLengths[s], &rows, imageBytes);
    }
  }
  if (rows.size() < imageBytes) return kNotATiff;  // the strips end before the image does

  // A bottom-up 24-bit bitmap of the rows.
  const size_t stride = (size_t(image.width) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> pixels(stride * image.height);
  const uint32_t most = (1u << bits) - 1;
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = rows.data() + rowBytes * y;
    uint8_t* out = pixels.data() + stride * (image.height - 1 - y);
    for (uint32_t x = 0; x < image.width; ++x, out += 3) {
      uint8_t red, green, blue;
      if (rgb) {
        const uint8_t* p = row + size_t(x) * image.samples;
        red = p[0], green = p[1], blue = p[2];
      } else if (palette) {
        const uint32_t index = SampleAt(row, x, bits);
        red = uint8_t(image.colourMap[index] >> 8);
        green = uint8_t(image.colourMap[index + (1u << bits)] >> 8);
        blue = uint8_t(image.colourMap[index + (2u << bits)] >> 8);
      } else {
        uint32_t level = SampleAt(row, x, bits) * 255 / most;
        if (photometric == 0) level = 255 - level;  // white is zero
        red = green = blue = uint8_t(level);
      }
      out[0] = blue, out[1] = green, out[2] = red;
    }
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
