// The operations on a document window as a whole, as sequences of steps
// over a host that performs them: whether a paint runs now or is queued,
// switching the window's mode, and closing it with its closing script, its
// guests and the records it stores. The program's host performs the steps
// on the window and the file; the tests' host records them.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::shell {

enum class DocStep : uint8_t {
  // Mode switch.
  kLeaveMode,
  kEnterMode,
  kWaitCursor,
  kRestoreCursor,
  kHaltScript,
  kSwitchToCurrentLayout,
  kRebuildMenuBar,
  kInvalDocRect,
  kMarkTextRuler,
  kInvalContentRect,
  kRefreshScrollRanges,
  kRedrawCurrentRecord,
  kUpdateScrollBars,
  kUpdateStatusControls,
  kLayoutWindowControls,
  kScrollRecordIntoView,
  kPaintWindow,
  // Closing.
  kPerformClosingScript,
  kShowScriptError,
  kSetQuitPending,
  kClearQuitPending,
  kAskGuestsToClose,
  kNotifyPlugInsClosing,
  kLeaveScriptStack,
  kWriteUsageStatistics,
  kTitleAsAlertParameter,
  kStoreSharingValue,
  kStoreWindowRecord,
  kStoreViewBytes,
  kCompactFile,
  kCloseOleObjects,
  kCloseLayout,
  kReleaseRecordSets,
  kDropDragTracking,
  kCloseOnSharingSide,
  kRemoveOpenDocumentEntry,
  kFreeStorageCursor,
  kDeleteTempFile,
  kFreeWindowResources,
  kClearOSError,
  // Exclusive and shared use of the file.
  kTakeOutOfSharing,
  kFinishBackgroundRecords,
  kUnloadLayout,
  kResetLayoutStore,
  kDeleteFirstTempKey,
  kTellScriptsOfSharing,
  kRefreshRecordCounts,
  kRebuildTempRecordLists,
  kDeleteSecondTempKey,
  kPurgeTempRecordLists,
  kCopySecondKeyTree,
  kPutBackIntoSharing,
};
const char* DocStepName(DocStep step);

class DocWindowHost {
 public:
  virtual ~DocWindowHost() = default;
  // Performs a step; the answer matters only for the steps that can be
  // refused (leaving a mode, the guests' agreement) and for the closing
  // script (its error code, 0 for none).
  virtual int Do(DocStep step, DocRecord& record) = 0;
  virtual bool ScriptRunning() = 0;
  virtual bool ScriptPaused() = 0;
  virtual bool HasClosingScript(const DocRecord& record) = 0;
  virtual bool OpenedHere(const DocRecord& record) = 0;  // not a guest of a file hosted elsewhere
  virtual bool WindowGone(const DocRecord& record) = 0;
  // The network transport runs; a busy state is on with no progress window.
  virtual bool NetworkRunning() { return false; }
  virtual bool BusyWithoutWindow() { return false; }
};

bool SetDocWindowMode(DocRecord& record, uint8_t mode, DocWindowHost& host);

// Closes a document window; true when it is closed. With a closing script
// not yet run, the script starts and the close waits for it (the timer
// finishes it); guests that refuse keep it open and cancel a pending quit.
bool CloseDocWindowSteps(DocRecord& record, bool quit, DocWindowHost& host);

// Makes the file exclusive to this window or shared again (with toggle, the
// opposite of the present state; else `exclusive`). Nothing changes when it
// is already so or when the sharing side refuses to take the file out of
// sharing; true when the state changed.
bool SetDocExclusive(DocRecord& record, bool toggle, bool exclusive, DocWindowHost& host);

enum class PaintDecision : uint8_t { kQueue, kAcceptEmpty, kPaint };
struct PaintState {
  bool force = false;
  bool scriptRunning = false;
  bool dialogUp = false;  // a modal dialog or alert, a native dialog or the file dialog
  int busyCount = 0;
  bool visibleRegionEmpty = false;
};
PaintDecision DecidePaint(const DocRecord& record, const PaintState& state);

// Whether a window of `windowKind` counts in a search of the window list
// for `kind`: a visible one (or a hidden one too, with `includeHidden`)
// that, in a search for documents, is a document window, and in a search
// for any other kind is neither of that kind nor floating. So a search for
// kind 9 finds the front window that is not floating, one for kind 2 the
// first that is neither a dialog nor floating.
bool WindowCountsForKind(int16_t windowKind, bool visible, bool includeHidden, int16_t kind);

}  // namespace tabulo::shell
