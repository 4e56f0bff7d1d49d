// Picture-to-destination coordinate mapping (see pict_scaling.h).
#include "pict_scaling.h"

#include <cmath>
#include <cstdlib>

namespace toolbox {
namespace {

// Negative values are rounded by magnitude, so -2.5 becomes -3 just as 2.5 becomes 3.
int16_t RoundClamp(double value) {
  const double rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
  if (rounded > 32767) return 32767;
  if (rounded < -32768) return -32768;
  return static_cast<int16_t>(rounded);
}

int16_t ScaleLength(int length, int destination, int frame) {
  if (length == 0) return 0;
  int32_t scaled = MulDiv32(length, destination, frame);
  // Keeps a thin pen visible: length 1 from a frame of 400 to a destination of 100 rounds to 0 and
  // is raised to 1.
  if (scaled == 0) scaled = 1;
  if (scaled > 32767) scaled = 32767;
  if (scaled < -32768) scaled = -32768;
  return static_cast<int16_t>(scaled);
}

}  // namespace

int32_t MulDiv32(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  int64_t q = product / c;
  const int64_t r = product % c;
  // Division truncates, so a remainder of at least half the divisor moves the quotient one further
  // from zero: 7 / 2 goes from 3 to 4. The sign comes from the operands because the quotient may
  // be 0, as in -1 / 2.
  if (std::llabs(r) * 2 >= std::llabs(static_cast<int64_t>(c))) q += ((product < 0) != (c < 0)) ? -1 : 1;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int32_t>(q);
}

void PictScaling::Set(const XNRect& frame, const XNRect& destination) {
  frame_ = frame;
  destination_ = destination;
  frameWidth_ = frame.right - frame.left;
  frameHeight_ = frame.bottom - frame.top;
  if (frameWidth_ == 0) frameWidth_ = 1;
  if (frameHeight_ == 0) frameHeight_ = 1;
}

// The cached width and height stay as they are, so the scale is kept and only the origin moves.
void PictScaling::OffsetFrame(int dh, int dv) {
  frame_.left = static_cast<int16_t>(frame_.left + dh);
  frame_.right = static_cast<int16_t>(frame_.right + dh);
  frame_.top = static_cast<int16_t>(frame_.top + dv);
  frame_.bottom = static_cast<int16_t>(frame_.bottom + dv);
}

// With frame left 10 and width 100, destination left 5 and width 50, x = 30 maps to 20 * 50 / 100
// + 5 = 15.
int16_t PictScaling::H(int x) const {
  const double width = destination_.right - destination_.left;
  return RoundClamp(static_cast<double>(x - frame_.left) * width / frameWidth_ + destination_.left);
}

int16_t PictScaling::V(int y) const {
  const double height = destination_.bottom - destination_.top;
  return RoundClamp(static_cast<double>(y - frame_.top) * height / frameHeight_ + destination_.top);
}

int16_t PictScaling::LengthH(int length) const {
  return ScaleLength(length, destination_.right - destination_.left, frameWidth_);
}

int16_t PictScaling::LengthV(int length) const {
  return ScaleLength(length, destination_.bottom - destination_.top, frameHeight_);
}

// Rounds as MulDiv32 does; unlike LengthH, the result may be 0 and is not clamped to 16 bits.
int32_t PictScaling::MulDivH(int32_t value) const {
  return MulDiv32(value, destination_.right - destination_.left, frameWidth_);
}

int32_t PictScaling::MulDivV(int32_t value) const {
  return MulDiv32(value, destination_.bottom - destination_.top, frameHeight_);
}

}  // namespace toolbox
