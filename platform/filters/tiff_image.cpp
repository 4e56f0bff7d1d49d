// The TIFF reader of tiff_image.h: the header, the first directory (only the
// tags that shape the image are measured), the strips decompressed one by
// one into the rows (each strip into its own share of them, so a short strip
// leaves the image short rather than shifting the rows after it), then the
// rows turned into RGB.
#include "tiff_image.h"

#include <algorithm>

#include "tiff_codecs.h"

namespace tiff_image {
namespace {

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
  bool BigEndian() const { return bigEndian_; }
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

constexpr uint32_t kNoCompression = 1, kLzw = 5, kPackBits = 32773;

struct Image {
  uint32_t width = 0, height = 0, bitsPerSample = 1, samples = 1, compression = kNoCompression, photometric = 0;
  uint32_t rowsPerStrip = 0xFFFFFFFFu, planar = 1, predictor = 1;
  std::vector<uint32_t> stripOffsets, stripLengths, colourMap, sampleBits, sampleFormats;
};

bool Same(const std::vector<uint32_t>& values, uint32_t value) {
  return std::all_of(values.begin(), values.end(), [value](uint32_t v) { return v == value; });
}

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
                       tag == 277 || tag == 278 || tag == 279 || tag == 284 || tag == 317 || tag == 320 ||
                       tag == 339;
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
      case 317: image->predictor = values[0]; break;
      case 320: image->colourMap = values; break;
      case 339: image->sampleFormats = values; break;
    }
  }
  if (!gotWidth || !gotHeight || image->width == 0 || image->height == 0 || image->width > 32767 ||
      image->height > 32767 || uint64_t(image->width) * image->height > kMostPixels || image->stripOffsets.empty() ||
      image->stripOffsets.size() != image->stripLengths.size() || image->rowsPerStrip == 0)
    return kNotATiff;
  // At most four samples a pixel are drawn; a larger count would only size a
  // row beyond any memory before the strips are checked.
  if (image->samples == 0 || image->samples > 8) return kUnsupported;
  // Samples are unsigned integers of one size; the predictor, when there is
  // one, differences them horizontally.
  if (!Same(image->sampleBits, image->bitsPerSample) || !Same(image->sampleFormats, 1)) return kUnsupported;
  if (image->predictor != 1 && (image->predictor != 2 || image->bitsPerSample % 8 != 0)) return kUnsupported;
  return 0;
}

uint32_t SampleAt(const uint8_t* row, uint32_t index, uint32_t bits) {
  if (bits == 8) return row[index];
  const uint64_t bit = uint64_t(index) * bits;
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

}  // namespace

int ReadTiffImage(const std::vector<uint8_t>& file, Pixels* pixels) {
  TiffFile tiff(file);
  uint32_t directory = 0;
  if (!tiff.ReadHeader(&directory)) return kNotATiff;
  Image image;
  if (int code = ReadDirectory(tiff, directory, &image)) return code;
  const uint32_t bits = image.bitsPerSample, photometric = image.photometric;
  const bool grey = photometric <= 1 && image.samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16);
  const bool palette = photometric == 3 && image.samples == 1 && bits >= 1 && bits <= 8 &&
                       image.colourMap.size() == 3u << bits;
  const bool rgb = photometric == 2 && image.samples >= 3 && (bits == 8 || bits == 16);
  const bool known = image.compression == kNoCompression || image.compression == kPackBits || image.compression == kLzw;
  if (!(grey || palette || rgb) || image.planar != 1 || !known) return kUnsupported;

  // The strips, decompressed, make the rows one after another; each fills
  // its own rows and no more.
  const size_t rowBytes = (size_t(image.width) * image.samples * bits + 7) / 8;
  const size_t imageBytes = rowBytes * image.height;
  const uint64_t stripBytes = uint64_t(rowBytes) * image.rowsPerStrip;
  std::vector<uint8_t> rows;
  // The sides a few bytes state do not say how much the strips hold: room
  // is made ahead only up to a bound, the rest as the strips give rows.
  rows.reserve(std::min<size_t>(imageBytes, size_t(16) << 20));
  for (size_t s = 0; s < image.stripOffsets.size() && rows.size() < imageBytes; ++s) {
    if (!tiff.Has(image.stripOffsets[s], image.stripLengths[s])) return kNotATiff;
    const uint8_t* strip = tiff.At(image.stripOffsets[s]);
    const size_t length = image.stripLengths[s];
    const size_t start = rows.size();
    const size_t room = start + size_t(std::min<uint64_t>(stripBytes, imageBytes - start));
    if (image.compression == kNoCompression) rows.insert(rows.end(), strip, strip + std::min(length, room - start));
    else if (image.compression == kPackBits) UnpackBits(strip, length, &rows, room);
    else DecodeLzw(strip, length, &rows, room);
    if (rows.size() < room) return kNotATiff;  // the strip ends before its rows do
  }
  if (rows.size() < imageBytes) return kNotATiff;  // the strips end before the image does
  if (image.predictor == 2)
    UndoHorizontalPredictor(rows.data(), image.height, rowBytes, image.samples, bits / 8, tiff.BigEndian());

  // 16-bit samples (in the file's order) and colour map entries become 8
  // bits by 255/65535, the fraction cut: each 8-bit level stands for the 257
  // wide levels from its own exact value up.
  const bool bigEndian = tiff.BigEndian();
  auto wide = [bigEndian](const uint8_t* p) -> uint32_t {
    return (bigEndian ? uint32_t(p[0] << 8 | p[1]) : uint32_t(p[0] | p[1] << 8)) / 257;
  };
  pixels->width = image.width;
  pixels->height = image.height;
  pixels->rgb.assign(size_t(image.width) * image.height * 3, 0);
  const uint32_t most = bits == 16 ? 255 : (1u << bits) - 1;
  uint8_t* out = pixels->rgb.data();
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = rows.data() + rowBytes * y;
    for (uint32_t x = 0; x < image.width; ++x, out += 3) {
      if (rgb) {
        const uint8_t* p = row + size_t(x) * image.samples * (bits / 8);
        for (int c = 0; c < 3; ++c) out[c] = uint8_t(bits == 16 ? wide(p + 2 * c) : p[c]);
      } else if (palette) {
        const uint32_t index = SampleAt(row, x, bits);
        for (int c = 0; c < 3; ++c) out[c] = uint8_t(image.colourMap[index + (uint32_t(c) << bits)] / 257);
      } else {
        uint32_t level = bits == 16 ? wide(row + 2 * size_t(x)) : SampleAt(row, x, bits) * 255 / most;
        if (photometric == 0) level = 255 - level;  // white is zero
        out[0] = out[1] = out[2] = uint8_t(level);
      }
    }
  }
  return 0;
}

}  // namespace tiff_image
