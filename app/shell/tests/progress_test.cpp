// The progress timeline on an injected clock: the 13-tick poll, the window
// at 240 ticks, redraws after 45 ticks and at the end, Escape only when
// cancellable, busy states without a record, and a record that could not be
// allocated. Each host call is recorded and compared with the expected
// sequence.
#include "progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/engine_callbacks.h"

namespace tabulo::shell {
namespace {

// The tests run a Progress against a fake host and compare the calls it makes, as strings, with an
// expected list. The host answers questions such as the time, Escape or a failed allocation from
// public fields, which a test sets before it calls Progress. A test makes a record with
// NewProgress or BeginBusy, moves the clock by hand, calls CheckUserAbort and ends with
// DisposeProgress. Clearing the log between steps limits a comparison to the calls of one step.
// PollNetwork only counts and CursorTick does nothing, so neither shows up in the expected
// sequences.
class RecordingProgressHost : public ProgressHost {
 public:
  uint32_t Ticks() override { return now; }
  void PushCursor(int kind) override { Log("push " + std::to_string(kind)); }
  void PopCursor() override { Log("pop"); }
  void SetCursor(int kind) override { Log("cursor " + std::to_string(kind)); }
  bool UserPressedEscape() override { return escape; }
  bool ScriptDisallowsAbort() override { return noAbort; }
  // Slot 0 gives 70 characters, too long for a line of the record, while the other slots give two,
  // such as "p1".
  std::string CurrentParamText(int slot) override { return slot == 0 ? longText : "p" + std::to_string(slot); }
  ProgressRecord* AllocateRecord() override { return outOfMemory ? nullptr : ProgressHost::AllocateRecord(); }
  // The addresses of the host's own integers serve as non-null window and number items, so the
  // host has to outlive the record. Without permission to abort there is no cancel item, which 0
  // stands for.
  bool OpenWindow(ProgressRecord& r) override {
    Log("open " + std::to_string(r.dialogId));
    r.window = &window;
    r.barItem = 3;
    r.cancelItem = noAbort ? 0 : 2;
    r.numberItem = &number;
    return true;
  }
  void ShowWindow(ProgressRecord&) override { Log("show"); }
  void CloseWindow(ProgressRecord&) override { Log("close"); }
  void SetBar(ProgressRecord&, int32_t value) override { Log("bar " + std::to_string(value)); }
  void SetBarRange(ProgressRecord& r) override {
    Log("range " + std::to_string(r.minimum) + ".." + std::to_string(r.maximum));
  }
  void SetNumberText(ProgressRecord&, const std::string& text) override { Log("number '" + text + "'"); }
  void SetItemText(ProgressRecord&, int16_t item, int16_t list, int16_t index) override {
    Log("text " + std::to_string(item) + " " + std::to_string(list) + "/" + std::to_string(index));
  }
  void SetWindowLines(ProgressRecord&, const std::string lines[4]) override { Log("lines " + lines[0]); }
  bool PollWindow(ProgressRecord&) override {
    Log("poll");
    return cancelButton;
  }
  void PassTransportMessages() override { Log("transport"); }
  void EngineIdle() override { Log("idle"); }
  void PollNetwork() override { ++networkPolls; }
  void CursorTick() override {}
  void Log(const std::string& s) { log.push_back(s); }

