// Process-wide ("per task") and per-thread data slots, and critical sections
// that the same thread may enter again. Per-thread slot 0 holds the thread's
// current error list; the ODBC layers number their other slots themselves.
#pragma once
#include <atomic>
#include <mutex>

constexpr int kQeDataSlots = 16;

void* mdsGetPerTaskData(int slot);
void mdsSetPerTaskData(int slot, void* value);
void* mdsGetPerThreadData(int slot);
void mdsSetPerThreadData(int slot, void* value);

// A re-entrant lock. A section made static can be switched off for the whole
// process by qeDisableStaticCriticalSections; it then neither locks nor waits.
class QeCriticalSection {
 public:
  explicit QeCriticalSection(bool isStatic = false) : isStatic_(isStatic) {}
  QeCriticalSection(const QeCriticalSection&) = delete;
  QeCriticalSection& operator=(const QeCriticalSection&) = delete;

  void enter();
  void leave();
  bool tryEnter();  // true when the lock is now held by this thread

 private:
  bool switchedOff() const;

  std::recursive_mutex mutex_;
  bool isStatic_;
};

void qeDisableStaticCriticalSections();
bool qeStaticCriticalSectionsDisabled();
