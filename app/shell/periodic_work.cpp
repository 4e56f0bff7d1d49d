// One tick of the main frame's timer and the deferred work of one window.
#include "periodic_work.h"

namespace tabulo::shell {

// The network is polled before the nesting test, so a nested tick still serves it while the rest
// waits for depth 1. Whether a script runs is asked again at each stage, because the work in
// between may have started or ended one.
void PeriodicWork::Tick() {
  if (fHost->StackSpaceLeft() > kMinimumStackForService) fHost->PollNetwork();
  fHost->ClearOneTickFlag();
  if (fHost->MessageNestingDepth() != 1) return;
  if (!fHost->ScriptRunning()) fHost->GeneratePaintMessages();
  RunRepaintRequests();
  ServeWindowSlots();
  if (fHost->ScriptRunning()) RunScriptSteps();
  else IdleWithoutScript();
  if (!fHost->ScriptRunning() && fHost->KioskMode() && !fHost->AnySlotWindowVisible()) fHost->RestoreFromKiosk();
}

void PeriodicWork::RunRepaintRequests() {
  if (!(fRepaintRequests & (kRepaintFontsChanged | kRepaintFormatsChanged))) return;
  if (fRepaintRequests & kRepaintFormatsChanged) fHost->RebuildLocaleFormats();
  // Formats are rebuilt before this loop so the repaint uses the new ones. One pass serves both
  // requests, so a window is invalidated once even when both bits are set.
  for (int slot = 0; slot < kWindowSlotCount; ++slot) {
    if (fTable->WindowKindOf(slot) != kDocumentWindowKind) continue;
    DocRecord& record = fTable->Slot(slot);
    if (fRepaintRequests & kRepaintFontsChanged) fHost->DropDocumentFonts(record);
    fHost->EraseAndInvalidate(record);
  }
  ClearRepaintRequests();
}

void PeriodicWork::ServeWindowSlots() {
  fHost->IdlePlugIns();
  int start = fLastServed;
  int slot = start;
  // The scan begins after the slot served last and tries that slot itself at the end: with
  // fLastServed at 3 it goes from 4 round to 3.
  do {
    slot = (slot + 1) % kWindowSlotCount;
    if (!fTable->InUse(slot)) continue;
    DocRecord& record = fTable->Slot(slot);
    ServeSlot(record, fHost->IsFrontWindow(record));
    // Stored before the early exit below, so the next tick goes on with the following slot and no
    // window starves the others.
    fLastServed = slot;
    fHost->PollNetwork();
    // A script started by the slot's work ends the round, and Tick then runs its steps in the same
    // tick.
    if (fHost->ScriptRunning() || fHost->InputQueued()) break;
  } while (slot != start);
  fHost->SetSummariesAllowed();
}

void PeriodicWork::ServeSlot(DocRecord& record, bool front) {
  bool script = fHost->ScriptRunning();
  if (record.deferredWork & kWorkBackgroundRecords) {
    fHost->ProcessBackgroundRecords(record);
    // The bit stays set until no records are left, so the remainder is taken up on the slot's next
    // turn.
    if (fHost->BackgroundRecordsEmpty(record)) record.deferredWork &= uint8_t(~kWorkBackgroundRecords);
  }
  if ((record.deferredWork & kWorkCatalogList) && !fHost->FieldActive()) {
    if (fHost->ProcessCatalogWork(record)) record.deferredWork &= uint8_t(~kWorkCatalogList);
  }
  if (record.deferredWork & (kWorkScriptsChanged | kWorkScriptsMenuStale)) {
    fHost->PropagateScriptChanges(record);
    record.deferredWork &= uint8_t(~kWorkScriptsMenuStale);
  }
  if (!script && (record.deferredRedraw & kRedrawReloadLayout) && !fHost->FieldActive()) {
    // The bit is cleared before the call, so a new request raised during the reload is kept for a
    // later turn.
    record.deferredRedraw &= uint8_t(~kRedrawReloadLayout);
    fHost->ReloadLayout(record);
  }
  // Other users' changes reach a guest's window here, never inside a modal
  // wait (a nested tick serves the network only) or a script's steps.
  if (!script && record.core.pendingNotices) fHost->ApplyChangeNotices(record);
  if (!script && front && (record.deferredRedraw & kRedrawTextRuler)) {
    record.deferredRedraw &= uint8_t(~kRedrawTextRuler);
    fHost->RefreshTextRuler(record);
  }
  if (record.deferredRedraw & kRedrawCurrentRecord) {
    record.deferredRedraw &= uint8_t(~kRedrawCurrentRecord);
    fHost->RedrawCurrentRecord(record);
  }
  // Closing comes last because nothing after it touches the record. A pending close waits until no
  // script runs or is paused, asked afresh here; a requested close does not wait.
  if (record.deferredWork & kWorkClosePending) {
    if (!fHost->ScriptRunning() && !fHost->ScriptPaused()) fHost->CloseDocWindowChecked(record);
  } else if (record.deferredWork & kWorkCloseRequested) {
    fHost->CloseDocWindowChecked(record);
  }
}

void PeriodicWork::RunScriptSteps() {
  uint32_t wait = fHost->ScriptWaitFlags();
  if ((wait & 0x200) && (wait & 0x1C00)) return;
  // Unsigned subtraction keeps the elapsed time right when the tick counter wraps. The limit is
  // tested only between steps, so one long step can overrun it.
  uint32_t began = fHost->TickCount();
  // The time is checked before the next step is fetched: a fetched step
  // left unrun would be passed over by the next fetch.
  while (fHost->ScriptRunning() && fHost->TickCount() - began < kScriptStepTicks && fHost->ScriptHasNextStep()) {
    fHost->PerformScriptStep();
    fHost->PollNetwork();
  }
}

void PeriodicWork::IdleWithoutScript() {
  if (fHost->BusyCount() <= 0) fHost->ApplyDeferredUpdates();
  fHost->IdleActiveField();
  fHost->IdleStorageEngine();
  uint32_t pauseStart = fHost->ScriptPauseStart();
  // A pause begun at second 100 with length 5 ends on the first tick at 105 or later. A pending
  // quit is taken up only on a tick that resumes no script.
  if (fHost->ScriptPaused() && pauseStart != 0 && fHost->Seconds() - pauseStart >= fHost->ScriptPauseLength()) {
    fHost->ResumeScript();
  } else if (quitPending) {
    fHost->DoMenuCommand(kExitCommand);
  }
  fHost->BlinkTabOrderCaret();
}

}  // namespace tabulo::shell
