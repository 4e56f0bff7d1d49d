// Ticks of the periodic work, recorded as the sequence of what they asked
// of the program and compared with the expected sequences.
#include "periodic_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tabulo::shell {
namespace {

// Stands in for the program during a tick: calls whose order matters append a line to trace, and
// the plain fields are the answers a test prepares beforehand. Calls with empty bodies leave no
// line, so they cannot be checked through trace.
class RecordingHost : public TickHost {
 public:
  explicit RecordingHost(WindowTable* table) : table_(table) {}
  std::vector<std::string> trace;
  // 1 stands for a plain tick; the tests set 2 to imitate a tick run from inside another message
  // loop.
  int depth = 1;
  int inputAfterServes = -1;  // input is queued once this many slots were served
  int served = 0;
  bool script = false, paused = false;
  // Two separate clocks: ticks limits how long script steps run, seconds measures script pauses.
  // Neither moves by itself, so the results do not depend on the machine's speed.
  uint32_t ticks = 0, seconds = 100, pauseStart = 0, pauseLength = 0;
  int steps = 0, fetched = 0;
  bool kiosk = false;

  // Windows are named by their slot index, so "redraw 3" in trace means the record in slot 3.
  std::string Name(DocRecord& r) { return std::to_string(table_->IndexOf(&r)); }
  void Note(const std::string& what) { trace.push_back(what); }

  uint32_t TickCount() override { return ticks; }
  uint32_t Seconds() override { return seconds; }
  int StackSpaceLeft() override { return 1 << 20; }
  void PollNetwork() override { Note("network"); }
  void ClearOneTickFlag() override {}
  int MessageNestingDepth() override { return depth; }
  // The default of -1 means that no input ever arrives; 0 means that input is waiting from the
  // first question on.
  bool InputQueued() override { return inputAfterServes >= 0 && served >= inputAfterServes; }
  void GeneratePaintMessages() override { Note("paint"); }
  void RebuildLocaleFormats() override { Note("formats"); }
  void DropDocumentFonts(DocRecord& r) override { Note("fonts " + Name(r)); }
  void EraseAndInvalidate(DocRecord& r) override { Note("erase " + Name(r)); }
  void IdlePlugIns() override { Note("plug-ins"); }
  bool IsFrontWindow(const DocRecord& r) override { return false; }
  void SetSummariesAllowed() override {}
  void ProcessBackgroundRecords(DocRecord& r) override { Note("records " + Name(r)); }
  bool BackgroundRecordsEmpty(DocRecord&) override { return true; }
  bool ProcessCatalogWork(DocRecord& r) override { return true; }
  void PropagateScriptChanges(DocRecord& r) override {}
  bool FieldActive() override { return false; }
  void ReloadLayout(DocRecord& r) override {}
  void ApplyChangeNotices(DocRecord& r) override { Note("notices " + Name(r)); }
  void RefreshTextRuler(DocRecord& r) override {}
  void RedrawCurrentRecord(DocRecord& r) override { Note("redraw " + Name(r)); }
  // Only recorded: the window stays in the table, so a test can count the requests afterwards.
  void CloseDocWindowChecked(DocRecord& r) override { Note("close " + Name(r)); }
  bool ScriptRunning() override { return script; }
  bool ScriptPaused() override { return paused; }
  uint32_t ScriptWaitFlags() override { return 0; }
  // There is always another step, so a script never ends by itself here and only the time limit
  // can stop the loop. Fetches are counted apart from steps to show that none is fetched and then
  // dropped.
  bool ScriptHasNextStep() override {
    ++fetched;
    return true;
  }
  void PerformScriptStep() override {
    Note("step");
    ++steps;
    // Each step costs 25 ticks of pretended time; without this the clock would stand still and the
    // step loop would never reach its limit.
    ticks += 25;
  }
  uint32_t ScriptPauseStart() override { return pauseStart; }
  uint32_t ScriptPauseLength() override { return pauseLength; }
  void ResumeScript() override {
    Note("resume");
    paused = false;
  }
  int BusyCount() override { return 0; }
  void ApplyDeferredUpdates() override { Note("updates"); }
  void IdleActiveField() override {}
  void IdleStorageEngine() override { Note("engine"); }
  void DoMenuCommand(uint16_t command) override { Note("command " + std::to_string(command)); }
  void BlinkTabOrderCaret() override {}
  bool KioskMode() override { return kiosk; }
  bool AnySlotWindowVisible() override { return false; }
  void RestoreFromKiosk() override { Note("kiosk over"); }

