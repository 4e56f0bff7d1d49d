// Bounded reads over picture data (see pict_stream.h).
#include "pict_stream.h"

#include <cstring>

namespace toolbox {

bool PictStream::Read(void* destination, size_t count) {
  if (failed() || count > remaining()) {
    Fail(PictStatus::kTruncated);
    std::memset(destination, 0, count);
    return false;
  }
  std::memcpy(destination, data_ + position_, count);
  position_ += count;
  return true;
}

bool PictStream::Skip(size_t count) {
  if (failed() || count > remaining()) {
    Fail(PictStatus::kTruncated);
    return false;
  }
  position_ += count;
  return true;
}

uint8_t PictStream::ReadU8() {
  uint8_t b = 0;
  Read(&b, 1);
  return b;
}

uint16_t PictStream::ReadU16() {
  uint8_t b[2];
  Read(b, 2);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t PictStream::ReadU32() {
  uint8_t b[4];
  Read(b, 4);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

XNRect PictStream::ReadRect() {
  XNRect r;
  r.top = ReadS16();
  r.left = ReadS16();
  r.bottom = ReadS16();
  r.right = ReadS16();
  return r;
}

}  // namespace toolbox
