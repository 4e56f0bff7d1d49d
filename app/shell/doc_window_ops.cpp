// Mode switch, closing and the paint decision of document windows.
#include "doc_window_ops.h"

#include <cstddef>

namespace tabulo::shell {
namespace {

bool BrowseOrFind(uint8_t mode) { return mode == kBrowseMode || mode == kFindMode; }
bool BrowseOrLayout(uint8_t mode) { return mode == kBrowseMode || mode == kLayoutMode; }

}  // namespace

// The table is indexed by the numeric value of the step, so its order has to follow the
// declaration order of DocStep. A step inserted in the middle of the enum needs its name at the
// same place here, or the names after it shift by one.
const char* DocStepName(DocStep step) {
  static const char* const kNames[] = {
      "leave-mode", "enter-mode", "wait-cursor", "restore-cursor", "halt-script", "switch-layout",
      "rebuild-menu-bar", "inval-doc", "mark-text-ruler", "inval-content", "refresh-scroll-ranges",
      "redraw-record", "update-scroll-bars", "update-status-controls", "layout-controls", "scroll-into-view",
      "paint", "closing-script", "script-error", "quit-pending", "clear-quit-pending", "ask-guests",
      "plug-ins-closing", "leave-script-stack", "usage-statistics", "title-parameter", "store-sharing",
      "store-window-record", "store-view-bytes", "compact", "close-ole", "close-layout", "release-record-sets",
      "drop-drag-tracking", "close-sharing", "remove-open-entry", "free-cursor", "delete-temp-file",
      "free-window", "clear-os-error", "take-out-of-sharing", "finish-background-records", "unload-layout",
      "reset-layout-store", "delete-first-temp-key", "tell-scripts", "refresh-record-counts",
      "rebuild-temp-lists", "delete-second-temp-key", "purge-temp-lists", "copy-second-key-tree",
      "put-back-into-sharing"};
  size_t index = size_t(step);
  // A value past the end of the table gives "?" instead of a read beyond it, for instance when a
  // step was appended to the enum without a name.
  return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "?";
}

// Returns false only when the host refuses to leave the present mode; the answers of the later
// steps are not looked at.
bool SetDocWindowMode(DocRecord& record, uint8_t mode, DocWindowHost& host) {
  uint8_t old = record.mode;
  // Asking for the present mode does nothing, except in find mode, where find to find runs the
  // whole sequence again.
  if (mode == old && mode != kFindMode) return true;
  // This comes before the record is touched, so a refusal leaves record.mode as it was.
  if (!host.Do(DocStep::kLeaveMode, record)) return false;
  host.Do(DocStep::kWaitCursor, record);
  // The mode changes between the two steps: leaving still sees the old mode in the record,
  // entering already sees the new one.
  record.mode = mode;
  host.Do(DocStep::kEnterMode, record);
  // A paused script is halted only by a real change of mode; entering find again from find leaves
  // it paused.
  if (mode != old && host.ScriptPaused()) host.Do(DocStep::kHaltScript, record);
  host.Do(DocStep::kSwitchToCurrentLayout, record);
  host.Do(DocStep::kRebuildMenuBar, record);
  host.Do(DocStep::kInvalDocRect, record);
  record.deferredRedraw |= kRedrawTextRuler;
  host.Do(DocStep::kMarkTextRuler, record);
  // Bit 0x02 of the first browse state byte selects the list view, which shows many records, so
  // redrawing just the current one is not an option below.
  bool listView = (record.browseState[0] & 0x02) != 0;
  if (listView) {
    host.Do(DocStep::kInvalContentRect, record);
    if (mode == kLayoutMode || mode == kPreviewMode) host.Do(DocStep::kRefreshScrollRanges, record);
  } else if (BrowseOrFind(old) && BrowseOrFind(mode)) {
    // Browse and find share the content area here, so redrawing the current record replaces
    // invalidating the whole content. Find to find also ends up in this branch.
    host.Do(DocStep::kRedrawCurrentRecord, record);
  } else {
    host.Do(DocStep::kInvalContentRect, record);
    // Going between browse and layout skips the refresh of the scroll ranges. Find to layout does
    // not: find fails BrowseOrLayout, so the ranges are refreshed.
    if (!(BrowseOrLayout(old) && BrowseOrLayout(mode))) host.Do(DocStep::kRefreshScrollRanges, record);
  }
  // When layout mode is on either side of the switch, the window's controls are laid out anew;
  // otherwise updating them is enough.
  if (old != kLayoutMode && mode != kLayoutMode) {
    host.Do(DocStep::kUpdateScrollBars, record);
    host.Do(DocStep::kUpdateStatusControls, record);
  } else {
    host.Do(DocStep::kLayoutWindowControls, record);
  }
  // While this count is above zero DecidePaint answers kQueue, so scrolling cannot paint a
  // half-switched window. It is a counter and not a flag so that an outer suppression survives the
  // decrement.
  ++record.paintSuppress;
  host.Do(DocStep::kScrollRecordIntoView, record);
  --record.paintSuppress;
  // With a script running the explicit paint is left out, in line with DecidePaint, which queues
  // ordinary paints during a script.
  if (!host.ScriptRunning()) host.Do(DocStep::kPaintWindow, record);
  host.Do(DocStep::kRestoreCursor, record);
  return true;
}

// A window with a closing script takes two calls: the first sets kWorkClosePending and performs
// the script, a later one finds the flag set and goes on to the close itself.
bool CloseDocWindowSteps(DocRecord& record, bool quit, DocWindowHost& host) {
  if (host.HasClosingScript(record) && !(record.deferredWork & kWorkClosePending)) {
    // The flag is set before the script is performed, so a close requested from within the script
    // does not start the script a second time.
    record.deferredWork |= kWorkClosePending;
    if (host.Do(DocStep::kPerformClosingScript, record) != 0) host.Do(DocStep::kShowScriptError, record);
    if (quit) host.Do(DocStep::kSetQuitPending, record);
    // The script may have closed the window itself; only then does this first call report it
    // closed.
    return host.WindowGone(record);
  }
  bool here = host.OpenedHere(record);
  if (here && !host.Do(DocStep::kAskGuestsToClose, record)) {
    // Clearing the flag makes the next attempt to close run the closing script again.
    record.deferredWork &= uint8_t(~kWorkClosePending);
    host.Do(DocStep::kClearQuitPending, record);
    return false;
  }
  host.Do(DocStep::kNotifyPlugInsClosing, record);
  host.Do(DocStep::kWaitCursor, record);
  host.Do(DocStep::kLeaveScriptStack, record);
  host.Do(DocStep::kWriteUsageStatistics, record);
  host.Do(DocStep::kTitleAsAlertParameter, record);
  // Only a file opened here and not read-only is written. The storing steps come before the
  // layout, record sets and storage cursor are given up, and compacting follows the last of them.
  if (here && !record.openState.readOnly) {
    host.Do(DocStep::kStoreSharingValue, record);
    host.Do(DocStep::kStoreWindowRecord, record);
    host.Do(DocStep::kStoreViewBytes, record);
    host.Do(DocStep::kCompactFile, record);
  }
  host.Do(DocStep::kCloseOleObjects, record);
  host.Do(DocStep::kCloseLayout, record);
  host.Do(DocStep::kReleaseRecordSets, record);
  host.Do(DocStep::kDropDragTracking, record);
  host.Do(DocStep::kCloseOnSharingSide, record);
  if (!here) host.Do(DocStep::kRemoveOpenDocumentEntry, record);
  host.Do(DocStep::kFreeStorageCursor, record);
  host.Do(DocStep::kDeleteTempFile, record);
  host.Do(DocStep::kFreeWindowResources, record);
  host.Do(DocStep::kClearOSError, record);
  host.Do(DocStep::kRestoreCursor, record);
  return true;
}

bool SetDocExclusive(DocRecord& record, bool toggle, bool exclusive, DocWindowHost& host) {
  bool now = (record.docFlags & kDocExclusive) != 0;
  // With toggle set the `exclusive` argument is ignored.
  bool wanted = toggle ? !now : exclusive;
  if (wanted == now) return false;
  if (wanted) {
    // The refusal is checked before any other step, so the record's flag and request slot are
    // still unchanged.
    if (!host.Do(DocStep::kTakeOutOfSharing, record)) return false;
    // Background work is finished at least once and then until its bit clears. The host's step has
    // to clear that bit eventually, or the loop does not end.
    do {
      host.Do(DocStep::kFinishBackgroundRecords, record);
    } while (record.deferredWork & kWorkBackgroundRecords);
    host.Do(DocStep::kUnloadLayout, record);
    // Exclusive use sends requests to the file's own slot, shared use to the cursor (below). The
    // slot changes after the layout is unloaded and before the layout store is reset.
    record.requestSlot = record.fileSlot;
    host.Do(DocStep::kResetLayoutStore, record);
    host.Do(DocStep::kDeleteFirstTempKey, record);
    host.Do(DocStep::kTellScriptsOfSharing, record);
    // The flag is set before the layout, counts and temporary lists are rebuilt, so those steps
    // already see an exclusive file.
    record.docFlags |= kDocExclusive;
    host.Do(DocStep::kSwitchToCurrentLayout, record);
    host.Do(DocStep::kRefreshRecordCounts, record);
    host.Do(DocStep::kRebuildTempRecordLists, record);
    host.Do(DocStep::kDeleteSecondTempKey, record);
    return true;
  }
  // Without the network nothing is unloaded or rebuilt: the request slot stays as it is, and only
  // the two closing statements below take effect.
  if (host.NetworkRunning()) {
    host.Do(DocStep::kUnloadLayout, record);
    record.requestSlot = int16_t(record.cursor);
    host.Do(DocStep::kResetLayoutStore, record);
    host.Do(DocStep::kDeleteFirstTempKey, record);
    host.Do(DocStep::kSwitchToCurrentLayout, record);
    host.Do(DocStep::kTellScriptsOfSharing, record);
    host.Do(DocStep::kRefreshRecordCounts, record);
    host.Do(DocStep::kPurgeTempRecordLists, record);
    if (host.BusyWithoutWindow()) host.Do(DocStep::kCopySecondKeyTree, record);
  }
  host.Do(DocStep::kPutBackIntoSharing, record);
  // On the way back the flag is cleared last, so the steps above still see the file as exclusive.
  record.docFlags &= ~uint32_t(kDocExclusive);
  return true;
}

PaintDecision DecidePaint(const DocRecord& record, const PaintState& state) {
  // Force or an open dialog overrides only the running script. The suppress and busy counts in the
  // next test queue the paint even when it is forced.
  if (state.scriptRunning && !state.force && !state.dialogUp) return PaintDecision::kQueue;
  if (record.paintSuppress > 0 || state.busyCount > 0) return PaintDecision::kQueue;
  if (state.visibleRegionEmpty) return PaintDecision::kAcceptEmpty;
  return PaintDecision::kPaint;
}

bool WindowCountsForKind(int16_t windowKind, bool visible, bool includeHidden, int16_t kind) {
  if (!visible && !includeHidden) return false;
  if (kind == kDocumentWindowKind) return windowKind == kDocumentWindowKind;
  return windowKind != kind && windowKind != kFloatingWindowKind && windowKind != kFloatingWindowKind2;
}

}  // namespace tabulo::shell