 private:
  WindowTable* table_;
};

class PeriodicWorkTest : public ::testing::Test {
 protected:
  // The pending redraw is what makes a served slot visible: serving it leaves a "redraw" line,
  // while a window with no work would leave nothing to check.
  void Open(int slot) {
    table->Slot(slot).fileSlot = int16_t(slot);
    table->SetWindowKind(slot, kDocumentWindowKind);
    table->Slot(slot).deferredRedraw = kRedrawCurrentRecord;
  }
  // The slots whose record was redrawn by the last tick.
  std::vector<std::string> Served() {
    std::vector<std::string> out;
    for (const std::string& line : host.trace)
      if (line.rfind("redraw ", 0) == 0) out.push_back(line.substr(7));
    return out;
  }
  // The declaration order matters: host and work take the table's address in their initializers,
  // and work takes the host's, so each must be constructed after what it points to.
  std::unique_ptr<WindowTable> table = std::make_unique<WindowTable>();
  RecordingHost host{table.get()};
  PeriodicWork work{table.get(), &host};
};

// The windows are opened as 3, 0, 49 but served as 0, 3, 49, so slot order counts and not opening
// order. The network is polled again after each served slot, and the updates and engine work wait
// until the round is over.
TEST_F(PeriodicWorkTest, ATickServesEveryWindowFromSlotZero) {
  Open(3);
  Open(0);
  Open(49);
  work.Tick();
  EXPECT_EQ(host.trace, (std::vector<std::string>{"network", "paint", "plug-ins", "redraw 0", "network", "redraw 3",
                                                  "network", "redraw 49", "network", "updates", "engine"}));
  EXPECT_EQ(work.LastServedSlot(), 49);
}

TEST_F(PeriodicWorkTest, QueuedInputStopsTheRoundRobinWhichGoesOnAfterTheSlotServed) {
  Open(2);
  Open(5);
  Open(9);
  // Input is waiting from the start, yet each tick still serves one slot before giving way, so
  // constant input cannot starve the windows.
  host.inputAfterServes = 0;
  std::vector<std::vector<std::string>> perTick;
  for (int tick = 0; tick < 4; ++tick) {
    host.trace.clear();
    // All three are marked again before each tick, so a slot absent from the result was not
    // reached, rather than having had nothing left to do.
    for (int s : {2, 5, 9}) table->Slot(s).deferredRedraw = kRedrawCurrentRecord;
    work.Tick();
    perTick.push_back(Served());
  }
  using V = std::vector<std::string>;
  // The fourth tick starts after slot 9, finds no later window and wraps round to slot 2.
  EXPECT_EQ(perTick, (std::vector<V>{V{"2"}, V{"5"}, V{"9"}, V{"2"}}));
}

TEST_F(PeriodicWorkTest, ANestedTickOnlyServesTheNetwork) {
  Open(0);
  work.RequestRepaint(kRepaintFontsChanged);
  host.depth = 2;
  work.Tick();
  EXPECT_EQ(host.trace, (std::vector<std::string>{"network"}));
  // The request outlives the nested tick, so a later plain tick can still carry it out.
  EXPECT_EQ(work.RepaintRequests(), kRepaintFontsChanged);
}

// A guest's queued notices of other users' changes are applied by the
// round robin of a plain tick, for the windows that have some; never in a
// nested tick (a modal dialog's or alert's wait) nor while a script runs.
TEST_F(PeriodicWorkTest, QueuedChangeNoticesAreAppliedOnlyByAPlainTick) {
  Open(0);
  Open(2);
  // Set once for all three ticks: the two that must not apply the notices also have to leave them
  // queued for the third.
  table->Slot(2).core.pendingNotices = true;
  host.depth = 2;
  work.Tick();
  EXPECT_EQ(std::count(host.trace.begin(), host.trace.end(), "notices 2"), 0);
  host.depth = 1;
  host.script = true;
  host.trace.clear();
  work.Tick();
  EXPECT_EQ(std::count(host.trace.begin(), host.trace.end(), "notices 2"), 0);
  host.script = false;
  host.trace.clear();
  // Marked again so that the redraw line expected right after the notices does not depend on what
  // the earlier ticks did with the first request.
  for (int s : {0, 2}) table->Slot(s).deferredRedraw = kRedrawCurrentRecord;
  work.Tick();
  // Slot 2's own deferred work follows; slot 0, with nothing queued, is not asked.
  auto at = std::find(host.trace.begin(), host.trace.end(), "notices 2");
  ASSERT_NE(at, host.trace.end());
  EXPECT_EQ(*(at + 1), "redraw 2");
  EXPECT_EQ(std::count(host.trace.begin(), host.trace.end(), "notices 2"), 1);
  EXPECT_EQ(std::count(host.trace.begin(), host.trace.end(), "notices 0"), 0);
}

// The formats are rebuilt once, before any window is touched, and then each document window drops
// its fonts and is erased. The floating window in slot 6 gets neither, and the request bits are
// cleared at the end.
TEST_F(PeriodicWorkTest, RepaintRequestsReachEveryDocumentWindowOnce) {
  Open(1);
  Open(4);
  table->SetWindowKind(6, kFloatingWindowKind);
  work.RequestRepaint(kRepaintFontsChanged | kRepaintFormatsChanged);
  // Called directly instead of through Tick, so trace holds nothing but the repaint work.
  work.RunRepaintRequests();
  EXPECT_EQ(host.trace, (std::vector<std::string>{"formats", "fonts 1", "erase 1", "fonts 4", "erase 4"}));
  EXPECT_EQ(work.RepaintRequests(), 0);
}

TEST_F(PeriodicWorkTest, ScriptStepsRunForAtMostOneSecond) {
  host.script = true;
  work.Tick();
  EXPECT_EQ(host.steps, 3);  // 0, 25, 50 ticks: the fourth would begin after 75
  // A step fetched is a step run: the time is up before the next is fetched,
  // never after (it would be skipped).
  EXPECT_EQ(host.fetched, host.steps);
  // A tick spent on script steps does not ask for paint messages.
  EXPECT_EQ(std::count(host.trace.begin(), host.trace.end(), "paint"), 0);
}

TEST_F(PeriodicWorkTest, ATimedPauseEndsWhenItsTimeHasPassedAndNotBefore) {
  host.paused = true;
  host.pauseStart = 100;
  host.pauseLength = 5;
  // With a start of 100 and a length of 5, these are 1 and 4 seconds into the pause. At 105
  // exactly 5 have passed, which is already enough to resume.
  for (uint32_t s : {101u, 104u}) {
    host.seconds = s;
    work.Tick();
    EXPECT_TRUE(host.paused) << s;
  }
  host.seconds = 105;
  work.Tick();
  EXPECT_FALSE(host.paused);
  // The resume above cleared the flag, so the pause is set up anew. The length is still 5, which
  // shows that a start of 0 alone switches the limit off.
  host.paused = true;
  host.pauseStart = 0;  // no time limit
  host.seconds = 10000;
  work.Tick();
  EXPECT_TRUE(host.paused);
}

TEST_F(PeriodicWorkTest, APendingQuitPerformsExitAndClosesWaitForScripts) {
  Open(7);
  table->Slot(7).deferredWork = kWorkClosePending;
  // The pause start stays 0, so this pause has no time limit and the first tick cannot end it
  // before the close is considered.
  host.paused = true;
  work.Tick();
  EXPECT_EQ(std::count(host.trace.begin(), host.trace.end(), "close 7"), 0);
  host.paused = false;
  work.quitPending = true;
  host.trace.clear();
  work.Tick();
  EXPECT_EQ(std::count(host.trace.begin(), host.trace.end(), "close 7"), 1);
  // The quit command is the last thing the tick does, after the pending close has been asked for.
  EXPECT_EQ(host.trace.back(), "command 57665");
}

// No window is opened and the host reports none visible, so the tick leaves kiosk mode as its
// final act.
TEST_F(PeriodicWorkTest, KioskModeEndsWhenNoWindowIsLeft) {
  host.kiosk = true;
  work.Tick();
  EXPECT_EQ(host.trace.back(), "kiosk over");
}

}  // namespace
}  // namespace tabulo::shell
