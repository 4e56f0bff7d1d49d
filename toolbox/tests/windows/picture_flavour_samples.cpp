// Sample pictures for the picture flavour tests (see picture_flavour_samples.h).
#include "picture_flavour_samples.h"

#include <cstring>

#include "drag_picture_flavours.h"
#include "xscrap.h"

namespace toolbox_test {

using Bytes = std::vector<uint8_t>;

// The rows follow the header at once, as 24-bit pixels need no colour table. A row of 6 pixels
// takes 18 bytes and is padded to 20, so the block is 40 + 4 * 20 = 120 bytes. The positive height
// makes the first row the bottom one.
Bytes PackedBitmap() {
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kSampleBitmapWidth, kSampleBitmapHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const size_t stride = (kSampleBitmapWidth * 3 + 3) / 4 * 4;
  Bytes bytes(sizeof header + stride * kSampleBitmapHeight, 0);
  std::memcpy(bytes.data(), &header, sizeof header);
  // Pixel n, counted from 1, takes blue, green and red from the lowest three bits of n: pixel 5
  // (binary 101) becomes FF 00 FF.
  for (int y = 0; y < kSampleBitmapHeight; ++y)
    for (int x = 0; x < kSampleBitmapWidth; ++x)
      for (int c = 0; c < 3; ++c)
        bytes[sizeof header + y * stride + x * 3 + c] = ((y * kSampleBitmapWidth + x + 1) >> c) & 1 ? 0xFF : 0x00;
  return bytes;
}

// A positive height is requested, so the rows come bottom first and padded as in PackedBitmap, and
// the two can be compared byte for byte. A handle that is no bitmap gives an empty vector.
Bytes PixelsOf(HBITMAP bitmap) {
  BITMAP facts{};
  if (GetObjectA(bitmap, sizeof facts, &facts) == 0) return {};
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), facts.bmWidth, facts.bmHeight, 1, 24, BI_RGB,
                                    0, 0, 0, 0, 0};
  Bytes pixels(size_t((facts.bmWidth * 3 + 3) / 4 * 4 * facts.bmHeight));
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, UINT(facts.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return pixels;
}

Bytes PixelsOf(const Bytes& packed) {
  if (packed.size() < sizeof(BITMAPINFOHEADER)) return {};
  return Bytes(packed.begin() + sizeof(BITMAPINFOHEADER), packed.end());
}

// The fill covers the whole window of 200 by 100 units, which the 5080 by 2540 extents stretch to
// the frame. The result is empty when flattening fails.
Bytes FlatMetafile(COLORREF colour) {
  HDC recorder = CreateMetaFileA(nullptr);
  SetWindowOrgEx(recorder, 0, 0, nullptr);
  SetWindowExtEx(recorder, 200, 100, nullptr);
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT all{0, 0, 200, 100};
  FillRect(recorder, &all, brush);
  DeleteObject(brush);
  METAFILEPICT picture{MM_ANISOTROPIC, 5080, 2540, CloseMetaFile(recorder)};
  Bytes result;
  XHandle flat = _XNewHandle(0);
  if (flat != nullptr && XScrap::MetaToMetaFlat(&picture, flat) == 0) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*flat);
    result.assign(bytes, bytes + XGetHandleSize(flat));
  }
  if (flat != nullptr) XDisposeHandle(flat);
  DeleteMetaFile(picture.hMF);
  return result;
}

COLORREF MiddleOf(const Bytes& flat) {
  HANDLE block = toolbox::PictureHandleOfBytes(CF_METAFILEPICT, flat.data(), flat.size());
  if (block == nullptr) return CLR_INVALID;
  HBITMAP drawn = nullptr;
  // The result code is not needed: a failed drawing leaves the bitmap null, which is tested below.
  XScrap::MetaToBitmap(static_cast<const METAFILEPICT*>(GlobalLock(block)), &drawn);
  GlobalUnlock(block);
  toolbox::FreePictureHandle(CF_METAFILEPICT, block);
  if (drawn == nullptr) return CLR_INVALID;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, drawn);
  BITMAP facts{};
  GetObjectA(drawn, sizeof facts, &facts);
  const COLORREF middle = GetPixel(dc, facts.bmWidth / 2, facts.bmHeight / 2);
  // A bitmap still selected into a device context cannot be deleted, so the previous one goes back
  // first.
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(drawn);
  return middle;
}

}  // namespace toolbox_test
