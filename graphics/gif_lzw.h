// The LZW decoder of GIF images and the sink that places its pixels in rows,
// in plain or interlaced order. Codes are read least significant bit first and
// may span sub-blocks; a damaged code ends the image's decoding, keeping what
// was decoded, so bad data can never index outside the tables or the pixels.
#pragma once
#include <cstddef>
#include <cstdint>

class GifPixelSink {
 public:
  GifPixelSink(uint8_t* pixels, int width, int height, int rowBytes, bool interlaced);
  // False once the pixel area is full; further pixels are dropped.
  bool Put(uint8_t value);
  bool Full() const { return row_ >= height_; }
  int HighestPixel() const { return highest_; }

 private:
  void NextRow();

  uint8_t* pixels_;
  int width_, height_, rowBytes_;
  bool interlaced_;
  int pass_ = 0;
  int row_ = 0;
  int column_ = 0;
  int highest_ = 0;
};

class GifLzwDecoder {
 public:
  GifLzwDecoder(int minimumCodeSize, GifPixelSink* sink);
  void Feed(const uint8_t* data, size_t count);

 private:
  static constexpr int kMaxCodes = 4096;
  void Reset();
  void Code(int code);
  void Emit(int code);

  GifPixelSink* sink_;
  int minimumCodeSize_;
  int clearCode_, endCode_;
  int codeWidth_ = 0;
  int nextFree_ = 0;
  int previous_ = -1;
  bool done_ = false;
  uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  uint16_t prefix_[kMaxCodes];
  uint8_t suffix_[kMaxCodes];
  uint8_t first_[kMaxCodes];
  uint8_t stack_[kMaxCodes];
};
