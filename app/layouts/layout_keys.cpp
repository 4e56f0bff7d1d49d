// Keys of the stored layouts.
#include "layout_keys.h"

#include "key_schema.h"

namespace tabulo::layout {

const uint8_t kFirstLayoutKey[3] = {2, 1, 0};

// Byte 0 holds the length, so the test reads nothing past it; an empty key (length 0) passes, null
// does not.
bool IsShortKey(const uint8_t* key) { return key != nullptr && key[0] <= 5; }

namespace {

bool Under(uint8_t branch, const uint8_t* layoutKey, core::StoreKey out) {
  // Checked before the join, so a refused layout key leaves out unwritten and the caller must test
  // the result.
  if (!IsShortKey(layoutKey)) return false;
  return core::KeyJoin3(out, core::KeyOfByte(4), core::KeyOfByte(branch), layoutKey);
}

}  // namespace

bool LayoutDataKey(const uint8_t* layoutKey, core::StoreKey out) { return Under(5, layoutKey, out); }
bool LayoutListEntryKey(const uint8_t* layoutKey, core::StoreKey out) { return Under(1, layoutKey, out); }
void LayoutOrderKey(core::StoreKey out) { core::KeyJoin2(out, core::KeyOfByte(4), core::KeyOfByte(3)); }

}  // namespace tabulo::layout
