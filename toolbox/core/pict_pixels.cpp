// Picture pixel data: header, colour table, row unpacking and conversion
// into DIB rows, and the banding of large images (see pict_pixels.h).
#include "pict_pixels.h"

#include <algorithm>
#include <cstring>

#include "packbits.h"

namespace toolbox {
namespace {

// Decodes the image data of a picture into rows a Windows DIB can use. ReadPixelImageHeader runs
// first and fills a PictPixelImage; ReadPixelBands then continues on the same stream, which must
// stand at the first row. It sizes one buffer with PixelBufferRows, and ReadBand splits the image
// until a piece fits, has RowReader decode it row by row and hands it to the callback. Rows are
// read strictly in stream order. Errors travel as a false result, with the status left in the
// stream.
constexpr size_t kMaxBandBufferBytes = 65535;

int Width(const XNRect& r) { return r.right - r.left; }
int Height(const XNRect& r) { return r.bottom - r.top; }

// The fewest row bytes that hold `width` pixels of the image's kind.
size_t MinimumRowBytes(const PictPixelImage& image, int width) {
  if (image.pixelSize == 32) return static_cast<size_t>(width) * 4;
  if (image.pixelSize == 16) return static_cast<size_t>(width) * 2;
  return (static_cast<size_t>(width) * image.pixelSize + 7) / 8;
}

// Colour table entries: each entry's value is its index while values stay in
// range and differ from the previous one; from the first entry breaking that
// rule on, entries go in stream order. Entries outside the DIB's table are
// read and dropped.
bool ReadColorTable(PictStream& stream, PictPixelImage* image) {
  stream.Skip(4 + 2);  // seed, flags
  // The stream holds the count less one; the sum is an int, so 0xFFFF gives 65536 instead of
  // wrapping to 0.
  const int entries = stream.ReadU16() + 1;
  image->streamEntryCount = entries;
  if (image->bitCount == 1) image->colorCount = 2;
  image->colors.assign(static_cast<size_t>(image->colorCount) * 4, 0);
  bool byValue = true;
  int previous = -1;
  for (int i = 0; i < entries && !stream.failed(); ++i) {
    const int value = stream.ReadS16();
    const uint16_t red = stream.ReadU16();
    const uint16_t green = stream.ReadU16();
    const uint16_t blue = stream.ReadU16();
    // Once false, byValue stays false. Values 0, 1, 1, 3 in a table of four go to slots 0, 1, 2,
    // 3, as the repeated 1 ends placing by value.
    if (byValue && (value < 0 || value >= entries || value == previous)) byValue = false;
    previous = value;
    const int slot = byValue ? value : i;
    if (slot >= image->colorCount) continue;
    uint8_t* entry = &image->colors[static_cast<size_t>(slot) * 4];
    entry[0] = static_cast<uint8_t>(blue >> 8);
    entry[1] = static_cast<uint8_t>(green >> 8);
    entry[2] = static_cast<uint8_t>(red >> 8);
  }
  return !stream.failed();
}

bool Malformed(PictStream& stream) {
  stream.Fail(PictStatus::kMalformed);
  return false;
}

}  // namespace

uint32_t TransferModeRasterOp(int16_t mode) {
  switch (mode) {
    case 1: return 0x8800C6;
    case 2: return 0x990066;
    case 3: return 0xBB0226;
    case 4: return 0x330008;
    case 5: return 0x220326;
    case 6: return 0x660046;
    case 7: return 0xDD0228;
    default: return 0xCC0020;
  }
}

bool ReadPixelImageHeader(PictStream& stream, bool withRectsAndMode, PictPixelImage* image) {
  const uint16_t rowBytesField = stream.ReadU16();
  image->pixelMap = (rowBytesField & 0x8000) != 0;
  // A pixel map's size field loses bit 14 as well as the flag: 0x8050 means a pixel map with 80
  // bytes a row.
  image->rowBytes = rowBytesField & (image->pixelMap ? 0x3FFF : 0x7FFF);
  image->bounds = stream.ReadRect();
  if (image->pixelMap) {
    image->pmVersion = stream.ReadS16();
    image->packType = stream.ReadS16();
    stream.Skip(4);  // packSize
    image->hRes = stream.ReadS32();
    image->vRes = stream.ReadS32();
    stream.Skip(2);  // pixelType
    image->pixelSize = stream.ReadS16();
    image->cmpCount = stream.ReadS16();
    stream.Skip(2 + 4 + 4 + 4);  // cmpSize, planeBytes, pmTable, pmReserved
  } else {
    image->pixelSize = 1;
    image->pmVersion = -1;
    image->packType = 0;
    image->hRes = image->vRes = 0x480000;
    image->cmpCount = 1;
  }
  if (stream.failed()) return false;
  switch (image->pixelSize) {
    case 1: case 4: case 8: image->bitCount = image->pixelSize; break;
    case 2: image->bitCount = 4; break;
    case 16: case 32: image->bitCount = 24; break;
    default: return Malformed(stream);
  }
  // ReadDirect32 takes cmpCount as the number of planes in a packed row and knows just these two
  // layouts.
  if (image->pixelSize == 32 && image->cmpCount != 3 && image->cmpCount != 4) {
    return Malformed(stream);
  }
  const int width = Width(image->bounds);
  // A height of 0 is accepted and yields no bands, but the width must be positive: PixelBufferRows
  // divides by the row size made from it.
  if (width <= 0 || Height(image->bounds) < 0) return Malformed(stream);
  // The row conversions index the stream row by width with no checks of their own and rely on this
  // one.
  if (image->rowBytes < MinimumRowBytes(*image, width)) return Malformed(stream);
  // Rounds up to a multiple of 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 is 8,
  // and 8 * 4 gives 32.
  image->dibRowSize = (static_cast<size_t>(width) * image->bitCount + 31) / 32 * 4;

  if (image->bitCount >= 2 && image->bitCount <= 4) {
    image->colorCount = 16;
  } else if (image->bitCount >= 5 && image->bitCount <= 8) {
    image->colorCount = 256;
  } else {
    image->colorCount = image->bitCount == 1 ? 2 : 0;
  }
  if (!image->pixelMap) {
    image->streamEntryCount = 2;
    image->colors.assign(8, 0);  // the caller fills the port's colours in
  } else if (image->pixelSize <= 8) {
    if (!ReadColorTable(stream, image)) return false;
  } else {
    image->streamEntryCount = 0;
    image->colors.clear();
  }
  if (withRectsAndMode) {
    image->srcRect = stream.ReadRect();
    image->dstRect = stream.ReadRect();
    image->mode = stream.ReadS16();
  } else {
    image->srcRect = image->dstRect = image->bounds;
    image->mode = 0;
  }
  return !stream.failed();
}

// Expects an image whose header was read, as dibRowSize must not be 0. For 640 by 480 at 24 bits a
// row is 1920 bytes; the size goes 921602, 462721, 233280, 118560, 61200, and 61200 / 1920 gives
// 31 rows.
int PixelBufferRows(const PictPixelImage& image) {
  const size_t row = image.dibRowSize;
  const size_t rows = static_cast<size_t>(std::max(Height(image.bounds), 1));
  size_t size = row * rows + 2;
  while (size > kMaxBandBufferBytes) {
    const size_t next = size / 2 + row;
    // The size settles at twice the row size, so a 32,768-byte row would stay at 65,536, one over
    // the limit, and loop forever without this exit.
    if (next >= size) break;  // a single row larger than the limit
    size = next;
  }
  return static_cast<int>(std::max<size_t>(1, std::min(rows, size / row)));
}

namespace {

// Decodes one row per call from wherever the stream stands, so calls must follow row order. The
// stream and image are held by reference and must outlive it.
class RowReader {
 public:
  RowReader(PictStream& stream, const PictPixelImage& image)
      : stream_(stream), image_(image), row_(image.rowBytes) {}

