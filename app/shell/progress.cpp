// The timeline of progress records: when the window opens, when the value
// is redrawn, when a poll may cancel; and the table of entry points the
// storage engine calls for its own long operations.
#include "progress.h"

#include <algorithm>
#include <cstring>

#include "startup/engine_callbacks.h"

namespace tabulo::shell {

// Builds a Pascal string: the length in byte 0, the text from byte 1, no terminator. A text of 70
// bytes keeps its first 62 and gets the ellipsis as the 63rd.
void SetProgressLine(unsigned char line[64], const std::string& text) {
  constexpr size_t kLimit = 63;
  constexpr unsigned char kEllipsis = 0xC9;  // Macintosh character set
  size_t length = std::min(text.size(), kLimit);
  std::memcpy(line + 1, text.data(), length);
  if (text.size() > kLimit) line[kLimit] = kEllipsis;
  line[0] = static_cast<unsigned char>(length);
}

// Each call must be matched by one DisposeProgress, which lowers the count and pops the cursor.
// The handle given out is a marker and not a record, so the other methods test IsRealProgress
// before they touch a field.
void Progress::BeginBusy(ProgressRecord** out, bool cancellable) {
  fHost.PushCursor(cancellable ? kBusyCursor : kWaitCursor);
  ++fBusyCount;
  *out = cancellable ? kBusyCancellable : kBusyNotCancellable;
}

void Progress::NewProgress(ProgressRecord** out, bool cancellable, int16_t dialogId, int32_t minimum,
                           int32_t maximum) {
  // Settled before BeginBusy so that the cursor and the record agree on whether the user may
  // cancel.
  if (cancellable && fHost.ScriptDisallowsAbort()) cancellable = false;
  BeginBusy(out, cancellable);
  ProgressRecord* record = fHost.AllocateRecord();
  *out = record;  // none when memory is short: the busy state stays begun
  if (record == nullptr) return;
  record->dialogId = dialogId;
  record->cancellable = cancellable ? 1 : 0;
  record->minimum = minimum;
  record->maximum = maximum;
  record->value = minimum;
  // Starts the delay that CheckUserAbort waits out before it opens the window, so short operations
  // show none.
  record->lastUpdate = fHost.Ticks();
  record->queuedItem = -1;
  // The texts are copied now because the window opens later, when the current ones may have
  // changed.
  for (int i = 0; i < 4; ++i) SetProgressLine(record->lines[i], fHost.CurrentParamText(i));
}

void Progress::DrawValue(ProgressRecord& record, int32_t value) {
  if (record.barItem != 0) fHost.SetBar(record, value);
  // The number is set only when it differs from the one shown; numberDrawn forces the first
  // drawing, when drawnNumber means nothing yet.
  if (record.numberItem != nullptr && (!record.numberDrawn || record.drawnNumber != value)) {
    // With no range known, a value of 0 shows as blank rather than as a count of zero.
    bool empty = record.minimum == 0 && record.maximum == 0 && value == 0;
    fHost.SetNumberText(record, empty ? std::string() : std::to_string(value));
    record.numberDrawn = true;
    record.drawnNumber = value;
  }
  record.value = value;
  record.lastUpdate = fHost.Ticks();
}

bool Progress::OpenWindow(ProgressRecord& record) {
  if (!fHost.OpenWindow(record) || record.window == nullptr) {
    // A failed opening leaves lastUpdate as it was, so the next poll that gets through tries
    // again.
    record.window = nullptr;
    return false;  // the operation goes on without a window
  }
  // Text queued while there was no window, and the current value, go in before ShowWindow, so the
  // window appears already filled.
  if (record.queuedItem != -1) {
    fHost.SetItemText(record, record.queuedItem, record.queuedList, record.queuedIndex);
    record.queuedItem = -1;
  }
  DrawValue(record, record.value);
  fHost.ShowWindow(record);
  return true;
}

void* Progress::GetProgressWindow(ProgressRecord* record) {
  if (!IsRealProgress(record)) return nullptr;
  // Opens at once, without the delay CheckUserAbort keeps. A record with dialogId 0 gets no
  // window.
  if (record->window == nullptr && record->dialogId != 0) OpenWindow(*record);
  return record->window;
}

void Progress::DisposeProgress(ProgressRecord** record) {
  if (IsRealProgress(*record)) {
    ProgressRecord& r = **record;
    if (r.window != nullptr) {
      // Fills the bar before the window goes, even if the last value polled fell short of the
      // maximum.
      if (r.barItem != 0) fHost.SetBar(r, r.maximum);
      fHost.CloseWindow(r);
      r.window = nullptr;
    }
    fHost.FreeRecord(*record);
  }
  *record = nullptr;
  // Runs for markers and for a null handle too, since NewProgress begins the busy state even when
  // it gets no record.
  if (fBusyCount > 0) --fBusyCount;
  fHost.PopCursor();
}

bool Progress::CheckUserAbort(ProgressRecord* record, int32_t value) {
  uint32_t now = fHost.Ticks();
  // True means go on. A call too soon after the last poll returns here without looking at the
  // value or the keyboard, so tight loops may call this freely.
  if (now - fLastPoll < kPollTicks) return true;
  bool real = IsRealProgress(record);
  bool cancellable = real ? record->cancellable != 0 : record == kBusyCancellable;
  if (real && record->dialogId != 0) {
    ProgressRecord& r = *record;
    if (r.window == nullptr) {
      if (now - r.lastUpdate > kWindowDelayTicks) {
        r.value = value;
        OpenWindow(r);
      }
    } else if (now - r.lastUpdate > kRedrawTicks || (value == r.maximum && r.minimum != r.maximum)) {
      // Reached when the redraw interval has passed, or at once when a known range hits its
      // maximum, so the final value is not held back.
      DrawValue(r, value);
      fHost.EngineIdle();
    } else if (r.minimum == r.maximum && r.barItem != 0) {
      // With no known range the bar moves on every poll that gets here; lastUpdate is left alone,
      // so the number keeps its slower pace.
      fHost.SetBar(r, value);
    }
  }
  bool cancel = false;
  if (cancellable && fHost.UserPressedEscape()) {
    cancel = true;
  } else if (real && record->window != nullptr) {
    // The window is polled even when the operation cannot be cancelled; only its answer is then
    // ignored.
    if (fHost.PollWindow(*record) && cancellable) cancel = true;
  } else if (real) {
    fHost.PassTransportMessages();
  }
  fHost.PollNetwork();
  fHost.CursorTick();
  if (cancel) {
    fHost.SetCursor(kWaitCursor);
    if (real) record->cancelled = 1;
  }
  // Also set on a cancel, so a call straight after it returns true again: the caller must act on
  // the first false. A real record keeps the fact in `cancelled`.
  fLastPoll = now;
  return !cancel;
}

void Progress::SetProgressRange(ProgressRecord* record, int32_t minimum, int32_t maximum) {
  if (!IsRealProgress(record)) return;
  ProgressRecord& r = *record;
  // The bar is filled under the old range before the new one replaces it, so a finished phase ends
  // full.
  if (r.window != nullptr && r.barItem != 0) fHost.SetBar(r, r.maximum);
  r.minimum = minimum;
  r.maximum = maximum;
  if (r.window != nullptr) {
    if (r.barItem != 0) fHost.SetBarRange(r);
    DrawValue(r, minimum);
  } else {
    r.value = minimum;
  }
}

void Progress::SetProgressText(ProgressRecord* record, int16_t item, int16_t list, int16_t index) {
  if (!IsRealProgress(record)) return;
  if (record->window != nullptr) {
    fHost.SetItemText(*record, item, list, index);
  } else {
    // There is room for one queued text: a later call before the window opens replaces the earlier
    // one.
    record->queuedItem = item;
    record->queuedList = list;
    record->queuedIndex = index;
  }
}

void Progress::SetProgressLines(ProgressRecord* record, const std::string& t0, const std::string& t1,
                                const std::string& t2, const std::string& t3) {
  if (!IsRealProgress(record)) return;
  const std::string lines[4] = {t0, t1, t2, t3};
  if (record->window != nullptr) {
    fHost.SetWindowLines(*record, lines);
  } else {
    // Kept in the record until a window opens, each cut to 63 bytes by SetProgressLine.
    for (int i = 0; i < 4; ++i) SetProgressLine(record->lines[i], lines[i]);
  }
}

namespace {

// Not owned. The entry points look it up on each call, so it may be installed before or after
// FillProgressOps.
Progress* gEngineProgress = nullptr;
int gUnhostedBusy = 0;

// Gives the address of the engine's own handle, so what Progress writes through it, a record or
// null, reaches the engine.
ProgressRecord** Record(ProgressHandle* handle) { return reinterpret_cast<ProgressRecord**>(handle); }
ProgressRecord* Record(ProgressHandle handle) { return static_cast<ProgressRecord*>(handle); }
std::string Text(const unsigned char* pascal) {
  return pascal != nullptr ? std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]) : std::string();
}

}  // namespace

