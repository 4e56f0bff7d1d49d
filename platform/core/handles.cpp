// Relocatable memory handles and fixed blocks.
//
// A handle points at a master record whose first member is the block's
// address, so `*handle` is the block. The master record itself never moves;
// the block may move when an unlocked handle is resized. A locked handle's
// block stays where it is: growing it past its reserved room fails with
// kXMemFullErr instead of moving it. Every call records its outcome for
// XMemError, as the callers test that after the fact.
#include "core/xcore.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint8_t kLockedBit = 0x80;

struct MasterRecord {
  char* block;        // must stay first: a handle is the address of this member
  XSize size;         // bytes in use
  XSize capacity;     // bytes reserved at `block`
  uint8_t state;      // lock state byte (0x80 locked); other bits kept as given
};
static_assert(offsetof(MasterRecord, block) == 0, "a handle must point at the block address");

XErr gLastMemoryError = kXNoErr;

MasterRecord* MasterOf(XHandle h) { return reinterpret_cast<MasterRecord*>(h); }

void Remember(XErr error) { gLastMemoryError = error; }

// The master record of a handle, or null (remembering the error) for none.
MasterRecord* Checked(XHandle h) {
  Remember(h == nullptr ? kXNilHandleErr : kXNoErr);
  return h == nullptr ? nullptr : MasterOf(h);
}

// Room reserved when a block of `size` bytes is (re)allocated: growth keeps
// half as much again in reserve, so that appending piece by piece stays
// linear and a locked block can often grow in place.
XSize RoomFor(XSize size, XSize oldCapacity) {
  int64_t room = size;
  if (size > oldCapacity && oldCapacity > 0) room = static_cast<int64_t>(size) + size / 2;
  room = (room + 15) & ~int64_t{15};
  return room > INT32_MAX ? size : static_cast<XSize>(room);
}

// Gives the handle a new block of `size` bytes, copying what fits.
bool MoveToNewBlock(MasterRecord* master, XSize size) {
  XSize room = RoomFor(size, master->capacity);
  char* block = static_cast<char*>(std::malloc(room > 0 ? static_cast<size_t>(room) : 1));
  if (block == nullptr) return false;
  XSize kept = master->size < size ? master->size : size;
  if (kept > 0) std::memcpy(block, master->block, static_cast<size_t>(kept));
  std::free(master->block);
  master->block = block;
  master->size = size;
  master->capacity = room;
  return true;
}

}  // namespace

XErr XMemError() { return gLastMemoryError; }

XHandle _XNewHandle(XSize size) {
  auto* master = size < 0 ? nullptr : new (std::nothrow) MasterRecord{nullptr, 0, 0, 0};
  if (master == nullptr || !MoveToNewBlock(master, size)) {
    delete master;
    Remember(kXMemFullErr);
    return nullptr;
  }
  Remember(kXNoErr);
  return &master->block;
}

XHandle _XNewHandleClear(XSize size) {
  XHandle h = _XNewHandle(size);
  if (h != nullptr && size > 0) std::memset(*h, 0, static_cast<size_t>(size));
  return h;
}

void XDisposeHandle(XHandle h) {
  MasterRecord* master = Checked(h);
  if (master == nullptr) return;
  std::free(master->block);
  delete master;
}

XSize XGetHandleSize(XHandle h) {
  MasterRecord* master = Checked(h);
  return master != nullptr ? master->size : 0;
}

int _XSetHandleSize(XHandle h, XSize size) {
  MasterRecord* master = Checked(h);
  if (master == nullptr) return 0;
  bool locked = (master->state & kLockedBit) != 0;
  bool fitsInPlace = size >= 0 && size <= master->capacity;
  if (fitsInPlace) {
    master->size = size;
  } else if (size < 0 || locked || !MoveToNewBlock(master, size)) {
    Remember(kXMemFullErr);  // the old block and size stay
    return 0;
  }
  return 1;
}

void XHLock(XHandle h) {
  if (MasterRecord* master = Checked(h)) master->state |= kLockedBit;
}

void XHUnlock(XHandle h) {
  if (MasterRecord* master = Checked(h)) master->state &= static_cast<uint8_t>(~kLockedBit);
}

uint8_t XHGetState(XHandle h) {
  MasterRecord* master = Checked(h);
  return master != nullptr ? master->state : 0;
}

void XHSetState(XHandle h, uint8_t state) {
  if (MasterRecord* master = Checked(h)) master->state = state;
}

void XMoveHHi(XHandle h) {
  // Blocks live in the general heap, which does not fragment the way a
  // compacting heap does; there is nothing to move out of the way.
  Checked(h);
}

// Fixed blocks never move; a size of 0 gives a valid, distinct block.
XPtr _XNewPtr(XSize size) {
  XPtr p = size < 0 ? nullptr : static_cast<XPtr>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
  Remember(p == nullptr ? kXMemFullErr : kXNoErr);
  return p;
}

XPtr _XNewPtrClear(XSize size) {
  XPtr p = _XNewPtr(size);
  if (p != nullptr && size > 0) std::memset(p, 0, static_cast<size_t>(size));
  return p;
}

void XDisposePtr(XPtr p) {
  std::free(p);
  Remember(kXNoErr);
}