  // Reads the next row of the stream and writes it as a DIB row.
  bool ReadInto(uint8_t* dibRow) {
    std::memset(dibRow, 0, image_.dibRowSize);
    const int width = Width(image_.bounds);
    switch (image_.pixelSize) {
      case 1: case 4: case 8: {
        if (!ReadRaw(image_.rowBytes < 8 || image_.packType == 1, 1)) return false;
        // The two row sizes can differ either way: 10 pixels of 1 bit may come as 2 bytes but fill
        // a 4-byte DIB row, whose rest stays zero.
        std::memcpy(dibRow, row_.data(), std::min(row_.size(), image_.dibRowSize));
        return true;
      }
      case 2: {
        if (!ReadRaw(image_.rowBytes < 8 || image_.packType == 1, 1)) return false;
        const size_t used = (static_cast<size_t>(width) * 2 + 7) / 8;
        for (size_t i = 0; i < used && 2 * i + 1 < image_.dibRowSize; ++i) {
          const uint8_t b = row_[i];
          // One byte holds four pixels and becomes two bytes: 0x1B holds 0, 1, 2, 3 and gives
          // 0x01, 0x23.
          dibRow[2 * i] = static_cast<uint8_t>(((b >> 6) & 3) << 4 | ((b >> 4) & 3));
          dibRow[2 * i + 1] = static_cast<uint8_t>(((b >> 2) & 3) << 4 | (b & 3));
        }
        return true;
      }
      case 16: {
        const bool raw = image_.rowBytes < 8 || image_.packType == 1 || image_.packType == 2;
        if (!ReadRaw(raw, 2)) return false;
        for (int x = 0; x < width; ++x) {
          const unsigned pixel = (row_[2 * x] << 8) | row_[2 * x + 1];
          dibRow[3 * x + 0] = Widen5(pixel & 0x1F);
          dibRow[3 * x + 1] = Widen5((pixel >> 5) & 0x1F);
          dibRow[3 * x + 2] = Widen5((pixel >> 10) & 0x1F);
        }
        return true;
      }
      default:
        return ReadDirect32(dibRow, width);
    }
  }

