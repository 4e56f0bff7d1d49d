// The periodic work of the main frame's 500 ms timer: the background
// service, repainting, the round robin of the document windows' deferred
// work (a guest's notices of other users' changes among it), script steps
// for up to a second, idle time for the active field and
// the storage engine, a timed script pause, a pending quit and the end of
// kiosk mode.
//
// A tick does its main work only when the timer message is not nested in
// the handling of another message (depth 1), and the round robin gives way
// as soon as input is queued. Everything the tick touches outside this file
// goes through TickHost, so a test can record the sequence of a tick.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::shell {

constexpr uint32_t kScriptStepTicks = 60;
constexpr int kMinimumStackForService = 4096;
constexpr uint16_t kExitCommand = 0xE141;

enum RepaintRequest : uint8_t {
  kRepaintFontsChanged = 0x01,
  kRepaintFormatsChanged = 0x02,
};

class TickHost {
 public:
  virtual ~TickHost() = default;
  virtual uint32_t TickCount() = 0;
  virtual uint32_t Seconds() = 0;
  virtual int StackSpaceLeft() = 0;
  virtual void PollNetwork() = 0;  // the background service, level 0
  virtual void ClearOneTickFlag() = 0;
  virtual int MessageNestingDepth() = 0;
  virtual bool InputQueued() = 0;  // a key or mouse message waits
  virtual void GeneratePaintMessages() = 0;
  // Repaint requests.
  virtual void RebuildLocaleFormats() = 0;
  virtual void DropDocumentFonts(DocRecord& record) = 0;
  virtual void EraseAndInvalidate(DocRecord& record) = 0;
  // The round robin.
  virtual void IdlePlugIns() = 0;
  virtual bool IsFrontWindow(const DocRecord& record) = 0;
  virtual void SetSummariesAllowed() = 0;
  // Deferred work of one slot.
  virtual void ProcessBackgroundRecords(DocRecord& record) = 0;
  virtual bool BackgroundRecordsEmpty(DocRecord& record) = 0;
  virtual bool ProcessCatalogWork(DocRecord& record) = 0;  // true when done
  virtual void PropagateScriptChanges(DocRecord& record) = 0;
  virtual bool FieldActive() = 0;
  virtual void ReloadLayout(DocRecord& record) = 0;
  // Other users' record changes the host told a guest's document of.
  virtual void ApplyChangeNotices(DocRecord& record) = 0;
  virtual void RefreshTextRuler(DocRecord& record) = 0;
  virtual void RedrawCurrentRecord(DocRecord& record) = 0;
  virtual void CloseDocWindowChecked(DocRecord& record) = 0;
  // Scripts.
  virtual bool ScriptRunning() = 0;
  virtual bool ScriptPaused() = 0;
  virtual uint32_t ScriptWaitFlags() = 0;
  virtual bool ScriptHasNextStep() = 0;
  virtual void PerformScriptStep() = 0;
  virtual uint32_t ScriptPauseStart() = 0;   // seconds, 0: no time limit
  virtual uint32_t ScriptPauseLength() = 0;  // seconds
  virtual void ResumeScript() = 0;
  // Idle work with no script.
  virtual int BusyCount() = 0;
  virtual void ApplyDeferredUpdates() = 0;
  virtual void IdleActiveField() = 0;
  virtual void IdleStorageEngine() = 0;
  virtual void DoMenuCommand(uint16_t command) = 0;
  virtual void BlinkTabOrderCaret() = 0;
  // Kiosk mode.
  virtual bool KioskMode() = 0;
  virtual bool AnySlotWindowVisible() = 0;
  virtual void RestoreFromKiosk() = 0;
};

class PeriodicWork {
 public:
  PeriodicWork(WindowTable* table, TickHost* host) : fTable(table), fHost(host) {}

  void Tick();
  void ServeWindowSlots();
  void ServeSlot(DocRecord& record, bool front);

  void RequestRepaint(uint8_t request) { fRepaintRequests |= request; }
  void ClearRepaintRequests() { fRepaintRequests &= uint8_t(~(kRepaintFontsChanged | kRepaintFormatsChanged)); }
  void RunRepaintRequests();
  uint8_t RepaintRequests() const { return fRepaintRequests; }
  int LastServedSlot() const { return fLastServed; }

  bool quitPending = false;
  bool allClosedForQuit = false;

 private:
  void RunScriptSteps();
  void IdleWithoutScript();

  WindowTable* fTable;
  TickHost* fHost;
  uint8_t fRepaintRequests = 0;
  int fLastServed = kWindowSlotCount - 1;  // slot 0 is served first
};

}  // namespace tabulo::shell
