// Bounded reads over picture data (see pict_stream.h).
#include "pict_stream.h"

#include <cstring>

namespace toolbox {

// Skipped data is read through a scratch buffer in pieces of this size.
constexpr size_t kSkipPiece = 16383;

bool PictStream::Read(void* destination, size_t count) {
  // Nothing to read: an empty destination (a zero-length font name, say) may
  // be null, and must not reach memcpy, memset or the procedure.
  if (count == 0) return !failed();
  if (procedure_ && !failed()) {
    procedure_(static_cast<uint8_t*>(destination), count);
    position_ += count;
    return !SourceRanOut();
  }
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
  if (procedure_ && !failed()) {
    uint8_t scratch[kSkipPiece];
    while (count > 0) {
      const size_t piece = count < kSkipPiece ? count : kSkipPiece;
      procedure_(scratch, piece);
      position_ += piece;
      count -= piece;
      if (SourceRanOut()) return false;
    }
    return true;
  }
  if (failed() || count > remaining()) {
    Fail(PictStatus::kTruncated);
    return false;
  }
  position_ += count;
  return true;
}

bool PictStream::SourceRanOut() {
  if (!sourceEnded_ || !sourceEnded_()) return false;
  Fail(PictStatus::kTruncated);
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
