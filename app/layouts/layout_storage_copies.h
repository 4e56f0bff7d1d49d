// Whole layouts in a file: a layout's data copied below another layout's
// key, and a layout taken out of the file (its data, its list entry and its
// place in the layout order, the later places moving up one, so that the
// order stays numbered from 1 without gaps).
#pragma once
#include <cstdint>

namespace tabulo::layout {

// Whether the key names a layout of the order list whose data exists.
bool IsStoredLayout(int16_t slot, const uint8_t* layoutKey);
// Copies everything below 4/5/from to below 4/5/to (replacing what was
// there); false when either key is not a layout key or the copy failed.
[[nodiscard]] bool CopyLayoutData(int16_t slot, const uint8_t* fromKey, const uint8_t* toKey);
// Takes the layout out of the file; false (nothing changed) for a key that
// is not a stored layout.
[[nodiscard]] bool DeleteLayoutStorage(int16_t slot, const uint8_t* layoutKey);

}  // namespace tabulo::layout
