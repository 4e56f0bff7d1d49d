// A graphic import filter's picture taken over (see filter_picture.h).
#include "filter_picture.h"

#include <vector>

#include "container_pictures.h"

namespace tabulo::browse {
namespace {

constexpr int32_t kUnreadable = 7, kNoPicture = 5315;

bool SixteenBits(int32_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// The bits of the block, copied; none when it cannot be locked.
std::vector<uint8_t> BitsOf(HGLOBAL block) {
  std::vector<uint8_t> bits;
  if (const auto* locked = static_cast<const uint8_t*>(::GlobalLock(block))) {
    bits.assign(locked, locked + ::GlobalSize(block));
    ::GlobalUnlock(block);
  }
  return bits;
}

}  // namespace

int32_t TakeFilterPicture(int32_t code, graphic_filter::PictureResult* picture, FilterPicture* taken) {
  *taken = FilterPicture();
  const std::vector<uint8_t> given =
      code == 0 && picture->metafileBits != nullptr ? BitsOf(picture->metafileBits) : std::vector<uint8_t>();
  if (picture->metafileBits != nullptr) ::GlobalFree(picture->metafileBits);
  picture->metafileBits = nullptr;
  if (code != 0) return code;
  if (given.empty()) return kNoPicture;
  // The coordinates of a metafile's records are 16-bit.
  if (!SixteenBits(picture->left) || !SixteenBits(picture->top) || !SixteenBits(picture->right) ||
      !SixteenBits(picture->bottom) || picture->right < picture->left || picture->bottom < picture->top)
    return kUnreadable;
  // The origin and extent of the bounds go first, so that the picture
  // plays in its own coordinates whatever the filter set.
  const std::vector<uint8_t> placed = InsertOriginAndExtent(
      given, int16_t(picture->left), int16_t(picture->top), int16_t(picture->right), int16_t(picture->bottom));
  const uint32_t words =
      placed.size() >= 10 ? uint32_t(placed[6] | placed[7] << 8 | placed[8] << 16 | uint32_t(placed[9]) << 24) : 0;
  if (uint64_t(words) * 2 > placed.size() || words < 9) return kUnreadable;
  const int units = picture->unitsPerInch > 0 ? picture->unitsPerInch : 72;
  taken->metafile = ::SetMetaFileBitsEx(UINT(placed.size()), placed.data());
  if (taken->metafile == nullptr) return kNoPicture;
  taken->xExtent = ::MulDiv(picture->right - picture->left + 1, 2540, units);
  taken->yExtent = ::MulDiv(picture->bottom - picture->top + 1, 2540, units);
  return 0;
}

bool FilterPathFor(const std::string& path, size_t room, std::string* fitting) {
  if (path.size() < room) {
    *fitting = path;
    return true;
  }
  char shortPath[MAX_PATH] = {};
  const DWORD length = ::GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
  if (length == 0 || length >= sizeof shortPath || length >= room) return false;
  fitting->assign(shortPath, length);
  return true;
}

}  // namespace tabulo::browse
