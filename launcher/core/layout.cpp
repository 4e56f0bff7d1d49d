// The launcher's geometry and picture choices (see layout.h).
#include "layout.h"

namespace launcher {

// Works out the launcher's positions and picture choices from plain numbers and keeps no state
// between calls. Button areas are put together byte by byte, so the resource needs no alignment,
// and the cast to int16_t brings back the sign: the bytes FE FF give 0xFFFE, then -2. A null or
// short input leaves the area as it was.
bool ParseButtonArea(const void* bytes, size_t size, ButtonArea& area) {
  if (bytes == nullptr || size < 8) return false;
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  auto value = [b](int i) { return static_cast<int>(static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8)); };
  area = {value(0), value(1), value(2), value(3)};
  return true;
}

Rect CaptionRect(const ButtonArea& area, int buttonWidth, int textHeight) {
  Rect rect;
  rect.left = area.left + buttonWidth + 20;
  // An area at top 206 and 27 high puts text 17 high at 206 + 5 = 211.
  rect.top = area.top + (area.height - textHeight) / 2;
  rect.right = rect.left + area.width - buttonWidth;
  rect.bottom = rect.top + textHeight;
  return rect;
}

namespace {

// Moves [start, start + length) inside [low, high), the start winning when
// it does not fit.
int Inside(int start, int length, int low, int high) {
  // The low bound is tested last and so prevails: 2000 wide within 0 to 1280 gives -720, then 0.
  if (start + length > high) start = high - length;
  if (start < low) start = low;
  return start;
}

}  // namespace

Rect CentreOver(const Rect& window, const Rect& over, const Rect& workArea, const Rect& screen) {
  const Rect& bounds = workArea.Empty() ? screen : workArea;
  const int width = window.Width(), height = window.Height();
  int left = over.left + (over.Width() - width) / 2;
  int top = over.top + (over.Height() - height) / 2;
  left = Inside(left, width, bounds.left, bounds.right);
  top = Inside(top, height, bounds.top, bounds.bottom);
  return {left, top, left + width, top + height};
}

BitmapForm PreferredBitmapForm(bool paletteDevice, int bitsPerPixel) {
  // Without a palette, 15 bits still take the 16-colour form and 16 bits the other.
  return paletteDevice || bitsPerPixel > 15 ? BitmapForm::kColours256 : BitmapForm::kColours16;
}

std::string BitmapResourceName(const char* baseName, BitmapForm form) {
  return std::string(baseName) + (form == BitmapForm::kColours256 ? "8" : "4");
}

int ColourTableSize(uint32_t coloursUsed, int bitCount) {
  if (coloursUsed != 0) return coloursUsed > 256 ? 256 : static_cast<int>(coloursUsed);
  if (bitCount < 1 || bitCount > 8) return 0;
  return 1 << bitCount;
}

}  // namespace launcher
