// Conversions between stored lengths (points of 1/72 inch) and screen
// pixels under a window's zoom and the screen's resolution. The resolution
// step always comes before the zoom step, in both directions, and lengths
// travel as 16-bit values after scaling. Rectangles keep a one-pixel height
// or width visible when zoomed out, and such a pixel converts back to one
// unit, so hairlines neither vanish nor grow.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::shell {

// What a conversion depends on: the screen's logical dots per inch, the
// window's zoom in per cent (100 unscaled) and whether the resolution step
// applies (see UsesScreenResolution).
struct ScreenScale {
  int resolution = 72;
  int zoom = 100;
  bool screenResolution = false;
};

// The large-screen preference is set, the port is not a printing port
// (kind 2) and the mode is not preview.
bool UsesScreenResolution(bool largeScreenPreference, uint8_t portKind, uint8_t mode);

int16_t ScaleToScreen(const ScreenScale& scale, int n);
int16_t ScaleFromScreen(const ScreenScale& scale, int n);
XNPoint ScalePointToScreen(const ScreenScale& scale, XNPoint point);
XNPoint ScalePointFromScreen(const ScreenScale& scale, XNPoint point);
void ScaleRectToScreen(const ScreenScale& scale, XNRect* rect);
void ScaleRectFromScreen(const ScreenScale& scale, XNRect* rect);

// The zoom step alone; 0 at zoom 0 for the inverse.
int ZoomScale(int zoom, int n);
int ZoomUnscale(int zoom, int n);

// The two steps in 16.16 fixed point, for the text engine's zoom callbacks.
int32_t ZoomFixedToScreen(const ScreenScale& scale, int32_t value);
int32_t ZoomFixedFromScreen(const ScreenScale& scale, int32_t value);

// Windows' MulDiv: a x b / c rounded half away from zero; -1 when c is 0.
int MulDivRounded(int a, int b, int c);

}  // namespace tabulo::shell
