// QVBMP32.FLT: the graphic import filter of Windows bitmap files (".bmp"),
// the one filter library this system installs beside the program. It reads
// an uncompressed or run-length bitmap of any depth the system draws and
// gives it as a metafile that stretches the bitmap over its bounds, one
// unit a pixel at 72 units per inch. Every count is checked against the file.
#include <windows.h>

#include <cstring>
#include <vector>

#include "filter_files.h"
#include "graphic_filter.h"

namespace {

using graphic_filter::FileDescription;
using graphic_filter::PictureResult;

// Filter error codes (positive: the program reports a file it cannot read).
constexpr int kCannotRead = 1;
constexpr int kNotABitmap = 2;
constexpr int kNoMemory = 5311;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

extern "C" {

__declspec(dllexport) int __cdecl FilterImport(HDC, FileDescription* description, PictureResult* result, HGLOBAL) {
  if (description == nullptr || result == nullptr) return kCannotRead;
  std::vector<uint8_t> file;
  if (!graphic_filter::ReadDescribedFile(*description, &file)) return kCannotRead;
  // File header (14 bytes), then the information header.
  if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') return kNotABitmap;
  const uint32_t bitsOffset = Le32(&file[10]);
  const uint32_t headerSize = Le32(&file[14]);
  if (headerSize < 40 || headerSize > file.size() - 14 || bitsOffset >= file.size() || bitsOffset < 14 + headerSize)
    return kNotABitmap;
  const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(&file[14]);
  const LONG width = info->biWidth, height = info->biHeight < 0 ? -info->biHeight : info->biHeight;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || info->biPlanes != 1) return kNotABitmap;
  if (info->biCompression == BI_RGB || info->biCompression == BI_BITFIELDS) {
    const uint64_t stride = ((uint64_t(width) * info->biBitCount + 31) / 32) * 4;
    if (info->biBitCount == 0 || stride * uint64_t(height) > file.size() - bitsOffset) return kNotABitmap;
  }
  HDC metafile = ::CreateMetaFileA(nullptr);
  if (metafile == nullptr) return kNoMemory;
  ::SetWindowOrgEx(metafile, 0, 0, nullptr);
  ::SetWindowExtEx(metafile, width, height, nullptr);
  ::StretchDIBits(metafile, 0, 0, width, height, 0, 0, width, height, &file[bitsOffset],
                  reinterpret_cast<const BITMAPINFO*>(info), DIB_RGB_COLORS, SRCCOPY);
  HMETAFILE made = ::CloseMetaFile(metafile);
  if (made == nullptr) return kNoMemory;
  const UINT size = ::GetMetaFileBitsEx(made, 0, nullptr);
  HGLOBAL bits = size > 0 ? ::GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
  if (bits == nullptr) {
    ::DeleteMetaFile(made);
    return kNoMemory;
  }
  ::GetMetaFileBitsEx(made, size, ::GlobalLock(bits));
  ::GlobalUnlock(bits);
  ::DeleteMetaFile(made);
  result->metafileBits = bits;
  result->left = 0;
  result->top = 0;
  result->right = width - 1;
  result->bottom = height - 1;
  result->unitsPerInch = 72;
  return 0;
}

}  // extern "C"
