// The launcher's geometry and picture choices, free of any window system:
// the button areas of its resources, where a caption goes beside its
// button, centring a window over another inside the work area, and which
// form of each bitmap suits the display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace launcher {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect& other) const {
    return left == other.left && top == other.top && right == other.right &&
           bottom == other.bottom;
  }
};

struct ButtonArea {
  int left = 0, top = 0, width = 0, height = 0;
};

// An "ABTNINF" resource: four little-endian signed 16-bit values (left, top,
// width, height). False for a resource too short to hold them.
bool ParseButtonArea(const void* bytes, size_t size, ButtonArea& area);

// The caption's rectangle: 20 pixels right of the button, as wide as the
// area less the button, centred on the area's height.
Rect CaptionRect(const ButtonArea& area, int buttonWidth, int textHeight);

// `window` moved so that its centre sits over the centre of `over`, then
// back inside `workArea` (the whole `screen` when the work area is empty).
Rect CentreOver(const Rect& window, const Rect& over, const Rect& workArea, const Rect& screen);

enum class BitmapForm { kColours256, kColours16 };

// Palette-based displays and displays of more than 15 bits per pixel take
// the 256-colour form first; others take the 16-colour form.
BitmapForm PreferredBitmapForm(bool paletteDevice, int bitsPerPixel);
// "CDLNC" + 8 or 4.
std::string BitmapResourceName(const char* baseName, BitmapForm form);

// Colours of a bitmap's colour table: the used count, else 2 to the power of
// the bit count; 0 for bitmaps without a table. Never more than 256.
int ColourTableSize(uint32_t coloursUsed, int bitCount);

}  // namespace launcher
