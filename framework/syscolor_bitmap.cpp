// Bitmaps in the current system colours: a 4-bit bitmap drawn in the standard
// button colours gets the system's button text, shadow, face and highlight
// colours in their place. The resource's header, colour table and pixel size
// are checked before use: it may come from any module of the chain.
#include <wfc.h>

#include <cstring>

#include "xresource.h"

namespace {

struct ColourSwap {
  DWORD standard;  // as stored in a colour table: 0x00RRGGBB
  int systemColour;
};
constexpr ColourSwap kSwaps[] = {{0x000000, COLOR_BTNTEXT},
                                 {0x808080, COLOR_BTNSHADOW},
                                 {0xC0C0C0, COLOR_BTNFACE},
                                 {0xFFFFFF, COLOR_BTNHIGHLIGHT}};

RGBQUAD ToQuad(COLORREF colour) {
  RGBQUAD quad;
  quad.rgbRed = GetRValue(colour);
  quad.rgbGreen = GetGValue(colour);
  quad.rgbBlue = GetBValue(colour);
  quad.rgbReserved = 0;
  return quad;
}

}  // namespace

HBITMAP XLoadSysColorBitmap(int16_t bitmapID) {
  DWORD size = 0;
  const BYTE* data = static_cast<const BYTE*>(
      GetResourcePtr(MAKEINTRESOURCEA(static_cast<uint16_t>(bitmapID)), RT_BITMAP, nullptr, &size));
  const DWORD kColours = 16, kTableOffset = sizeof(BITMAPINFOHEADER);
  if (data == nullptr || size < kTableOffset + kColours * sizeof(RGBQUAD)) return nullptr;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
  } info;
  std::memcpy(&info, data, sizeof info);
  LONG width = info.header.biWidth, height = info.header.biHeight;
  if (info.header.biSize != sizeof(BITMAPINFOHEADER) || info.header.biBitCount != 4 ||
      info.header.biCompression != BI_RGB || width <= 0 || height == 0 || width > 0x7FFF || height > 0x7FFF ||
      height < -0x7FFF)
    return nullptr;
  DWORD rows = static_cast<DWORD>(height < 0 ? -height : height);
  DWORD stride = ((static_cast<DWORD>(width) * 4 + 31) / 32) * 4;
  DWORD pixelOffset = kTableOffset + kColours * sizeof(RGBQUAD);
  if (size - pixelOffset < stride * rows) return nullptr;  // pixels would run past the resource

  for (RGBQUAD& quad : info.colours) {
    DWORD colour = (static_cast<DWORD>(quad.rgbRed) << 16) | (quad.rgbGreen << 8) | quad.rgbBlue;
    for (const ColourSwap& swap : kSwaps)
      if (colour == swap.standard) {
        quad = ToQuad(::GetSysColor(swap.systemColour));
        break;
      }
  }
  info.header.biClrUsed = 0;  // all 16 entries, as replaced

  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, static_cast<int>(rows));
  HDC memory = ::CreateCompatibleDC(screen);
  if (bitmap != nullptr && memory != nullptr) {
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SetDIBitsToDevice(memory, 0, 0, static_cast<DWORD>(width), rows, 0, 0, 0, rows, data + pixelOffset,
                        reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::SelectObject(memory, old);
  }
  if (memory != nullptr) ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return bitmap;
}