 private:
  // Repeating the top bits at the bottom covers the full range: 31 gives 255, 16 gives 132, 0
  // gives 0.
  static uint8_t Widen5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

  // The row's packed byte count: one byte for rows up to 250 bytes, else two.
  size_t PackedCount() {
    return image_.rowBytes > 250 ? stream_.ReadU16() : stream_.ReadU8();
  }

  // Fills row_ (rowBytes bytes) either straight from the stream or by
  // unpacking the counted bytes with the given unit.
  bool ReadRaw(bool unpacked, size_t unit) {
    row_.assign(image_.rowBytes, 0);
    if (unpacked) return stream_.Read(row_.data(), row_.size());
    return Unpack(row_.data(), row_.size(), unit);
  }

  bool Unpack(uint8_t* out, size_t outSize, size_t unit) {
    const size_t count = PackedCount();
    if (stream_.failed()) return false;
    packed_.resize(count);
    if (!stream_.Read(packed_.data(), count)) return false;
    if (!UnpackBits(packed_.data(), count, out, outSize, unit)) {
      stream_.Fail(PictStatus::kMalformed);
      return false;
    }
    return true;
  }

  bool ReadDirect32(uint8_t* dibRow, int width) {
    const size_t rowBytes = image_.rowBytes;
    const bool raw = rowBytes < 8 || image_.packType == 1 || image_.packType == 2;
    if (raw) {
      const bool triples = image_.packType == 2;
      // Type 2 leaves out the unused byte of each pixel, so 10 pixels with rowBytes 40 take 30
      // bytes in the stream.
      row_.assign(triples ? rowBytes * 3 / 4 : rowBytes, 0);
      if (!stream_.Read(row_.data(), row_.size())) return false;
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = triples ? &row_[3 * x] : &row_[4 * x + 1];
        dibRow[3 * x + 0] = p[2];
        dibRow[3 * x + 1] = p[1];
        dibRow[3 * x + 2] = p[0];
      }
      return true;
    }
    // Packed rows are planar: (alpha,) reds, greens, blues.
    const size_t plane = rowBytes / 4;
    const bool alpha = image_.cmpCount == 4;
    row_.assign(alpha ? rowBytes : rowBytes * 3 / 4, 0);
    if (!Unpack(row_.data(), row_.size(), 1)) return false;
    // With rowBytes 40 and four components each plane is 10 bytes and the reds start at byte 10;
    // with three they start at 0.
    const uint8_t* planes = row_.data() + (alpha ? plane : 0);
    for (int x = 0; x < width; ++x) {
      dibRow[3 * x + 0] = planes[2 * plane + x];
      dibRow[3 * x + 1] = planes[plane + x];
      dibRow[3 * x + 2] = planes[x];
    }
    return true;
  }

