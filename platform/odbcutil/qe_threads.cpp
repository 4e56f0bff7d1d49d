// Data slots and critical sections. Task slots are plain process globals;
// thread slots are thread-local, so a thread never sees another's values.
#include "qe_threads.h"

namespace {

void* gTaskSlots[kQeDataSlots];
std::mutex gTaskSlotsLock;
thread_local void* tThreadSlots[kQeDataSlots];
std::atomic<bool> gStaticSectionsOff{false};

bool validSlot(int slot) { return slot >= 0 && slot < kQeDataSlots; }

}  // namespace

void* mdsGetPerTaskData(int slot) {
  if (!validSlot(slot)) return nullptr;
  std::lock_guard<std::mutex> guard(gTaskSlotsLock);
  return gTaskSlots[slot];
}

void mdsSetPerTaskData(int slot, void* value) {
  if (!validSlot(slot)) return;
  std::lock_guard<std::mutex> guard(gTaskSlotsLock);
  gTaskSlots[slot] = value;
}

void* mdsGetPerThreadData(int slot) { return validSlot(slot) ? tThreadSlots[slot] : nullptr; }

void mdsSetPerThreadData(int slot, void* value) {
  if (validSlot(slot)) tThreadSlots[slot] = value;
}

bool QeCriticalSection::switchedOff() const { return isStatic_ && gStaticSectionsOff.load(); }

void QeCriticalSection::enter() {
  if (switchedOff()) return;
  mutex_.lock();
  owner_.store(std::this_thread::get_id());
  ++depth_;
}

void QeCriticalSection::leave() {
  // Only the owner leaves, so a section switched off while held is still released.
  if (owner_.load() != std::this_thread::get_id() || depth_ == 0) return;
  if (--depth_ == 0) owner_.store(std::thread::id());
  mutex_.unlock();
}

bool QeCriticalSection::tryEnter() {
  if (switchedOff()) return true;
  if (!mutex_.try_lock()) return false;
  owner_.store(std::this_thread::get_id());
  ++depth_;
  return true;
}

void qeDisableStaticCriticalSections() { gStaticSectionsOff.store(true); }

bool qeStaticCriticalSectionsDisabled() { return gStaticSectionsOff.load(); }
