// Copies of the handle formats the data objects carry (see qvole_handles.h).
#include "qvole_handles.h"

#include <vector>

namespace qvole {

DWORD MediumOf(UINT format) {
  switch (format) {
    case CF_METAFILEPICT: return TYMED_MFPICT;
    case CF_ENHMETAFILE: return TYMED_ENHMF;
    case CF_BITMAP: return TYMED_GDI;
    default: return TYMED_HGLOBAL;
  }
}

// Takes over the picture's metafile in either case: on success it belongs to the block, on failure
// it is deleted here, so callers must not free it afterwards.
HGLOBAL MetafilePictureBlock(const METAFILEPICT& picture) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof picture);
  if (auto* target = block != nullptr ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr) {
    *target = picture;
    GlobalUnlock(block);
    return block;
  }
  if (block != nullptr) GlobalFree(block);
  DeleteMetaFile(picture.hMF);
  return nullptr;
}

namespace {

HGLOBAL CopyMetafilePicture(HGLOBAL source) {
  // The size is checked before the block is read as a METAFILEPICT, since a shorter one would be
  // read past its end.
  if (GlobalSize(source) < sizeof(METAFILEPICT)) return nullptr;
  const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(source));
  if (picture == nullptr) return nullptr;
  METAFILEPICT copy = *picture;
  GlobalUnlock(source);
  // Copying the structure alone would leave two blocks naming one metafile, and freeing both would
  // delete it twice. A null file name makes the copy in memory.
  copy.hMF = CopyMetaFileA(copy.hMF, nullptr);
  return copy.hMF != nullptr ? MetafilePictureBlock(copy) : nullptr;
}

HGLOBAL CopyGlobalBlock(HGLOBAL source) {
  const SIZE_T size = GlobalSize(source);
  const void* bytes = GlobalLock(source);
  if (bytes == nullptr) return nullptr;
  // GlobalSize may report more than was first asked for, so the copy can carry a few bytes beyond
  // the sender's data.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size > 0 ? size : 1);
  if (void* target = block != nullptr ? GlobalLock(block) : nullptr) {
    CopyMemory(target, bytes, size);
    GlobalUnlock(block);
  }
  GlobalUnlock(source);
  return block;
}

}  // namespace

HANDLE CopyFormatData(UINT format, HANDLE data) {
  if (data == nullptr) return nullptr;
  switch (format) {
    case CF_METAFILEPICT: return CopyMetafilePicture(static_cast<HGLOBAL>(data));
    case CF_ENHMETAFILE: return CopyEnhMetaFileA(static_cast<HENHMETAFILE>(data), nullptr);
    case CF_BITMAP:
      // Refuses a handle of another kind before CopyImage sees it.
      if (GetObjectType(data) != OBJ_BITMAP) return nullptr;
      return CopyImage(data, IMAGE_BITMAP, 0, 0, 0);
    default: return CopyGlobalBlock(static_cast<HGLOBAL>(data));
  }
}

void FreeFormatData(UINT format, HANDLE data) {
  if (data == nullptr) return;
  switch (format) {
    case CF_METAFILEPICT:
      // The metafile handle stands inside the block, so it must be deleted before the block is
      // freed.
      if (const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(data))) {
        DeleteMetaFile(picture->hMF);
        GlobalUnlock(data);
      }
      GlobalFree(data);
      return;
    case CF_ENHMETAFILE: DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data)); return;
    case CF_BITMAP: DeleteObject(data); return;
    default: GlobalFree(data); return;
  }
}

HGLOBAL MetafilePictureOfEnhanced(HENHMETAFILE enhanced) {
  ENHMETAHEADER header{};
  if (enhanced == nullptr || GetEnhMetaFileHeader(enhanced, sizeof header, &header) == 0) return nullptr;
  HDC screen = GetDC(nullptr);
  // The first call, without a buffer, gives the size needed; the second must then fill exactly
  // that many bytes to count as converted.
  const UINT size = GetWinMetaFileBits(enhanced, 0, nullptr, MM_ANISOTROPIC, screen);
  std::vector<BYTE> bits(size);
  const bool converted = size > 0 && GetWinMetaFileBits(enhanced, size, bits.data(), MM_ANISOTROPIC, screen) == size;
  ReleaseDC(nullptr, screen);
  if (!converted) return nullptr;
  // The frame rectangle is already in 0.01 mm: a left of 100 and a right of 2100 give an extent of
  // 2000. SetMetaFileBitsEx makes its own copy of the bits, so the vector may go afterwards.
  METAFILEPICT picture{MM_ANISOTROPIC, header.rclFrame.right - header.rclFrame.left,
                       header.rclFrame.bottom - header.rclFrame.top, SetMetaFileBitsEx(size, bits.data())};
  return picture.hMF != nullptr ? MetafilePictureBlock(picture) : nullptr;
}

}  // namespace qvole
