// QVBMP32.FLT: the graphic import filter of Windows bitmap files (".bmp"),
// the one filter library this system installs beside the program. It reads
// an uncompressed or run-length bitmap of any depth the system draws and
// gives it as a metafile that stretches the bitmap over its bounds. Every count is checked against the file.
#include <windows.h>

#include <cstring>
#include <vector>

#include "bitmap_metafile.h"
#include "filter_files.h"
#include "graphic_filter.h"

namespace {

using graphic_filter::FileDescription;
using graphic_filter::PictureResult;

// Filter error codes (positive: the program reports a file it cannot read).
constexpr int kCannotRead = 1;
constexpr int kNotABitmap = 2;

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
  auto* info = reinterpret_cast<BITMAPINFOHEADER*>(&file[14]);
  const LONG width = info->biWidth, height = info->biHeight < 0 ? -info->biHeight : info->biHeight;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || info->biPlanes != 1) return kNotABitmap;
  // The system reads the colour masks and table after the header as the
  // header counts them (at most 256 colours; all of a depth of 8 bits or
  // fewer when none are counted): they must lie within the file.
  const uint64_t masks = info->biCompression == BI_BITFIELDS && headerSize < 52 ? 52 - headerSize : 0;
  const uint64_t colours = info->biClrUsed != 0 ? (info->biClrUsed < 256 ? info->biClrUsed : 256)
                           : info->biBitCount <= 8 ? uint64_t(1) << info->biBitCount : 0;
  if (14 + uint64_t(headerSize) + masks + colours * 4 > file.size()) return kNotABitmap;
  if (info->biCompression == BI_RGB || info->biCompression == BI_BITFIELDS) {
    const uint64_t stride = ((uint64_t(width) * info->biBitCount + 31) / 32) * 4;
    if (info->biBitCount == 0 || stride * uint64_t(height) > file.size() - bitsOffset) return kNotABitmap;
    // A size of 0 is allowed for these; the metafile needs the real one.
    if (info->biSizeImage == 0) info->biSizeImage = DWORD(stride * uint64_t(height));
  }
  // The metafile copies as many bytes of bits as the header states.
  if (info->biSizeImage == 0 || info->biSizeImage > file.size() - bitsOffset) return kNotABitmap;
  return graphic_filter::HandBackBitmap(reinterpret_cast<const BITMAPINFO*>(info), &file[bitsOffset], result);
}

}  // extern "C"
