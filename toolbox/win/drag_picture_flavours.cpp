// Pictures in drags as handles and as flavour bytes (see
// drag_picture_flavours.h).
#include "drag_picture_flavours.h"

#include <cstdlib>
#include <cstring>

#include "xscrap.h"

namespace toolbox {
namespace {

// A drop's picture is refused beyond this (a 4096 by 4096 bitmap of 32 bits).
constexpr size_t kLargestPicture = size_t(64) << 20;

// The first size test keeps the subtractions from wrapping below zero and demands at least one
// byte of metafile after the header. The header is copied out because the bytes need not be
// aligned.
HANDLE MetafileOfBytes(const uint8_t* bytes, size_t size) {
  if (size <= sizeof(XNMetaFlat) || size - sizeof(XNMetaFlat) > kLargestPicture) return nullptr;
  XNMetaFlat flat;
  std::memcpy(&flat, bytes, sizeof flat);
  if (flat.marker != kMetaFlatMarker) return nullptr;
  HMETAFILE metafile = SetMetaFileBitsEx(UINT(size - sizeof flat), bytes + sizeof flat);
  if (metafile == nullptr) return nullptr;
  HGLOBAL block = nullptr;
  if (XScrap::MetaFlatToMeta(&flat, metafile, &block) != 0 || block == nullptr) {
    // Until the conversion succeeds the metafile is still owned here. Afterwards the returned
    // block names it, and FreePictureHandle frees both.
    DeleteMetaFile(metafile);
    return nullptr;
  }
  return block;
}

HANDLE BitmapOfBytes(const uint8_t* bytes, size_t size) {
  if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes, sizeof header);
  size_t colours = 0;
  const size_t needed = PackedBitmapSize(header, &colours);
  // Bytes beyond those needed are tolerated, missing ones are not. This test is what lets
  // CreateDIBitmap read the colours and rows without running past the end.
  if (needed == 0 || size - sizeof header < needed) return nullptr;
  HDC screen = GetDC(nullptr);
  // The rows start after the colour table: with a full table of 256 colours that is byte 40 + 1024
  // = 1064.
  HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, bytes + sizeof header + colours,
                                  reinterpret_cast<const BITMAPINFO*>(bytes), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

bool BytesOfMetafile(HANDLE handle, std::vector<uint8_t>* bytes) {
  if (GlobalSize(handle) < sizeof(METAFILEPICT)) return false;
  const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(handle));
  if (picture == nullptr) return false;
  // Called without a buffer this only returns the size, so an oversized metafile is refused before
  // anything is copied.
  bool read = GetMetaFileBitsEx(picture->hMF, 0, nullptr) <= kLargestPicture;
  XHandle flat = read ? _XNewHandle(0) : nullptr;
  read = flat != nullptr && XScrap::MetaToMetaFlat(picture, flat) == 0;
  // The lock is held until here because picture points into the block. The handle itself stays
  // with the caller.
  GlobalUnlock(handle);
  if (read) {
    const auto* from = reinterpret_cast<const uint8_t*>(*flat);
    bytes->assign(from, from + XGetHandleSize(flat));
  }
  if (flat != nullptr) XDisposeHandle(flat);
  return read;
}

// A bitmap as a packed bitmap of 24 bits.
bool BytesOfBitmap(HANDLE handle, std::vector<uint8_t>* bytes) {
  BITMAP facts{};
  if (GetObjectType(handle) != OBJ_BITMAP || GetObjectA(handle, sizeof facts, &facts) == 0) return false;
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), facts.bmWidth, facts.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // At 24 bits there is no colour table, so this is the size of the rows alone and they start
  // right after the header.
  const size_t bitsSize = PackedBitmapSize(header);
  if (bitsSize == 0 || bitsSize > kLargestPicture) return false;
  header.biSizeImage = DWORD(bitsSize);
  bytes->assign(sizeof header + bitsSize, 0);
  std::memcpy(bytes->data(), &header, sizeof header);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, static_cast<HBITMAP>(handle), 0, UINT(facts.bmHeight),
                             bytes->data() + sizeof header, reinterpret_cast<BITMAPINFO*>(bytes->data()),
                             DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // GetDIBits returns the rows it read; fewer than the full height counts as failure, and the
  // bytes must then not be used.
  return rows == facts.bmHeight;
}

}  // namespace

bool IsPictureHandleFormat(UINT format) { return format == CF_METAFILEPICT || format == CF_BITMAP; }

// On failure *colourBytes is left as it was. A valid header never gives 0, as width and height are
// both nonzero. A negative height, meaning rows from the top down, is accepted.
size_t PackedBitmapSize(const BITMAPINFOHEADER& header, size_t* colourBytes) {
  const int bits = header.biBitCount;
  if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB || header.biPlanes != 1 ||
      header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return 0;
  // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32 * 4
  // gives 32 bytes. The sums run in 64 bits, where even the largest width and height do not
  // overflow.
  const uint64_t stride = (uint64_t(header.biWidth) * uint64_t(bits) + 31) / 32 * 4;
  const uint64_t image = stride * uint64_t(std::llabs(int64_t(header.biHeight)));
  // A biClrUsed of 0 means the full table for the depth, so 8 bits give 256 entries of 4 bytes.
  // Above 8 bits a table is not accepted.
  const uint64_t maxColours = bits <= 8 ? uint64_t(1) << bits : 0;
  if (header.biClrUsed > maxColours) return 0;
  const uint64_t colours = (header.biClrUsed != 0 ? header.biClrUsed : maxColours) * sizeof(RGBQUAD);
  if (image > kLargestPicture) return 0;
  if (colourBytes != nullptr) *colourBytes = size_t(colours);
  return size_t(colours + image);
}

HANDLE PictureHandleOfBytes(UINT format, const uint8_t* bytes, size_t size) {
  if (bytes == nullptr) return nullptr;
  if (format == CF_METAFILEPICT) return MetafileOfBytes(bytes, size);
  if (format == CF_BITMAP) return BitmapOfBytes(bytes, size);
  return nullptr;
}

bool BytesOfPictureHandle(UINT format, HANDLE handle, std::vector<uint8_t>* bytes) {
  if (handle == nullptr) return false;
  if (format == CF_METAFILEPICT) return BytesOfMetafile(handle, bytes);
  if (format == CF_BITMAP) return BytesOfBitmap(handle, bytes);
  return false;
}

void FreePictureHandle(UINT format, HANDLE handle) {
  if (handle == nullptr) return;
  if (format == CF_BITMAP) {
    DeleteObject(handle);
    return;
  }
  // The metafile's handle is stored inside the block, so it must be deleted before the block is
  // freed.
  if (const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(handle))) {
    DeleteMetaFile(picture->hMF);
    GlobalUnlock(handle);
  }
  GlobalFree(handle);
}

}  // namespace toolbox
