// Process-wide ("per task") and per-thread data slots, and critical sections
// that the same thread may enter again. Per-thread slot 0 holds the thread's
// current error list; the ODBC layers number their other slots themselves.
#pragma once
#include <atomic>
#include <mutex>
#include <thread>

constexpr int kQeDataSlots = 16;

void* mdsGetPerTaskData(int slot);
void mdsSetPerTaskData(int slot, void* value);
void* mdsGetPerThreadData(int slot);
void mdsSetPerThreadData(int slot, void* value);

// A re-entrant lock. A section made static can be switched off for the whole
// process by qeDisableStaticCriticalSections; it then neither locks nor waits,
// though a thread still inside it when that happens leaves it normally.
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
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // entries of the owning thread; read and written only by it
  bool isStatic_;
};

void qeDisableStaticCriticalSections();
bool qeStaticCriticalSectionsDisabled();
