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
  NodeCursor(int16_t parent, const uint8_t* key, Missing missing = Missing::kFail) {
    StoreNewCursor(&slot_);
    if (slot_ == 0) return;
    open_ = missing == Missing::kCreate ? StoreDescendOrMake(parent, key, slot_) : StoreDescend(parent, key, slot_);
  }
  ~NodeCursor() {
    if (slot_ != 0) StoreFreeCursor(slot_);
  }
  NodeCursor(const NodeCursor&) = delete;
  NodeCursor& operator=(const NodeCursor&) = delete;

  bool open() const { return open_; }
  int16_t slot() const { return slot_; }
  // The first child key and the ones after it, in key order.
  bool First(uint8_t* key) {
    StoreSeekFirst(slot_);
    return StoreNextKey(slot_, key);
  }
  bool Next(uint8_t* key) { return StoreNextKey(slot_, key); }

 private:
  int16_t slot_ = 0;
  bool open_ = false;
};

}  // namespace tabulo::core
