// A bounded big-endian reader over the bytes of a PICT picture. Every read is
// held against the picture's size: a read that would pass the end yields
// zeros, reads nothing, and marks the stream failed, so the playback loop can
// stop with an error instead of trusting counts that came from the data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "qd_types.h"

namespace toolbox {

// Why a picture stopped before its end opcode.
enum class PictStatus {
  kOk = 0,
  kTruncated,       // an opcode's data runs past the end of the picture
  kMalformed,       // a count or size in the data contradicts its buffer
  kUnsupportedVersion,  // a version opcode above 2: playback ends there
};

// A caller-supplied source of picture bytes: fills `count` bytes.
using PictReadProcedure = std::function<void(uint8_t* buffer, size_t count)>;
// Whether that source has run out (it then fills with zeros); a source that
// cannot run out has none.
using PictSourceEnded = std::function<bool()>;

class PictStream {
 public:
  PictStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // From the current position on, bytes come from the procedure instead of
  // the data (which then only held the header). The procedure is the
  // caller's own code, so its stream has no size to hold reads against; a
  // source that can tell its end stops the stream there, as the data's end
  // does, rather than having its zeros played on as opcodes.
  void UseReadProcedure(const PictReadProcedure& procedure, const PictSourceEnded& ended = nullptr) {
    procedure_ = procedure;
    sourceEnded_ = ended;
    procedureStart_ = position_;
  }

  bool Read(void* destination, size_t count);
  bool Skip(size_t count);
  uint8_t ReadU8();
  int8_t ReadS8() { return static_cast<int8_t>(ReadU8()); }
  uint16_t ReadU16();
  int16_t ReadS16() { return static_cast<int16_t>(ReadU16()); }
  uint32_t ReadU32();
  int32_t ReadS32() { return static_cast<int32_t>(ReadU32()); }
  XNRect ReadRect();  // top, left, bottom, right

  size_t position() const { return position_; }
  size_t remaining() const { return procedure_ ? SIZE_MAX - position_ : size_ - position_; }
  // The first failure wins; later failures do not overwrite it.
  void Fail(PictStatus status) {
    if (status_ == PictStatus::kOk) status_ = status;
  }
  bool failed() const { return status_ != PictStatus::kOk; }
  PictStatus status() const { return status_; }

 private:
  bool SourceRanOut();

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  PictStatus status_ = PictStatus::kOk;
  PictReadProcedure procedure_;
  PictSourceEnded sourceEnded_;
  size_t procedureStart_ = 0;
};

}  // namespace toolbox
