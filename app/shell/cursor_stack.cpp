// The cursor-state stack, its delayed busy cursors and animated frames.
#include "cursor_stack.h"

namespace tabulo::shell {
namespace {

// Keeps a stack of cursor kinds whose top level decides what is on screen. A push or pop that
// changes the level ends in SetCursorKind, which either shows the cursor through ShowCursorFrame
// or leaves a due tick for CursorTick. CursorTick has to be called regularly, or delayed cursors
// do not appear and animated ones stand still. Init comes first, as it fills the table the ids are
// looked up in.
bool IsBusyKind(uint8_t kind) { return kind >= 3 && kind <= 7; }

}  // namespace

CursorStack::CursorStack(CursorHost* host) : fHost(host) {}

void CursorStack::Init() {
  static const uint16_t kSystemIds[5] = {0x7F00, 0x7F01, 0x7F03, 2300, 0x7F02};
  for (int kind = 0; kind < kCursorKindCount; ++kind) {
    uint16_t id = kind < 5 ? kSystemIds[kind] : uint16_t(2000 + 100 * kind);
    uint16_t frames = 1;
    if (id < kFirstSystemCursorId) {
      // Frames are consecutive ids: with 2300 to 2303 present and 2304 absent the count is 4.
      frames = 0;
      while (fHost->HasLibraryCursor(uint16_t(id + frames))) ++frames;
    }
    fTable[kind] = {id, frames};
  }
  fTop = 1;
  fRefusedPushes = 0;
  fLevels[0] = {kArrowCursor, 0};
  SetCursorKindAndRefresh(kWaitCursor);
}

uint8_t CursorStack::ScriptSubstitute(uint8_t kind) {
  if (kind == 5 || kind == 7 || !fHost->ScriptRunning()) return kind;
  if (fHost->ModalDialogOrAlertOpen()) return kArrowCursor;
  return fHost->ScriptDisallowsAbort() ? kWaitCursor : kBusyCursor;
}

void CursorStack::PushCursor(uint8_t kind) {
  bool scriptRunning = fHost->ScriptRunning();
  kind = ScriptSubstitute(kind);
  // Outside a script, a wait phase inside a busy one stays busy; the kind then equals the top's,
  // so SetCursorKind ignores the new delay.
  if (!scriptRunning && kind == kWaitCursor && TopKind() == kBusyCursor) kind = kBusyCursor;
  uint32_t delay = (kind == 3 || kind == 4 || kind == 5) ? kBusyCursorDelay : 0;
  PushCursorState(kind, delay);
}

void CursorStack::PushCursorState(uint8_t kind, uint32_t delay) {
  if (fTop >= kCursorStackDepth) {
    ++fRefusedPushes;
    return;
  }
  // The copy lets SetCursorKind compare with the current cursor, so pushing the same kind keeps
  // its due tick and frame.
  fLevels[fTop] = fLevels[fTop - 1];
  ++fTop;
  SetCursorKind(kind, delay);
}

void CursorStack::PopCursor() {
  if (fRefusedPushes > 0) {
    --fRefusedPushes;
    return;
  }
  if (fTop <= 1) return;
  Level below = fLevels[fTop - 2];
  // The popped state moves down first, so an equal kind below goes on without restarting its
  // animation.
  fLevels[fTop - 2] = fLevels[fTop - 1];
  --fTop;
  uint32_t delay = 0;
  if (below.dueTick != 0) {
    // The signed difference survives a wrap of the tick counter: due at 145, a pop at 120 leaves
    // 25 and a pop at 150 leaves 0.
    int32_t remaining = int32_t(below.dueTick - fHost->TickCount());
    delay = remaining > 0 ? uint32_t(remaining) : 0;
  }
  SetCursorKind(below.kind, delay);
}

void CursorStack::SetCursorKind(uint8_t kind, uint32_t delay) {
  Level& top = fLevels[fTop - 1];
  if (top.kind == kind) {
    ShowCursorFrame(fCurrentFrame);
    return;
  }
  uint32_t now = fHost->TickCount();
  fLastFrameChange = now;
  fCurrentFrame = 1;
  top.kind = kind;
  if (delay > 0) {
    top.dueTick = now + delay;
  } else {
    top.dueTick = 0;
    ShowCursorFrame(1);
  }
}

void CursorStack::SetCursorKindAndRefresh(uint8_t kind) { SetCursorKind(ScriptSubstitute(kind), 0); }

void CursorStack::ShowCursorFrame(uint16_t frame) {
  if (fHost->CursorChangesSuppressed()) return;
  uint8_t kind = TopKind();
  uint16_t id = fTable[kind].id;
  fHost->SetCursorId(id >= kFirstSystemCursorId ? id : uint16_t(id + frame - 1));
  if (fHost->MousePresent()) return;
  if (IsBusyKind(kind)) {
    if (!fPointerForcedVisible) {
      fPointerForcedVisible = true;
      if (fHost->AppActive())
        while (fHost->ShowCursor(true) < 0) {
        }
    }
  } else if (fPointerForcedVisible) {
    fPointerForcedVisible = false;
    if (fHost->AppActive()) {
      // Ends at a display count of exactly -1; a host that reports no mouse must return real
      // counts, as nothing else stops these loops.
      int count = fHost->ShowCursor(false);
      while (count < -1) count = fHost->ShowCursor(true);
      while (count > -1) count = fHost->ShowCursor(false);
    }
  }
}

void CursorStack::CursorTick() {
  Level& top = fLevels[fTop - 1];
  uint32_t now = fHost->TickCount();
  if (top.dueTick != 0) {
    if (now > top.dueTick) {
      ShowCursorFrame(fCurrentFrame);
      top.dueTick = 0;
    }
    return;
  }
  uint16_t frames = fTable[top.kind].frames;
  // Four frames give 30 / 4 = 7, so the frame changes once 8 ticks have passed.
  if (frames >= 2 && now > fLastFrameChange + 30 / frames) {
    fCurrentFrame = fCurrentFrame >= frames ? 1 : uint16_t(fCurrentFrame + 1);
    ShowCursorFrame(fCurrentFrame);
    fLastFrameChange = now;
  }
}

}  // namespace tabulo::shell
