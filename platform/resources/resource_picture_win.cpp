// Whole-BMP picture resources, checked before they are drawn in place.
#include "resource_picture.h"

#include <cstdint>
#include <cstring>

#include "wfc.h"

namespace tabulo {

// On success the picture points into the resource itself, so there is nothing to free; on failure
// it is left unchanged.
bool LoadResourcePicture(int id, ResourcePicture* picture) {
  DWORD size = 0;
  auto* data = static_cast<const uint8_t*>(GetResourcePtr(MAKEINTRESOURCEA(id), "SBITMAP", nullptr, &size));
  if (data == nullptr || size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
  BITMAPFILEHEADER file;
  std::memcpy(&file, data, sizeof file);
  auto* info = reinterpret_cast<const BITMAPINFO*>(data + sizeof(BITMAPFILEHEADER));
  // A negative height marks rows stored top down; only its magnitude matters for the size.
  LONG width = info->bmiHeader.biWidth, height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight
                                                                            : info->bmiHeader.biHeight;
  int bitCount = info->bmiHeader.biBitCount;
  // The rows must lie inside the resource: pictures are read in place.
  uint64_t rowBytes = ((uint64_t(width) * uint64_t(bitCount) + 31) / 32) * 4;
  // Rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, hence 32 bytes. The offset
  // is tested before the subtraction, which would otherwise wrap around.
  if (file.bfType != 0x4D42 || width <= 0 || height <= 0 || bitCount == 0 || file.bfOffBits >= size ||
      rowBytes * uint64_t(height) > size - file.bfOffBits)
    return false;
  picture->info = info;
  picture->bits = data + file.bfOffBits;
  picture->width = int(width);
  picture->height = int(height);
  return true;
}

// Nothing is checked here, so the picture must be one that LoadResourcePicture accepted.
void DrawResourcePicture(HDC dc, const ResourcePicture& picture, int x, int y) {
  ::SetDIBitsToDevice(dc, x, y, DWORD(picture.width), DWORD(picture.height), 0, 0, 0, UINT(picture.height),
                      picture.bits, picture.info, DIB_RGB_COLORS);
}

}  // namespace tabulo
