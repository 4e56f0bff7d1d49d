// GIF LZW decoding: see gif_lzw.h.
#include "gif_lzw.h"

namespace {

// Interlaced passes: first row and step.
constexpr int kPassStart[4] = {0, 4, 2, 1};
// With 10 rows the passes place rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
constexpr int kPassStep[4] = {8, 8, 4, 2};

} // namespace

GifPixelSink::GifPixelSink(uint8_t* pixels, int width, int height, int rowBytes, bool interlaced)
    : pixels_(pixels), width_(width), height_(height), rowBytes_(rowBytes), interlaced_(interlaced) {
  if (width_ == 0) row_ = height_; // nothing can be placed
}

void GifPixelSink::NextRow() {
  column_ = 0;
  if (!interlaced_) {
    ++row_;
    return;
  }
  row_ += kPassStep[pass_];
  // In the last pass row_ is left at or past height_, which is what Full() tests. With 2 rows,
  // passes 1 and 2 are skipped and row 1 follows row 0.
  while (row_ >= height_ && pass_ < 3) {
    ++pass_;
    row_ = kPassStart[pass_]; // a pass whose first row lies beyond the image is skipped
  }
}

bool GifPixelSink::Put(uint8_t value) {
  if (Full()) return false;
  pixels_[static_cast<size_t>(row_) * rowBytes_ + column_] = value;
  if (value > highest_) highest_ = value;
  if (++column_ == width_) NextRow();
  return true;
}

GifLzwDecoder::GifLzwDecoder(int minimumCodeSize, GifPixelSink* sink)
    : sink_(sink), minimumCodeSize_(minimumCodeSize) {
  // For a minimum code size of 2 the pixel values are codes 0-3, clear is 4, end is 5, the first
  // free entry is 6 and codes start 3 bits wide.
  clearCode_ = 1 << minimumCodeSize;
  endCode_ = clearCode_ + 1;
  for (int i = 0; i < clearCode_; ++i) {
    prefix_[i] = 0;
    suffix_[i] = static_cast<uint8_t>(i);
    first_[i] = static_cast<uint8_t>(i);
  }
  Reset();
}

void GifLzwDecoder::Reset() {
  codeWidth_ = minimumCodeSize_ + 1;
  nextFree_ = clearCode_ + 2;
  previous_ = -1;
}

void GifLzwDecoder::Feed(const uint8_t* data, size_t count) {
  for (size_t i = 0; i < count && !done_; ++i) {
    bitBuffer_ |= static_cast<uint32_t>(data[i]) << bitCount_;
    bitCount_ += 8;
    while (bitCount_ >= codeWidth_ && !done_) {
      int code = static_cast<int>(bitBuffer_ & ((1u << codeWidth_) - 1));
      bitBuffer_ >>= codeWidth_;
      bitCount_ -= codeWidth_;
      Code(code);
    }
  }
}

// A string is stored as a chain from its last pixel to its first, so the stack reverses it. Every
// prefix is a lower code than its entry, so the walk ends and fits the stack.
void GifLzwDecoder::Emit(int code) {
  int depth = 0;
  while (code >= clearCode_) {
    stack_[depth++] = suffix_[code];
    code = prefix_[code];
  }
  stack_[depth++] = suffix_[code];
  while (depth > 0)
    if (!sink_->Put(stack_[--depth])) break;
  if (sink_->Full()) done_ = true;
}

void GifLzwDecoder::Code(int code) {
  if (code == clearCode_) {
    Reset();
    return;
  }
  if (code == endCode_) {
    done_ = true;
    return;
  }
  // After a reset there is no previous string to extend, so this code adds no table entry.
  if (previous_ < 0) {
    // The first code after a clear must be a single pixel value.
    if (code > clearCode_) {
      done_ = true;
      return;
    }
    Emit(code);
    previous_ = code;
    return;
  }
  if (code > nextFree_ || (code == nextFree_ && nextFree_ >= kMaxCodes)) {
    done_ = true; // damaged: a code that no string can stand for
    return;
  }
  // A code equal to nextFree_ names the entry about to be made: the previous string plus its own
  // first pixel. With code size 2, codes 1 then 6 make entry 6 from prefix 1 and suffix 1, and
  // emit 1, 1. The entry must therefore be stored before Emit.
  uint8_t firstByte = code < nextFree_ ? first_[code] : first_[previous_];
  if (nextFree_ < kMaxCodes) {
    prefix_[nextFree_] = static_cast<uint16_t>(previous_);
    suffix_[nextFree_] = firstByte;
    first_[nextFree_] = first_[previous_];
    ++nextFree_;
    // With code size 2, adding entry 7 makes nextFree_ 8 and later codes 4 bits wide. At 12 bits
    // the width stays, and a full table is used unchanged until a clear code.
    if (nextFree_ == (1 << codeWidth_) && codeWidth_ < 12) ++codeWidth_;
  }
  Emit(code);
  previous_ = code;
}
