// QVWMF32.FLT: the graphic import filter of Windows metafile files (".wmf"),
// also the reader of the metafile previews of EPS files. A placeable
// metafile (a 22-byte header with the key 9AC6CDD7, its bounds and units per
// inch) gives its bounds; a plain one takes them from its first window
// origin and extent records, at 72 units per inch. The bits are handed back
// as they stand, after their word count and record sizes are checked
// against the file.
#include <windows.h>

#include <cstring>
#include <vector>

#include "filter_files.h"
#include "graphic_filter.h"

namespace {

using graphic_filter::FileDescription;
using graphic_filter::PictureResult;

constexpr int kCannotRead = 1;
constexpr int kNotAMetafile = 3;
constexpr int kNoMemory = 5311;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableHeader = 22, kMetafileHeader = 18;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }

struct Bounds {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint16_t unitsPerInch = 72;
  bool found = false;
};

// Walks the records after the header: each states its size in words, at
// least 3, within the bits; the last is the end record (size 3, function 0).
// The first window origin (0x020B: y, x) and extent (0x020C: height, width)
// give the bounds of a plain metafile.
bool WalkRecords(const uint8_t* bits, size_t size, Bounds* plain) {
  bool origin = false, extent = false;
  int32_t x = 0, y = 0, width = 0, height = 0;
  size_t at = kMetafileHeader;
  while (at + 6 <= size) {
    const uint32_t words = Le32(bits + at);
    const uint16_t function = Le16(bits + at + 4);
    if (words < 3 || uint64_t(words) * 2 > size - at) return false;
    if (function == 0) {
      if (!origin) x = y = 0;
      if (extent && width > 0 && height > 0)
        *plain = Bounds{x, y, x + width - 1, y + height - 1, 72, true};
      return true;
    }
    if (words >= 5 && function == 0x020B && !origin) {
      y = int16_t(Le16(bits + at + 6));
      x = int16_t(Le16(bits + at + 8));
      origin = true;
    } else if (words >= 5 && function == 0x020C && !extent) {
      height = int16_t(Le16(bits + at + 6));
      width = int16_t(Le16(bits + at + 8));
      extent = true;
    }
    at += size_t(words) * 2;
  }
  return false;  // no end record
}

}  // namespace

extern "C" {

__declspec(dllexport) int __cdecl FilterImport(HDC, FileDescription* description, PictureResult* result, HGLOBAL) {
  if (description == nullptr || result == nullptr) return kCannotRead;
  std::vector<uint8_t> file;
  if (!graphic_filter::ReadDescribedFile(*description, &file)) return kCannotRead;
  Bounds bounds;
  size_t start = 0;
  if (file.size() >= kPlaceableHeader && Le32(file.data()) == kPlaceableKey) {
    const uint8_t* h = file.data();
    bounds = Bounds{int16_t(Le16(h + 6)), int16_t(Le16(h + 8)), int16_t(Le16(h + 10)) - 1,
                    int16_t(Le16(h + 12)) - 1, Le16(h + 14), true};
    start = kPlaceableHeader;
  }
  const uint8_t* bits = file.data() + start;
  const size_t size = file.size() - start;
  if (size < kMetafileHeader + 6) return kNotAMetafile;
  // The header: type 1 or 2, header size 9 words, the file's size in words.
  const uint16_t type = Le16(bits), headerWords = Le16(bits + 2);
  const uint32_t totalWords = Le32(bits + 6);
  if ((type != 1 && type != 2) || headerWords != 9 || totalWords < 12 || uint64_t(totalWords) * 2 > size)
    return kNotAMetafile;
  Bounds plain;
  if (!WalkRecords(bits, size_t(totalWords) * 2, &plain)) return kNotAMetafile;
  if (!bounds.found) bounds = plain;
  if (!bounds.found || bounds.right < bounds.left || bounds.bottom < bounds.top || bounds.unitsPerInch == 0)
    return kNotAMetafile;
  HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size_t(totalWords) * 2);
  if (copy == nullptr) return kNoMemory;
  std::memcpy(::GlobalLock(copy), bits, size_t(totalWords) * 2);
  ::GlobalUnlock(copy);
  result->metafileBits = copy;
  result->left = bounds.left;
  result->top = bounds.top;
  result->right = bounds.right;
  result->bottom = bounds.bottom;
  result->unitsPerInch = bounds.unitsPerInch;
  return 0;
}

}  // extern "C"
