// Progress, busy states and the user-abort poll of long operations.
//
// An operation begins a busy state (busy cursor, busy count raised) and,
// when it can tell how far it is, gets a progress record. It polls
// `CheckUserAbort` in its loop: the poll acts at most every 13 ticks, opens
// the progress window only after 240 ticks (short operations never flash a
// window), redraws the number at most every 45 ticks (reaching the end is
// always drawn), hands out time to the network and the cursor, and tells the
// operation whether the user cancelled (Escape or the window's cancel button,
// only when the operation is cancellable).
//
// The values -1 and -2 in place of a record stand for a busy state without
// one (-1 cancellable, -2 not). A record that could not be allocated is a
// null pointer: it is never read, and disposing of it still ends the busy
// state. The window side is `ProgressHost`'s (the native dialog manager in
// the program, a recorder in the tests).
#pragma once
#include <cstdint>
#include <new>
#include <string>

#include "cursor_stack.h"

struct ProgressProcs;

namespace tabulo::shell {

struct ProgressRecord {
  int16_t dialogId = 0;
  uint8_t cancellable = 0;
  uint8_t cancelled = 0;
  void* window = nullptr;
  void* savedPort = nullptr;
  void* numberItem = nullptr;
  int16_t barItem = 0;
  int16_t cancelItem = 0;
  int32_t minimum = 0, maximum = 0, value = 0;
  uint32_t lastUpdate = 0;
  int16_t queuedItem = -1, queuedList = 0, queuedIndex = 0;
  unsigned char lines[4][64] = {};  // ^0..^3, length-prefixed
  // The number last shown in the number item (none yet when not drawn).
  bool numberDrawn = false;
  int32_t drawnNumber = 0;
};

ProgressRecord* const kBusyCancellable = reinterpret_cast<ProgressRecord*>(intptr_t(-1));
ProgressRecord* const kBusyNotCancellable = reinterpret_cast<ProgressRecord*>(intptr_t(-2));
inline bool IsRealProgress(const ProgressRecord* record) {
  return record != nullptr && record != kBusyCancellable && record != kBusyNotCancellable;
}

constexpr uint32_t kPollTicks = 13, kWindowDelayTicks = 240, kRedrawTicks = 45;

// The program's side: the clock, cursors, keys, the progress window and the
// time slices handed out while polling.
class ProgressHost {
 public:
  virtual ~ProgressHost() = default;
  virtual uint32_t Ticks() = 0;
  virtual void PushCursor(int kind) = 0;
  virtual void PopCursor() = 0;
  virtual void SetCursor(int kind) = 0;
  virtual bool UserPressedEscape() = 0;
  virtual bool ScriptDisallowsAbort() = 0;
  // The native dialog manager's current parameter texts ^0..^3.
  virtual std::string CurrentParamText(int slot) = 0;
  virtual ProgressRecord* AllocateRecord() { return new (std::nothrow) ProgressRecord(); }
  virtual void FreeRecord(ProgressRecord* record) { delete record; }
  // Opens the record's dialog hidden, gives it the record's lines, finds its
  // bar, cancel and number items and fills them into the record (hiding the
  // cancel button when the script disallows abort); false when it cannot.
  virtual bool OpenWindow(ProgressRecord& record) = 0;
  virtual void ShowWindow(ProgressRecord& record) = 0;
  virtual void CloseWindow(ProgressRecord& record) = 0;  // and restores the saved port
  virtual void SetBar(ProgressRecord& record, int32_t value) = 0;
  virtual void SetBarRange(ProgressRecord& record) = 0;
  virtual void SetNumberText(ProgressRecord& record, const std::string& text) = 0;
  virtual void SetItemText(ProgressRecord& record, int16_t item, int16_t list, int16_t index) = 0;
  virtual void SetWindowLines(ProgressRecord& record, const std::string lines[4]) = 0;
  // One step of the dialog's loop over the queued messages; true when the
  // cancel button was hit.
  virtual bool PollWindow(ProgressRecord& record) = 0;
  virtual void PassTransportMessages() = 0;
  virtual void EngineIdle() = 0;
  virtual void PollNetwork() = 0;
  virtual void CursorTick() = 0;
};

class Progress {
 public:
  explicit Progress(ProgressHost& host) : fHost(host) {}

  void BeginBusy(ProgressRecord** out, bool cancellable);
  void NewProgress(ProgressRecord** out, bool cancellable, int16_t dialogId, int32_t minimum, int32_t maximum);
  void* GetProgressWindow(ProgressRecord* record);
  void DisposeProgress(ProgressRecord** record);
  bool CheckUserAbort(ProgressRecord* record, int32_t value);
  void SetProgressRange(ProgressRecord* record, int32_t minimum, int32_t maximum);
  void SetProgressText(ProgressRecord* record, int16_t item, int16_t list, int16_t index);
  void SetProgressLines(ProgressRecord* record, const std::string& t0, const std::string& t1, const std::string& t2,
                        const std::string& t3);

  int busyCount() const { return fBusyCount; }

 private:
  bool OpenWindow(ProgressRecord& record);
  void DrawValue(ProgressRecord& record, int32_t value);

  ProgressHost& fHost;
  int fBusyCount = 0;
  uint32_t fLastPoll = 0;
};

// Cuts a text to 63 characters with an ellipsis into a line of the record.
void SetProgressLine(unsigned char line[64], const std::string& text);

// The eight entry points handed to the storage engine, working on the one
// progress object installed for the program (none: busy states only count).
void InstallEngineProgress(Progress* progress);
void FillProgressOps(ProgressProcs& ops);

}  // namespace tabulo::shell
