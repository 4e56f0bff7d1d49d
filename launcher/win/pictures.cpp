// Loading the launcher's bitmaps (see pictures.h). A bitmap resource is a
// device-independent bitmap: its header, its colour table, then its pixels.
#include "pictures.h"

#include <string>
#include <vector>

#include "layout.h"

namespace launcher {
namespace {

// The resource's header and pixels, checked to lie inside the resource.
struct DibResource {
  // Both pointers lead into the loaded resource itself, so nothing here is owned or freed.
  const BITMAPINFO* info = nullptr;
  const void* pixels = nullptr;
  int colours = 0;
};

// Measures the named bitmap from its own header; `info` and `pixels` are set only after the size
// checks below have passed.
bool FindDib(HINSTANCE instance, const std::string& name, DibResource& dib) {
  HRSRC found = FindResourceA(instance, name.c_str(), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (found == nullptr) return false;
  const DWORD size = SizeofResource(instance, found);
  HGLOBAL loaded = LoadResource(instance, found);
  const BITMAPINFO* info = loaded != nullptr ? static_cast<const BITMAPINFO*>(LockResource(loaded)) : nullptr;
  if (info == nullptr || size < sizeof(BITMAPINFOHEADER)) return false;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > size) return false;
  dib.colours = ColourTableSize(header.biClrUsed, header.biBitCount);
  // Rows of a DIB are padded to whole 32-bit units: 10 pixels at 4 bits make 40 bits, (40 + 31) /
  // 32 is 2 units, so a row takes 8 bytes.
  const size_t stride = ((static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
  // A negative height marks a bitmap stored top row first; the unsigned negation turns -5 into 5
  // rows.
  const size_t rows = header.biHeight < 0 ? -static_cast<size_t>(header.biHeight) : header.biHeight;
  const size_t pixelsAt = header.biSize + sizeof(RGBQUAD) * dib.colours;
  // `pixelsAt > size` is tested before the subtraction, which is unsigned and would otherwise wrap
  // to a huge number.
  if (header.biWidth <= 0 || pixelsAt > size || stride * rows > size - pixelsAt) return false;
  dib.info = info;
  dib.pixels = reinterpret_cast<const BYTE*>(info) + pixelsAt;
  return true;
}

// Null for a bitmap without a colour table; otherwise a new palette that the caller owns.
HPALETTE PaletteOf(const DibResource& dib) {
  if (dib.colours == 0) return nullptr;
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * dib.colours);
  LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(dib.colours);
  const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(
      reinterpret_cast<const BYTE*>(dib.info) + dib.info->bmiHeader.biSize);
  for (int i = 0; i < dib.colours; ++i) {
    // RGBQUAD stores blue first and PALETTEENTRY red first, so the colours are copied member by
    // member, not as a block.
    palette->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  }
  return CreatePalette(palette);
}

HBITMAP DeviceBitmap(HDC screen, const DibResource& dib) {
  return CreateDIBitmap(screen, &dib.info->bmiHeader, CBM_INIT, dib.pixels, dib.info, DIB_RGB_COLORS);
}

}  // namespace

UINT RealisePalette(HDC dc, HPALETTE palette) {
  if (palette == nullptr) return 0;
  SelectPalette(dc, palette, FALSE);
  return RealizePalette(dc);
}

bool LoadPicture(HINSTANCE instance, const char* baseName, HPALETTE& palette, Picture& picture) {
  HDC screen = GetDC(nullptr);
  const bool paletteDevice = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
  // Planar displays split the depth: 1 bit on each of 4 planes makes 4 bits per pixel.
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  DibResource dib;
  picture.bitmap = nullptr;
  if (PreferredBitmapForm(paletteDevice, bits) == BitmapForm::kColours256 &&
      FindDib(instance, BitmapResourceName(baseName, BitmapForm::kColours256), dib)) {
    if (palette == nullptr) palette = PaletteOf(dib);
    // CreateDIBitmap matches the pixels to the palette realised in this DC, so selecting and
    // realising must both come before it.
    HPALETTE previous = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    picture.bitmap = DeviceBitmap(screen, dib);
    if (previous != nullptr) SelectPalette(screen, previous, FALSE);
  }
  // Also reached when the 256-colour form was preferred but could not be found, failed its checks
  // or gave no bitmap.
  if (picture.bitmap == nullptr &&
      FindDib(instance, BitmapResourceName(baseName, BitmapForm::kColours16), dib)) {
    picture.bitmap = DeviceBitmap(screen, dib);
  }
  ReleaseDC(nullptr, screen);
  if (picture.bitmap == nullptr) return false;
  BITMAP described;
  GetObjectA(picture.bitmap, sizeof described, &described);
  picture.size = {described.bmWidth, described.bmHeight};
  return true;
}

bool DrawPicture(HDC dc, const Picture& picture, int x, int y) {
  HDC source = CreateCompatibleDC(dc);
  if (source == nullptr) return false;
  HGDIOBJ previous = SelectObject(source, picture.bitmap);
  const bool copied =
      BitBlt(dc, x, y, picture.size.cx, picture.size.cy, source, 0, 0, SRCCOPY) != FALSE;
  // The DC's first bitmap goes back before the DC is deleted, which leaves the picture's bitmap
  // free to be selected again or deleted.
  SelectObject(source, previous);
  DeleteDC(source);
  return copied;
}

}  // namespace launcher
