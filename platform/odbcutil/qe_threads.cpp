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
  if (!switchedOff()) mutex_.lock();
}

void QeCriticalSection::leave() {
  if (!switchedOff()) mutex_.unlock();
}

bool QeCriticalSection::tryEnter() { return switchedOff() || mutex_.try_lock(); }

void qeDisableStaticCriticalSections() { gStaticSectionsOff.store(true); }

bool qeStaticCriticalSectionsDisabled() { return gStaticSectionsOff.load(); }
