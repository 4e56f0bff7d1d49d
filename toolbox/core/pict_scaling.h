// Picture coordinates to destination coordinates: a coordinate x maps to
// (x - frame left) x destination width / frame width + destination left in
// floating point, rounded half away from zero and clamped to 16 bits; lengths
// (pen sizes) map by integer multiply-divide, where a non-zero length never
// becomes 0. A frame of zero width or height is taken as 1 so that a damaged
// frame cannot divide by zero.
#pragma once
#include <cstdint>

#include "qd_types.h"

namespace toolbox {

class PictScaling {
 public:
  void Set(const XNRect& frame, const XNRect& destination);
  const XNRect& frame() const { return frame_; }
  const XNRect& destination() const { return destination_; }
  void OffsetFrame(int dh, int dv);

  int16_t H(int x) const;
  int16_t V(int y) const;
  XNPoint Point(XNPoint p) const { return XNPoint{V(p.v), H(p.h)}; }
  XNRect Rect(const XNRect& r) const { return XNRect{V(r.top), H(r.left), V(r.bottom), H(r.right)}; }
  int16_t LengthH(int length) const;
  int16_t LengthV(int length) const;
  // Multiply-divide by the destination and frame sizes, truncating toward zero.
  int32_t MulDivH(int32_t value) const;
  int32_t MulDivV(int32_t value) const;

 private:
  XNRect frame_{};
  XNRect destination_{};
  int frameWidth_ = 1;
  int frameHeight_ = 1;
};

// Windows' MulDiv: a x b / c rounded half away from zero; -1 when c is 0 or
// the result does not fit 32 bits.
int32_t MulDiv32(int32_t a, int32_t b, int32_t c);

}  // namespace toolbox
