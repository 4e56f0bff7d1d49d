// A storage slot of its own standing on one node below another slot's
// position, freed when it goes out of scope. The catalog and the record
// operations walk and edit nodes this way without disturbing the document's
// slots.
#pragma once
#include <cstdint>

#include "storage_facade.h"

namespace tabulo::core {

class NodeCursor {
 public:
  enum class Missing { kFail, kCreate };
  // Running out of slots ends the program in the slot allocator, so the
  // constructor always has a slot to stand on.
  NodeCursor(int16_t parent, const uint8_t* key, Missing missing = Missing::kFail) {
    int16_t slot = cursor_.GetSlot();
    open_ = missing == Missing::kCreate ? StoreDescendOrMake(parent, key, slot) : StoreDescend(parent, key, slot);
  }
  NodeCursor(const NodeCursor&) = delete;
  NodeCursor& operator=(const NodeCursor&) = delete;

  bool open() const { return open_; }
  int16_t slot() const { return cursor_.GetSlot(); }
  // The first child key and the ones after it, in key order.
  bool First(uint8_t* key) {
    StoreSeekFirst(slot());
    return StoreNextKey(slot(), key);
  }
  bool Next(uint8_t* key) { return StoreNextKey(slot(), key); }

 private:
  CStoreCursor cursor_;  // owns its slot
  bool open_ = false;
};

}  // namespace tabulo::core
