// What the cursor stack and the periodic work reach of Windows: the tick
// count, cursors of the system and of the resource library, the message
// queue and the document windows.
// Made in program/windows_hosts.cpp; declared here, below the features'
// views, which reach it without including the program.
#pragma once
#include <windows.h>

#include "cursor_stack.h"
#include "deferred_window_updates.h"
#include "periodic_work.h"

namespace tabulo::app {

// What the cursor stack asks of Windows. Two questions are answered in place by one call each; the
// others need state of the program and are only declared here.
class WindowsCursorHost : public shell::CursorHost {
 public:
  uint32_t TickCount() override;
  void SetCursorId(uint16_t id) override;
  bool HasLibraryCursor(uint16_t id) override;
  bool MousePresent() override { return ::GetSystemMetrics(SM_MOUSEPRESENT) != 0; }
  // The result is Windows' display counter, not a yes or no: each show adds one, each hide takes
  // one, and the cursor is visible while it is 0 or more. Two hides from 0 give -2, and one show
  // then leaves it hidden at -1, so hides and shows must be paired.
  int ShowCursor(bool show) override { return ::ShowCursor(show); }
  bool AppActive() override;
  bool CursorChangesSuppressed() override;
};

// The periodic work's calls into the program. Those with a body here do nothing or give a fixed
// answer, whatever the record passed; a caller can't tell such an answer from a measured one.
class WindowsTickHost : public shell::TickHost {
 public:
  uint32_t TickCount() override;
  uint32_t Seconds() override;
  int StackSpaceLeft() override;
  void PollNetwork() override;
  void ClearOneTickFlag() override;
  int MessageNestingDepth() override;
  bool InputQueued() override;
  // Windows itself produces WM_PAINT for a window with an update region once its queue holds
  // nothing else.
  void GeneratePaintMessages() override {}
  void RebuildLocaleFormats() override;
  void DropDocumentFonts(shell::DocRecord& record) override;
  void EraseAndInvalidate(shell::DocRecord& record) override;
  void IdlePlugIns() override;
  bool IsFrontWindow(const shell::DocRecord& record) override;
  void SetSummariesAllowed() override {}
  void ProcessBackgroundRecords(shell::DocRecord& record) override {}
  // Goes with the empty ProcessBackgroundRecords: answering false would report records that no
  // call here ever works off.
  bool BackgroundRecordsEmpty(shell::DocRecord& record) override { return true; }
  bool ProcessCatalogWork(shell::DocRecord& record) override { return true; }
  void PropagateScriptChanges(shell::DocRecord& record) override {}
  bool FieldActive() override { return false; }
  void ReloadLayout(shell::DocRecord& record) override;
  void ApplyChangeNotices(shell::DocRecord& record) override;
  void RefreshTextRuler(shell::DocRecord& record) override;
  void RedrawCurrentRecord(shell::DocRecord& record) override;
  void CloseDocWindowChecked(shell::DocRecord& record) override;
  bool ScriptRunning() override;
  bool ScriptPaused() override;
  // No bit is set, so a test for any wait flag fails.
  uint32_t ScriptWaitFlags() override { return 0; }
  bool ScriptHasNextStep() override;
  void PerformScriptStep() override;
  uint32_t ScriptPauseStart() override;
  uint32_t ScriptPauseLength() override;
  void ResumeScript() override;
  int BusyCount() override { return 0; }
  void ApplyDeferredUpdates() override { RestoreWindowUpdates(nullptr); }
  void IdleActiveField() override;
  void IdleStorageEngine() override;
  void DoMenuCommand(uint16_t command) override;
  void BlinkTabOrderCaret() override {}
  bool KioskMode() override;
  bool AnySlotWindowVisible() override;
  void RestoreFromKiosk() override;
};

}  // namespace tabulo::app
