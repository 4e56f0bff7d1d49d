// A storage slot the core holds for the length of a task, freed when it goes
// out of scope: the one way the core takes a slot for itself, so that no
// early return or error path can leave one taken. A node cursor stands on one
// node below another slot's position (made when missing, if asked) without
// disturbing that slot, or is placed by its user (the bare constructor). A
// function that opens a cursor for its caller returns the node cursor itself;
// the slot moves with it. Slots that outlive a task (a record set's cursors,
// the cursor cache, temporary lists) are kept by their owners instead.
#pragma once
#include <cstdint>

#include "key_schema.h"
#include "storage_facade.h"

namespace tabulo::core {

class NodeCursor {
 public:
  enum class Missing { kFail, kCreate };
  // A slot standing nowhere yet. Running out of slots ends the program in the
  // slot allocator, so there is always a slot to stand on.
  NodeCursor() { StoreNewCursor(&slot_); }
  NodeCursor(int16_t parent, const uint8_t* key, Missing missing = Missing::kFail) : NodeCursor() {
    open_ = StoreDescend(parent, key, slot_);
    if (!open_ && missing == Missing::kCreate) {
      made_ = StoreMakePath(parent, key, slot_);
      open_ = made_ == kEngineNoErr;
    }
  }
  NodeCursor(NodeCursor&& other) noexcept : slot_(other.slot_), open_(other.open_), made_(other.made_) {
    other.slot_ = 0;
  }
  NodeCursor& operator=(NodeCursor&& other) noexcept {
    if (this != &other) {
      Free();
      slot_ = other.slot_;
      open_ = other.open_;
      made_ = other.made_;
      other.slot_ = 0;
    }
    return *this;
  }
  NodeCursor(const NodeCursor&) = delete;
  NodeCursor& operator=(const NodeCursor&) = delete;
  ~NodeCursor() { Free(); }

  // No slot at all: what a function that opens a cursor gives when it cannot.
  static NodeCursor None() { return NodeCursor(NoSlot{}); }

  // Whether the cursor stands on the node it was opened on.
  bool open() const { return open_; }
  // Why a cursor asked to make its node is not open: the engine's error when
  // the node could not be written, kErrBadParameter when the parent stands
  // nowhere; 0 for an open cursor.
  [[nodiscard]] int16_t error() const {
    return open_ ? int16_t(kEngineNoErr) : made_ ? made_ : int16_t(kErrBadParameter);
  }
  int16_t slot() const { return slot_; }
  // The first child key and the ones after it, in key order; the last one.
  bool First(uint8_t* key) {
    StoreSeekFirst(slot_);
    return StoreNextKey(slot_, key);
  }
  bool Next(uint8_t* key) { return StoreNextKey(slot_, key); }
  bool Prev(uint8_t* key) { return StorePrevKey(slot_, key); }
  // One key forward or backward; `key` gets the key reached.
  bool Step(bool forward, uint8_t* key) { return forward ? Next(key) : Prev(key); }
  bool Last(uint8_t* key) {
    StoreKeyExists(slot_, kHighestBoundKey);
    return StorePrevKey(slot_, key);
  }
  bool SeekTo(const uint8_t* key) { return StoreKeyExists(slot_, key); }
  // Hands the slot to an owner that outlives this cursor (a record set, the
  // cursor cache), which frees it with StoreFreeCursor; the cursor is empty after.
  int16_t Keep() {
    int16_t slot = slot_;
    slot_ = 0;
    return slot;
  }

 private:
  struct NoSlot {};
  explicit NodeCursor(NoSlot) {}
  void Free() {
    if (slot_ != 0) StoreFreeCursor(slot_);
    slot_ = 0;
  }

  int16_t slot_ = 0;
  bool open_ = false;
  int16_t made_ = kEngineNoErr;  // the engine's answer to making the node
};

}  // namespace tabulo::core