  PictStream& stream_;
  const PictPixelImage& image_;
  std::vector<uint8_t> row_;
  std::vector<uint8_t> packed_;
};

// Carries what all levels of the ReadBand recursion share, including the single reader and buffer.
// ReadPixelBands fills it by position, so the member order must match its initializer.
struct BandContext {
  PictStream& stream;
  const PictPixelImage& image;
  const XNRect& destination;
  const std::function<void(const PixelBand&)>& draw;
  RowReader reader;
  std::vector<uint8_t> buffer;
  int bufferRows;
};

int16_t Clamp16(long value) {
  return static_cast<int16_t>(std::min<long>(32767, std::max<long>(-32768, value)));
}

// Rows [top, bottom) of the bounds, split at the midpoint while they do not
// fit the buffer; upper half first.
bool ReadBand(BandContext& context, int top, int bottom) {
  if (bottom - top > context.bufferRows) {
    // Bands can be shorter than the buffer: 100 rows with room for 31 split into four bands of 25.
    const int middle = top + (bottom - top) / 2;
    return ReadBand(context, top, middle) && ReadBand(context, middle, bottom);
  }
  const size_t rowSize = context.image.dibRowSize;
  // Rows outside the source rectangle are decoded too, because the stream has to move past them to
  // reach the next ones.
  for (int y = top; y < bottom; ++y) {
    if (!context.reader.ReadInto(&context.buffer[static_cast<size_t>(y - top) * rowSize])) {
      return false;
    }
  }
  // The part of the source rectangle within these rows, and the part of the
  // destination it maps to.
  const XNRect& src = context.image.srcRect;
  const XNRect& dst = context.destination;
  const int bandTop = context.image.bounds.top + top;
  const int bandBottom = context.image.bounds.top + bottom;
  const int srcTop = std::max<int>(src.top, bandTop);
  const int srcBottom = std::min<int>(src.bottom, bandBottom);
  PixelBand band{};
  // The next band overwrites these bytes, so the callback must use them before it returns.
  band.bits = context.buffer.data();
  band.rows = bottom - top;
  // A visible band also means src has at least one row, so srcHeight below is never zero as a
  // divisor.
  band.visible = srcTop < srcBottom && Width(src) > 0;
  if (band.visible) {
    const long srcHeight = Height(src);
    const long dstHeight = Height(dst);
    band.source.left = Clamp16(src.left - context.image.bounds.left);
    band.source.right = Clamp16(src.right - context.image.bounds.left);
    band.source.top = Clamp16(srcTop - bandTop);
    band.source.bottom = Clamp16(srcBottom - bandTop);
    band.destination.left = dst.left;
    band.destination.right = dst.right;
    // Both edges are scaled from the rectangle's top, so neighbouring bands meet exactly. With 100
    // source rows from 0 mapped to 50 rows from 10, rows 25 to 50 land on 22 to 35, and the next
    // band starts at 35.
    band.destination.top = Clamp16(dst.top + (srcTop - src.top) * dstHeight / srcHeight);
    band.destination.bottom = Clamp16(dst.top + (srcBottom - src.top) * dstHeight / srcHeight);
  }
  context.draw(band);
  return true;
}

}  // namespace

bool ReadPixelBands(PictStream& stream, const PictPixelImage& image, const XNRect& destination,
                    const std::function<void(const PixelBand&)>& draw) {
  const int rows = Height(image.bounds);
  // Without rows nothing is read and draw is not called.
  if (rows <= 0) return !stream.failed();
  const int bufferRows = PixelBufferRows(image);
  BandContext context{stream, image, destination, draw, RowReader(stream, image),
                      std::vector<uint8_t>(image.dibRowSize * static_cast<size_t>(bufferRows)),
                      bufferRows};
  return ReadBand(context, 0, rows) && !stream.failed();
}

}  // namespace toolbox