void InstallEngineProgress(Progress* progress) { gEngineProgress = progress; }

// The entry points capture nothing and find their Progress through the global. With none installed
// they only count busy states and hand out markers.
void FillProgressOps(ProgressProcs& ops) {
  ops.beginBusy = [](ProgressHandle* out, bool cancellable) {
    if (gEngineProgress != nullptr) return gEngineProgress->BeginBusy(Record(out), cancellable);
    ++gUnhostedBusy;
    *out = cancellable ? kBusyCancellable : kBusyNotCancellable;
  };
  ops.newProgress = [](ProgressHandle* out, bool cancellable, int16_t dialogId, int32_t minimum, int32_t maximum) {
    if (gEngineProgress != nullptr)
      return gEngineProgress->NewProgress(Record(out), cancellable, dialogId, minimum, maximum);
    ++gUnhostedBusy;
    *out = cancellable ? kBusyCancellable : kBusyNotCancellable;
  };
  ops.disposeProgress = [](ProgressHandle* record) {
    if (gEngineProgress != nullptr) return gEngineProgress->DisposeProgress(Record(record));
    if (gUnhostedBusy > 0) --gUnhostedBusy;
    *record = nullptr;
  };
  ops.checkUserAbort = [](ProgressHandle record, int32_t value) {
    // Without a Progress nobody can cancel, so the answer is to go on.
    return gEngineProgress == nullptr || gEngineProgress->CheckUserAbort(Record(record), value);
  };
  ops.setProgressRange = [](ProgressHandle record, int32_t minimum, int32_t maximum) {
    if (gEngineProgress != nullptr) gEngineProgress->SetProgressRange(Record(record), minimum, maximum);
  };
  ops.setProgressText = [](ProgressHandle record, int16_t item, int16_t list, int16_t index) {
    if (gEngineProgress != nullptr) gEngineProgress->SetProgressText(Record(record), item, list, index);
  };
  ops.setProgressParams = [](ProgressHandle record, const unsigned char* t0, const unsigned char* t1,
                             const unsigned char* t2, const unsigned char* t3) {
    if (gEngineProgress != nullptr)
      gEngineProgress->SetProgressLines(Record(record), Text(t0), Text(t1), Text(t2), Text(t3));
  };
  ops.showProgressNow = [](ProgressHandle record) {
    // Called for its effect of opening the window early; the pointer is dropped.
    if (gEngineProgress != nullptr) gEngineProgress->GetProgressWindow(Record(record));
  };
}

}  // namespace tabulo::shell
