// Point and rectangle arithmetic (see geometry.h). Sums are computed in int
// and truncated to 16 bits, as the 16-bit records hold them.
#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace toolbox {

// Computes on point and rectangle records that the caller owns and keeps no state between calls.
// Rectangles include their left and top edges but not their right and bottom ones, and the point,
// emptiness and overlap tests all follow this. Mapping runs from MapRect through MapPt for two
// corners to MapCoordinate for each axis. StuffHex stands apart and only turns hexadecimal digits
// into bytes.
void SetPt(XNPoint* point, int16_t h, int16_t v) {
  point->h = h;
  point->v = v;
}

// Nothing is held at the limits: 30000 + 10000 is stored as -25536.
void AddPt(XNPoint source, XNPoint* destination) {
  destination->h = static_cast<int16_t>(destination->h + source.h);
  destination->v = static_cast<int16_t>(destination->v + source.v);
}

void SubPt(XNPoint source, XNPoint* destination) {
  destination->h = static_cast<int16_t>(destination->h - source.h);
  destination->v = static_cast<int16_t>(destination->v - source.v);
}

unsigned char EqualPt(XNPoint a, XNPoint b) { return a.h == b.h && a.v == b.v; }

void SetRect(XNRect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  rect->left = left;
  rect->top = top;
  rect->right = right;
  rect->bottom = bottom;
}

// Each edge is cut to 16 bits separately, so a rectangle moved across the limit can end with its
// right edge below its left one.
void OffsetRect(XNRect* rect, int16_t dh, int16_t dv) {
  rect->left = static_cast<int16_t>(rect->left + dh);
  rect->right = static_cast<int16_t>(rect->right + dh);
  rect->top = static_cast<int16_t>(rect->top + dv);
  rect->bottom = static_cast<int16_t>(rect->bottom + dv);
}

// Too large an inset crosses the edges instead of stopping at zero width: 0 to 10 inset by 6
// becomes 6 to 4, which EmptyRect reports as empty and IsUpright rejects.
void InsetRect(XNRect* rect, int16_t dh, int16_t dv) {
  rect->left = static_cast<int16_t>(rect->left + dh);
  rect->right = static_cast<int16_t>(rect->right - dh);
  rect->top = static_cast<int16_t>(rect->top + dv);
  rect->bottom = static_cast<int16_t>(rect->bottom - dv);
}

// Zero width or height still passes; only reversed edges fail.
static bool IsUpright(const XNRect& r) { return r.right >= r.left && r.bottom >= r.top; }

unsigned char SectRect(const XNRect* a, const XNRect* b, XNRect* destination) {
  // Both sources are copied before the first write, since the destination may be one of them and
  // its old edges are still needed.
  const XNRect first = *a;
  const XNRect second = *b;
  // The comparisons are strict, so rectangles that only share an edge, such as 0 to 10 and 10 to
  // 20, do not overlap.
  if (IsUpright(first) && IsUpright(second) && first.left < second.right &&
      first.top < second.bottom && second.left < first.right && second.top < first.bottom) {
    destination->top = std::max(first.top, second.top);
    destination->left = std::max(first.left, second.left);
    destination->bottom = std::min(first.bottom, second.bottom);
    destination->right = std::min(first.right, second.right);
    return 1;
  }
  *destination = XNRect{0, 0, 0, 0};
  return 0;
}

// An all-zero rectangle still takes part and pulls the result to the origin: joined with 10 to 20
// it gives 0 to 20. The copies let the destination be one of the sources.
void UnionRect(const XNRect* a, const XNRect* b, XNRect* destination) {
  const XNRect first = *a;
  const XNRect second = *b;
  destination->top = std::min(first.top, second.top);
  destination->left = std::min(first.left, second.left);
  destination->bottom = std::max(first.bottom, second.bottom);
  destination->right = std::max(first.right, second.right);
}

unsigned char EqualRect(const XNRect* a, const XNRect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

// Reversed edges count as empty too, not only zero width or height.
unsigned char EmptyRect(const XNRect* rect) {
  return !(rect->top < rect->bottom && rect->left < rect->right);
}

// An empty or reversed rectangle contains no point, because no value can satisfy both comparisons
// on that axis.
unsigned char M_PtInRect(XNPoint point, const XNRect* rect) {
  return rect->left <= point.h && point.h < rect->right && rect->top <= point.v &&
         point.v < rect->bottom;
}

// The two points may be any opposite corners in any order. The larger coordinates become right and
// bottom, so M_PtInRect does not count a point lying there as inside.
void Pt2Rect(XNPoint a, XNPoint b, XNRect* destination) {
  destination->top = std::min(a.v, b.v);
  destination->left = std::min(a.h, b.h);
  destination->bottom = std::max(a.v, b.v);
  destination->right = std::max(a.h, b.h);
}

// One coordinate of the mapping, in floating point, rounded half away from zero.
static int16_t MapCoordinate(int value, int sourceStart, int sourceEnd, int destinationStart,
                             int destinationEnd) {
  const int sourceSize = sourceEnd - sourceStart;
  // This also keeps the division below from dividing by zero.
  if (sourceSize == 0) return static_cast<int16_t>(destinationStart);
  const double scale = static_cast<double>(destinationEnd - destinationStart) / sourceSize;
  // From 0..10 to 0..25 the scale is 2.5, so 3 gives 7.5 and becomes 8, while -3 becomes -8.
  // Values outside the source range are extrapolated, not clamped.
  const long offset = std::lround(scale * (value - sourceStart));
  return static_cast<int16_t>(destinationStart + offset);
}

void MapPt(XNPoint* point, const XNRect* source, const XNRect* destination) {
  point->h = MapCoordinate(point->h, source->left, source->right, destination->left,
                           destination->right);
  point->v = MapCoordinate(point->v, source->top, source->bottom, destination->top,
                           destination->bottom);
}

void MapRect(XNRect* rect, const XNRect* source, const XNRect* destination) {
  // The rectangle is written only after both corners are mapped, so it may also be the source or
  // the destination. Edges are not sorted again: a mirrored destination gives a mirrored result.
  XNPoint topLeft{rect->top, rect->left};
  XNPoint bottomRight{rect->bottom, rect->right};
  MapPt(&topLeft, source, destination);
  MapPt(&bottomRight, source, destination);
  *rect = XNRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

static int HexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

void StuffHex(void* destination, const unsigned char* hexDigits) {
  auto* out = static_cast<unsigned char*>(destination);
  const int count = hexDigits[0];
  const unsigned char* digits = hexDigits + 1;
  // Three digits "ABC" give two bytes, AB and C0, as the missing low digit counts 0 and is not
  // read. The caller must provide room for up to 128 bytes, the result of the largest length, 255.
  for (int i = 0; i < (count + 1) / 2; ++i) {
    const int high = HexDigitValue(digits[2 * i]);
    const int low = 2 * i + 1 < count ? HexDigitValue(digits[2 * i + 1]) : 0;
    out[i] = static_cast<unsigned char>(16 * high + low);
  }
}

}  // namespace toolbox
