// The cursor-state stack: every phase of work that may take a moment pushes
// a cursor kind and pops it on every path. Busy cursors are due 45 ticks
// after they are asked for, so short phases never flicker; animated cursors
// of the resource library step through their frames about every 30 ticks a
// cycle. While a script runs, a phase's cursor is replaced by the script's.
//
// The stack reaches the system only through CursorHost (clock, showing a
// cursor, the display count of a mouse-less system, the script state), so
// its behaviour can be checked on an injected clock.
#pragma once
#include <cstdint>

namespace tabulo::shell {

enum CursorKind : uint8_t {
  kArrowCursor = 0,
  kIBeamCursor = 1,
  kCrossCursor = 2,
  kBusyCursor = 3,
  kWaitCursor = 4,
  kCursorKindCount = 15,
};
constexpr uint16_t kFirstSystemCursorId = 0x7F00;
constexpr int kCursorStackDepth = 20;
constexpr uint32_t kBusyCursorDelay = 45;

class CursorHost {
 public:
  virtual ~CursorHost() = default;
  virtual uint32_t TickCount() = 0;  // 60 per second
  // Shows the cursor of that id: a system cursor (id >= 0x7F00) or frame
  // id of the resource library.
  virtual void SetCursorId(uint16_t id) = 0;
  // Whether the resource library holds a cursor of that id.
  virtual bool HasLibraryCursor(uint16_t id) = 0;
  virtual bool MousePresent() { return true; }
  // ShowCursor of the system: the new display count.
  virtual int ShowCursor(bool show) { return 0; }
  virtual bool AppActive() { return true; }
  virtual bool CursorChangesSuppressed() { return false; }
  virtual bool ScriptRunning() { return false; }
  virtual bool ScriptDisallowsAbort() { return false; }
  virtual bool ModalDialogOrAlertOpen() { return false; }
};

struct CursorTableEntry {
  uint16_t id;
  uint16_t frames;
};

class CursorStack {
 public:
  explicit CursorStack(CursorHost* host);

  // Builds the cursor table (counting the frames of the library's cursors),
  // resets the stack to level 1 with the arrow and then shows the wait
  // cursor, so that start-up runs under it.
  void Init();
  const CursorTableEntry& TableEntry(int kind) const { return fTable[kind]; }

  void PushCursor(uint8_t kind);
  void PushCursorState(uint8_t kind, uint32_t delay);
  void PopCursor();
  void SetCursorKind(uint8_t kind, uint32_t delay);
  void SetCursorKindAndRefresh(uint8_t kind);
  void ShowCursorFrame(uint16_t frame);
  void RefreshCursor() { ShowCursorFrame(fCurrentFrame); }
  void CursorTick();

  int TopLevel() const { return fTop; }
  uint8_t TopKind() const { return fLevels[fTop - 1].kind; }
  uint32_t TopDueTick() const { return fLevels[fTop - 1].dueTick; }
  uint16_t CurrentFrame() const { return fCurrentFrame; }

 private:
  struct Level {
    uint8_t kind;
    uint32_t dueTick;  // 0: nothing pending
  };
  uint8_t ScriptSubstitute(uint8_t kind);

  CursorHost* fHost;
  CursorTableEntry fTable[kCursorKindCount] = {};
  Level fLevels[kCursorStackDepth] = {};
  int fTop = 1;
  // Pushes refused at the deepest level: their pops must not remove an
  // older level.
  int fRefusedPushes = 0;
  uint16_t fCurrentFrame = 1;
  uint32_t fLastFrameChange = 0;
  bool fPointerForcedVisible = false;
};

}  // namespace tabulo::shell
