// Scaling between points and screen pixels: resolution first, then zoom.
#include "port_scaling.h"

#include <cstdlib>

#include "core/xcore.h"

namespace tabulo::shell {

// The product is formed in 64 bits so it cannot overflow before the division. Half the divisor is
// added to the magnitude and the sign put back afterwards: 5 x 1 / 2 gives (5 + 1) / 2 = 3, and -5
// gives -3. A result of -1 can also be a true quotient.
int MulDivRounded(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t product = int64_t(a) * b;
  int64_t half = std::llabs(int64_t(c)) / 2;
  bool negative = (product < 0) != (c < 0);
  int64_t magnitude = (std::llabs(product) + half) / std::llabs(int64_t(c));
  return int(negative ? -magnitude : magnitude);
}

bool UsesScreenResolution(bool largeScreenPreference, uint8_t portKind, uint8_t mode) {
  return largeScreenPreference && portKind != 2 && mode != kPreviewMode;
}

// The resolution step rounds to nearest but the zoom step cuts towards zero: at 96 dots and 50 per
// cent, 11 becomes 15, then 7.
int16_t ScaleToScreen(const ScreenScale& scale, int n) {
  if (scale.screenResolution) n = MulDivRounded(n, scale.resolution, 72);
  if (scale.zoom != 100) n = n * scale.zoom / 100;
  return int16_t(n);
}

// Not an exact inverse: the 7 that came from 11 at 96 dots and 50 per cent becomes 5, then 10.
// Zoom 0 gives 0 instead of a division by zero.
int16_t ScaleFromScreen(const ScreenScale& scale, int n) {
  if (scale.screenResolution) n = MulDivRounded(n, 72, scale.resolution);
  if (scale.zoom != 100) n = scale.zoom == 0 ? 0 : n * 100 / scale.zoom;
  return int16_t(n);
}

XNPoint ScalePointToScreen(const ScreenScale& scale, XNPoint point) {
  return {ScaleToScreen(scale, point.v), ScaleToScreen(scale, point.h)};
}

XNPoint ScalePointFromScreen(const ScreenScale& scale, XNPoint point) {
  return {ScaleFromScreen(scale, point.v), ScaleFromScreen(scale, point.h)};
}

// Each edge is scaled by itself, not as origin plus size, so rectangles that share an edge get the
// same pixel for it before any widening below.
void ScaleRectToScreen(const ScreenScale& scale, XNRect* rect) {
  rect->top = ScaleToScreen(scale, rect->top);
  rect->left = ScaleToScreen(scale, rect->left);
  rect->bottom = ScaleToScreen(scale, rect->bottom);
  rect->right = ScaleToScreen(scale, rect->right);
  if (scale.zoom < 100) {
    // Zoomed out, a side that scaled to nothing stays one pixel: hairlines stay visible.
    if (rect->bottom == rect->top) rect->bottom = int16_t(rect->top + 1);
    if (rect->right == rect->left) rect->right = int16_t(rect->left + 1);
  }
}

void ScaleRectFromScreen(const ScreenScale& scale, XNRect* rect) {
  if (scale.zoom >= 100) {
    rect->top = ScaleFromScreen(scale, rect->top);
    rect->left = ScaleFromScreen(scale, rect->left);
    rect->bottom = ScaleFromScreen(scale, rect->bottom);
    rect->right = ScaleFromScreen(scale, rect->right);
    return;
  }
  // Measured before the edges are overwritten, since the converted edges no longer tell a
  // one-pixel side.
  bool onePixelHigh = rect->bottom - rect->top == 1;
  bool onePixelWide = rect->right - rect->left == 1;
  rect->top = ScaleFromScreen(scale, rect->top);
  rect->left = ScaleFromScreen(scale, rect->left);
  // Built on the top already converted: at 50 per cent without the resolution step, 10 to 11
  // becomes 20 to 21, not 20 to 22.
  rect->bottom = onePixelHigh ? int16_t(rect->top + 1) : ScaleFromScreen(scale, rect->bottom);
  rect->right = onePixelWide ? int16_t(rect->left + 1) : ScaleFromScreen(scale, rect->right);
}

int ZoomScale(int zoom, int n) { return n * zoom / 100; }

int ZoomUnscale(int zoom, int n) { return zoom == 0 ? 0 : n * 100 / zoom; }

int32_t ZoomFixedToScreen(const ScreenScale& scale, int32_t value) {
  // Both operands are shifted to 16.16, so the quotient is a fixed-point factor, 0x18000 for 144
  // dots.
  if (scale.screenResolution) value = FixMul(value, FixDiv(scale.resolution << 16, 72 << 16));
  if (scale.zoom != 100) value = FixMul(value, FixDiv(scale.zoom << 16, 100 << 16));
  return value;
}

int32_t ZoomFixedFromScreen(const ScreenScale& scale, int32_t value) {
  if (scale.screenResolution) value = FixMul(value, FixDiv(72 << 16, scale.resolution << 16));
  // At zoom 0 this step is skipped and the value passes on, unlike ScaleFromScreen, which returns
  // 0.
  if (scale.zoom != 100 && scale.zoom != 0) value = FixMul(value, FixDiv(100 << 16, scale.zoom << 16));
  return value;
}

}  // namespace tabulo::shell
