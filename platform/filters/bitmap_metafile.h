// Handing a bitmap back as a filter's picture: a metafile that stretches the
// device-independent bitmap over its bounds, one unit a pixel at 72 units
// per inch. Shared by the filters that read raster files.
#pragma once
#include <windows.h>

#include "graphic_filter.h"

namespace graphic_filter {

constexpr int kNoMemory = 5311;

// 0, or kNoMemory when the metafile cannot be made. The bitmap's size is
// taken from its header; `bits` must hold all of its rows, and the header
// must state their size (a metafile records as many bytes as it says).
inline int HandBackBitmap(const BITMAPINFO* info, const void* bits, PictureResult* result) {
  const LONG width = info->bmiHeader.biWidth;
  const LONG height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  HDC metafile = ::CreateMetaFileA(nullptr);
  if (metafile == nullptr) return kNoMemory;
  ::SetWindowOrgEx(metafile, 0, 0, nullptr);
  ::SetWindowExtEx(metafile, width, height, nullptr);
  ::StretchDIBits(metafile, 0, 0, width, height, 0, 0, width, height, bits, info, DIB_RGB_COLORS, SRCCOPY);
  HMETAFILE made = ::CloseMetaFile(metafile);
  if (made == nullptr) return kNoMemory;
  const UINT size = ::GetMetaFileBitsEx(made, 0, nullptr);
  HGLOBAL copy = size > 0 ? ::GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
  if (copy == nullptr) {
    ::DeleteMetaFile(made);
    return kNoMemory;
  }
  ::GetMetaFileBitsEx(made, size, ::GlobalLock(copy));
  ::GlobalUnlock(copy);
  ::DeleteMetaFile(made);
  result->metafileBits = copy;
  result->left = 0;
  result->top = 0;
  result->right = width - 1;
  result->bottom = height - 1;
  result->unitsPerInch = 72;
  return 0;
}

}  // namespace graphic_filter
