// GIF decoding into a version-2 picture.
//
// The stream (all integers little-endian): "GIF" and a version, the logical
// screen descriptor (width, height, packed flags, background index, aspect),
// an optional global colour table, then blocks: 0x21 extensions (label and
// sub-blocks), 0x2C images (descriptor, optional local colour table, minimum
// code size and LZW data in sub-blocks of at most 255 bytes), 0x3B the trailer.
//
// Every read is checked against the end of the data; colour indexes past a
// table read as black; an image larger than kMaxImagePixels is refused, so
// hostile sizes cannot exhaust memory, and so is a screen or image that a
// picture cannot describe (coordinates beyond 16 bits, rows beyond 15 bits).
#include "gif_to_pict.h"

#include <cstring>
#include <new>
#include <vector>

#include "gif_lzw.h"
#include "picture_writer.h"

namespace {

constexpr size_t kMaxImagePixels = size_t(1) << 24;
constexpr int kMaxRowBytes = 0x7FFE;    // the pixel map keeps row bytes in 15 bits
constexpr int kMaxCoordinate = 0x7FFF;  // picture coordinates are signed 16-bit

// 256 entries of {r, g, b}; entries past the stream's table stay black.
using ColorTable = std::vector<uint8_t>;

class GifReader {
 public:
  GifReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Read(void* out, size_t count) {
    if (count > size_ - position_) return false;
    std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
  }
  bool Byte(uint8_t* out) { return Read(out, 1); }
  bool Word(uint16_t* out) {
    uint8_t b[2];
    if (!Read(b, 2)) return false;
    *out = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

bool ReadColorTable(GifReader& in, uint8_t packed, ColorTable* table) {
  table->assign(256 * 3, 0);
  size_t entries = size_t(1) << ((packed & 7) + 1);
  return in.Read(table->data(), entries * 3);
}

ColorTable DefaultColorTable() {
  ColorTable table(256 * 3, 0);
  table[3] = table[4] = table[5] = 255; // entry 1 white, entry 0 black
  return table;
}

// Sub-blocks until the zero-length one, without looking at them.
bool SkipSubBlocks(GifReader& in) {
  for (;;) {
    uint8_t length;
    if (!in.Byte(&length)) return false;
    if (length == 0) return true;
    uint8_t skipped[255];
    if (!in.Read(skipped, length)) return false;
  }
}

int16_t DecodeImage(GifReader& in, const ColorTable& globalTable, PictureWriter& picture) {
  uint16_t left, top, width, height;
  uint8_t packed;
  if (!in.Word(&left) || !in.Word(&top) || !in.Word(&width) || !in.Word(&height) || !in.Byte(&packed))
    return kGifEndOfDataErr;
  ColorTable localTable;
  if ((packed & 0x80) && !ReadColorTable(in, packed, &localTable)) return kGifEndOfDataErr;
  const ColorTable& colors = (packed & 0x80) ? localTable : globalTable;
  uint8_t minimumCodeSize;
  if (!in.Byte(&minimumCodeSize)) return kGifEndOfDataErr;
  if (minimumCodeSize < 1 || minimumCodeSize > 8) return kGifUnknownBlockErr;

  int rowBytes = (width + 1) & ~1;
  if (rowBytes > kMaxRowBytes || left + width > kMaxCoordinate || top + height > kMaxCoordinate)
    return kGifUnknownBlockErr;
  if (size_t(rowBytes) * height > kMaxImagePixels) return kGifMemoryErr;

  std::vector<uint8_t> pixels;
  try {
    pixels.assign(size_t(rowBytes) * height, 0);
  } catch (const std::bad_alloc&) {
    return kGifMemoryErr;
  }
  GifPixelSink sink(pixels.data(), width, height, rowBytes, (packed & 0x40) != 0);
  GifLzwDecoder decoder(minimumCodeSize, &sink);
  for (;;) {
    uint8_t length;
    if (!in.Byte(&length)) return kGifEndOfDataErr;
    if (length == 0) break;
    uint8_t block[255];
    if (!in.Read(block, length)) return kGifEndOfDataErr;
    decoder.Feed(block, length);
  }

  IndexedPixMapParams params{};
  params.rowBytes = rowBytes;
  params.bounds = XNRect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
  params.destination = params.bounds;
  params.hRes = params.vRes = kFixed72;
  params.colorCount = sink.HighestPixel() + 1;
  params.colorsRGB = colors.data();
  size_t recordStart = picture.Size();
  WriteIndexedPixMapHeader(picture, params);
  for (int y = 0; y < height; ++y) WritePackedRow(picture, pixels.data() + size_t(y) * rowBytes, rowBytes);
  if ((picture.Size() - recordStart) & 1) picture.Byte(0);
  return kGifNoErr;
}

int16_t Convert(const uint8_t* data, size_t size, PictureWriter& picture) {
  GifReader in(data, size);
  uint8_t header[13];
  if (!in.Read(header, sizeof header)) return kGifEndOfDataErr;
  if (std::memcmp(header, "GIF", 3) != 0) return kGifUnknownBlockErr;
  int screenWidth = header[6] | (header[7] << 8);
  int screenHeight = header[8] | (header[9] << 8);
  uint8_t screenFlags = header[10];
  uint8_t backgroundIndex = header[11];
  if (screenWidth > kMaxCoordinate || screenHeight > kMaxCoordinate) return kGifUnknownBlockErr;

  ColorTable globalTable;
  if (screenFlags & 0x80) {
    if (!ReadColorTable(in, screenFlags, &globalTable)) return kGifEndOfDataErr;
  } else {
    globalTable = DefaultColorTable();
    backgroundIndex = 1;
  }

  for (int i = 0; i < 80; ++i) picture.Byte(0);
  for (;;) {
    uint8_t introducer;
    if (!in.Byte(&introducer)) return kGifEndOfDataErr;
    if (introducer == 0x00) continue;
    if (introducer == 0x21) {
      uint8_t label;
      if (!in.Byte(&label) || !SkipSubBlocks(in)) return kGifEndOfDataErr;
    } else if (introducer == 0x2C) {
      int16_t status = DecodeImage(in, globalTable, picture);
      if (status != kGifNoErr) return status;
    } else if (introducer == 0x3B) {
      break;
    } else {
      return kGifUnknownBlockErr;
    }
  }

  picture.Word(0x00FF);
  PictureWriter header80;
  WritePictureHeader(header80, screenHeight, screenWidth, kFixed72, kFixed72);
  header80.Word(0x001A); // foreground colour: the background
  const uint8_t* background = &globalTable[3 * backgroundIndex];
  for (int c = 0; c < 3; ++c) header80.Word(static_cast<uint16_t>(background[c] * 257));
  header80.Word(0x0031); // paint the frame
  header80.Rect(0, 0, screenHeight, screenWidth);
  header80.Word(0x001A); // foreground black
  header80.Word(0);
  header80.Word(0);
  header80.Word(0);
  header80.Word(0x0000); // no operation
  for (size_t offset = 0; offset < header80.Size(); offset += 2)
    picture.PatchWord(offset, header80.WordAt(offset));
  picture.PatchPictureSize();
  return kGifNoErr;
}

} // namespace

int16_t ConvertGIFBytes(const uint8_t* data, size_t size, XHandle* result) {
  *result = nullptr;
  try {
    PictureWriter picture;
    int16_t status = Convert(data, size, picture);
    if (status != kGifNoErr) return status;
    *result = picture.ToHandle();
    return *result != nullptr ? kGifNoErr : kGifMemoryErr;
  } catch (const std::bad_alloc&) {
    return kGifMemoryErr;
  }
}

XHandle GIFtoPICT(XHandle gifData) {
  if (gifData == nullptr || *gifData == nullptr) return nullptr;
  uint8_t state = XHGetState(gifData);
  XHLock(gifData);
  XHandle picture = nullptr;
  ConvertGIFBytes(reinterpret_cast<const uint8_t*>(*gifData), static_cast<size_t>(XGetHandleSize(gifData)), &picture);
  XHSetState(gifData, state);
  return picture;
}

void GIFRect(XHandle gifData, XRect* frame) {
  *frame = XRect{};
  if (gifData == nullptr || *gifData == nullptr || XGetHandleSize(gifData) < 10) return;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*gifData);
  if (std::memcmp(bytes, "GIF", 3) != 0) return;
  frame->bottom = static_cast<int16_t>(bytes[8] | (bytes[9] << 8));
  frame->right = static_cast<int16_t>(bytes[6] | (bytes[7] << 8));
}