  // The clock starts at 1000, so a step at 1241 comes 241 ticks after the record was made.
  uint32_t now = 1000;
  bool escape = false, noAbort = false, outOfMemory = false, cancelButton = false;
  int window = 0, number = 0, networkPolls = 0;
  std::string longText = std::string(70, 'x');
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(Progress, WindowOpensAfter240TicksAndRedrawsAfter45) {
  RecordingProgressHost host;
  Progress progress(host);
  ProgressRecord* record = nullptr;
  progress.NewProgress(&record, true, 7088, 0, 100);
  ASSERT_TRUE(IsRealProgress(record));
  EXPECT_EQ(progress.busyCount(), 1);
  // The first line is cut to 63 characters, the last an ellipsis.
  EXPECT_EQ(record->lines[0][0], 63);
  // Byte 0 holds the length, so index 63 is the last character: 62 of the 70 x's stay and the
  // ellipsis takes the 63rd place.
  EXPECT_EQ(record->lines[0][63], 0xC9);
  EXPECT_EQ(record->lines[1][0], 2);
  // The steps share one record and build on each other, so their order and times matter. The draw
  // at 1241 starts the 45-tick count: 1260 is 19 ticks later and only polls, 1287 is 46 ticks
  // later and draws.
  struct Step {
    uint32_t at;
    int32_t value;
    Log calls;
  } steps[] = {
      {1013, 5, {"transport"}},                                      // polled, no window yet
      {1020, 6, {}},                                                 // within 13 ticks: nothing
      {1228, 40, {"transport"}},                                     // 228 ticks: no window yet
      {1241, 41, {"open 7088", "bar 41", "number '41'", "show", "poll"}},
      {1260, 42, {"poll"}},                                          // 19 ticks since the redraw
      {1287, 43, {"bar 43", "number '43'", "idle", "poll"}},         // 46 ticks
      {1300, 100, {"bar 100", "number '100'", "idle", "poll"}},      // the end is always drawn
  };
  for (const Step& s : steps) {
    host.now = s.at;
    host.log.clear();
    EXPECT_TRUE(progress.CheckUserAbort(record, s.value));
    EXPECT_EQ(host.log, s.calls) << "at " << s.at;
  }
  host.log.clear();
  host.now = 1320;
  // At 1320, 20 ticks after the last poll, a new one is due and Escape is seen. The window is not
  // polled after that, the cursor changes to 4, and the false result tells the caller to stop.
  host.escape = true;
  EXPECT_FALSE(progress.CheckUserAbort(record, 100));  // the end again: drawn, the number unchanged
  EXPECT_EQ(host.log, (Log{"bar 100", "idle", "cursor 4"}));
  EXPECT_EQ(record->cancelled, 1);
  host.log.clear();
  progress.DisposeProgress(&record);
  // Disposing draws the end once more, closes the window and pops the cursor that NewProgress
  // pushed. It also clears the caller's pointer, so the record cannot be used again through it.
  EXPECT_EQ(host.log, (Log{"bar 100", "close", "pop"}));
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(progress.busyCount(), 0);
}

TEST(Progress, EscapeOnlyWhenCancellable) {
  struct Case {
    bool cancellable, noAbort, marker, cancelButton;
    // The expected result of CheckUserAbort with Escape held down: true means the operation
    // continues.
    bool goesOn;
  } cases[] = {
      {true, false, false, false, false}, {false, false, false, false, true}, {true, true, false, false, true},
      {true, false, true, false, false},  {false, false, true, false, true},
  };
  for (const Case& c : cases) {
    RecordingProgressHost host;
    host.noAbort = c.noAbort;
    host.escape = true;
    Progress progress(host);
    ProgressRecord* record = nullptr;
    // BeginBusy gives a busy state without a real record, and the same rules for the cursor and
    // for Escape have to hold for it. The clock is not moved here, so Escape must be noticed on
    // the first check, without 13 ticks having passed.
    if (c.marker) progress.BeginBusy(&record, c.cancellable);
    else progress.NewProgress(&record, c.cancellable, 7088, 0, 10);
    EXPECT_EQ(host.log.front(), c.cancellable && !c.noAbort ? "push 3" : "push 4");
    EXPECT_EQ(progress.CheckUserAbort(record, 1), c.goesOn);
    progress.DisposeProgress(&record);
    EXPECT_EQ(progress.busyCount(), 0);
  }
  // The window's cancel button cancels only a cancellable operation.
  for (bool cancellable : {true, false}) {
    RecordingProgressHost host;
    host.cancelButton = true;
    Progress progress(host);
    ProgressRecord* record = nullptr;
    progress.NewProgress(&record, cancellable, 7088, 0, 10);
    // The button is read only through PollWindow, which needs an open window, so the window is
    // opened now instead of after 240 ticks. The 13 ticks added next make a poll due.
    progress.GetProgressWindow(record);
    host.now += 13;
    EXPECT_EQ(progress.CheckUserAbort(record, 1), !cancellable);
    progress.DisposeProgress(&record);
  }
}

TEST(Progress, ZeroRangeQueuedTextsLinesAndRanges) {
  RecordingProgressHost host;
  Progress progress(host);
  ProgressRecord* record = nullptr;
  progress.NewProgress(&record, false, 7089, 0, 0);
  // Before the window exists a text is only kept in the record, so the log still holds nothing but
  // the pushed cursor. GetProgressWindow later sends it out between opening and showing the
  // window.
  progress.SetProgressText(record, 5, 7000, 2);
  progress.SetProgressLines(record, "first", "", "", "");
  EXPECT_EQ(record->lines[0][0], 5);
  EXPECT_TRUE(host.log == (Log{"push 4"}));
  host.log.clear();
  EXPECT_NE(progress.GetProgressWindow(record), nullptr);
  // All of minimum, maximum and value 0: an empty number.
  EXPECT_EQ(host.log, (Log{"open 7089", "text 5 7000/2", "bar 0", "number ''", "show"}));
  host.log.clear();
  host.now += 20;  // between redraws a zero range only moves the bar
  progress.CheckUserAbort(record, 3);
  EXPECT_EQ(host.log, (Log{"bar 3", "poll"}));
  host.log.clear();
  // With the window open the setters act at once. The bar goes to 0 before the range changes and
  // then to the new minimum, 10.
  progress.SetProgressRange(record, 10, 20);
  progress.SetProgressText(record, 6, 7000, 3);
  progress.SetProgressLines(record, "second", "", "", "");
  EXPECT_EQ(host.log, (Log{"bar 0", "range 10..20", "bar 10", "number '10'", "text 6 7000/3", "lines second"}));
  // Polling 100 times within 12 ticks updates nothing.
  host.log.clear();
  host.now += 13;
  progress.CheckUserAbort(record, 11);
  host.log.clear();
  // The clock moves by one at i = 0, 10 and so on to 90, ten ticks in all, which stays below 13.
  // The value reaches the maximum of 20 at i = 8, yet nothing is drawn: the poll interval is
  // tested before the rule that the end is always drawn.
  for (int i = 0; i < 100; ++i) {
    host.now += i % 10 == 0 ? 1 : 0;
    EXPECT_TRUE(progress.CheckUserAbort(record, 12 + i));
  }
  EXPECT_TRUE(host.log.empty());
  progress.DisposeProgress(&record);
}

TEST(Progress, ARecordThatCouldNotBeAllocatedIsNeverRead) {
  RecordingProgressHost host;
  host.outOfMemory = true;
  Progress progress(host);
  // Starting from a marker instead of null shows that NewProgress itself stores the null when the
  // allocation fails.
  ProgressRecord* record = kBusyCancellable;
  progress.NewProgress(&record, true, 7088, 0, 10);
  EXPECT_EQ(record, nullptr);
  // The busy count and the cursor are raised even without a record, so DisposeProgress must still
  // be called with the null pointer to take both back.
  EXPECT_EQ(progress.busyCount(), 1);
  progress.SetProgressRange(record, 0, 5);
  progress.SetProgressText(record, 1, 2, 3);
  progress.SetProgressLines(record, "a", "b", "c", "d");
  EXPECT_EQ(progress.GetProgressWindow(record), nullptr);
  host.escape = true;
  // Without a record Escape is ignored and the operation runs on.
  EXPECT_TRUE(progress.CheckUserAbort(record, 1));
  progress.DisposeProgress(&record);
  EXPECT_EQ(progress.busyCount(), 0);
  EXPECT_EQ(host.log, (Log{"push 3", "pop"}));
}

TEST(Progress, TheEngineTableReachesTheInstalledProgress) {
  RecordingProgressHost host;
  Progress progress(host);
  ProgressProcs ops{};
  FillProgressOps(ops);
  // The functions in the table take no Progress, so they work on the installed one. It has to be
  // installed before the first call through the table.
  InstallEngineProgress(&progress);
  ProgressHandle handle = nullptr;
  ops.newProgress(&handle, true, 7090, 0, 50);
  ops.showProgressNow(handle);
  host.now += 13;
  EXPECT_TRUE(ops.checkUserAbort(handle, 50));
  ops.disposeProgress(&handle);
  // The installed pointer refers to a local object, so it is taken out before the test returns,
  // and only after the handle has been disposed of through it.
  InstallEngineProgress(nullptr);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(host.log, (Log{"push 3", "open 7090", "bar 0", "number '0'", "show", "bar 50", "number '50'", "idle",
                           "poll", "bar 50", "close", "pop"}));
}

}  // namespace
}  // namespace tabulo::shell
