// Where a layout's pieces lie in a database file: the list entry 4/1/L, the
// order list 4/3, the data 4/5/L, and below the data the settings, the object
// array, the styles and texts areas and the parts area. A layout key L is a
// length byte and up to 5 key bytes.
#pragma once
#include <cstdint>

#include "store_key.h"

namespace tabulo::layout {

constexpr int kLayoutKeyBytes = 6;
constexpr uint8_t kNameItem = 1, kSettingsItem = 2, kStylesArea = 3, kObjectArrayItem = 4, kTextsArea = 5,
                  kPartsArea = 10, kPartRecordItem = 2;

// Whether a layout or object key is well formed: length 0 to 5.
bool IsShortKey(const uint8_t* key);
// 4/5/L, 4/1/L and 4/3 as keys from the file's top; false when L is not a short key.
bool LayoutDataKey(const uint8_t* layoutKey, core::StoreKey out);
bool LayoutListEntryKey(const uint8_t* layoutKey, core::StoreKey out);
void LayoutOrderKey(core::StoreKey out);
// The key [2][1][0] that stands for the first layout of a file.
extern const uint8_t kFirstLayoutKey[3];

}  // namespace tabulo::layout
