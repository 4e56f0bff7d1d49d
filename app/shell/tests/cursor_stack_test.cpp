// The cursor stack on an injected clock: what the screen shows at each tick
// for delayed busy cursors, pops, script substitution, animated kinds and a
// stack pushed past its depth.
#include "cursor_stack.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tabulo::shell {
namespace {

// Drives a cursor stack by hand through a fake host whose clock moves just when a test moves it.
// The stack reads the time and the script state from the host and reports each cursor change
// through SetCursorId, which records it, so a test can look at the latest cursor or at the whole
// history. Advance moves the clock before it calls CursorTick, so the stack sees each new tick
// once. The fixture puts an arrow at the bottom level before each test.
class FakeCursorHost : public CursorHost {
 public:
  uint32_t now = 1000;
  std::vector<uint16_t> shown;
  // Frames have consecutive numbers, and the stack counts them by asking for each. This set gives
  // table entry 3 three frames, entry 5 one, entry 7 two, and entry 6 none.
  std::set<uint16_t> library = {2300, 2301, 2302, 2500, 2700, 2701};
  bool script = false, noAbort = false, modal = false;
  bool mouse = true;
  int displayCount = 0;

  uint32_t TickCount() override { return now; }
  void SetCursorId(uint16_t id) override { shown.push_back(id); }
  bool HasLibraryCursor(uint16_t id) override { return library.count(id) > 0; }
  bool ScriptRunning() override { return script; }
  bool ScriptDisallowsAbort() override { return noAbort; }
  bool ModalDialogOrAlertOpen() override { return modal; }
  bool MousePresent() override { return mouse; }
  // Works as a counter, as on Windows: showing adds one, hiding takes one away, and the pointer is
  // visible from 0 up.
  int ShowCursor(bool show) override { return displayCount += show ? 1 : -1; }

  uint16_t OnScreen() const { return shown.empty() ? 0 : shown.back(); }
  // Runs the tick every tick for n ticks.
  void Advance(CursorStack& stack, uint32_t ticks) {
    for (uint32_t i = 0; i < ticks; ++i) {
      ++now;
      stack.CursorTick();
    }
  }
};

constexpr uint16_t kArrow = 0x7F00, kIBeam = 0x7F01, kWait = 0x7F02;

class CursorStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stack.Init();
    // Init leaves the wait cursor on level 1. This replaces it in place, without a push, and the
    // history is then cleared so that a test sees nothing from the start-up.
    stack.SetCursorKind(kArrowCursor, 0);
    host.shown.clear();
  }
  // Declared before the stack, which keeps a pointer to it: members are built in this order and
  // destroyed in reverse.
  FakeCursorHost host;
  CursorStack stack{&host};
};

TEST_F(CursorStackTest, TheTableCountsTheLibrarysFrames) {
  EXPECT_EQ(stack.TableEntry(0).id, kArrow);
  EXPECT_EQ(stack.TableEntry(3).id, 2300);
  EXPECT_EQ(stack.TableEntry(3).frames, 3);
  EXPECT_EQ(stack.TableEntry(4).id, kWait);
  EXPECT_EQ(stack.TableEntry(5).frames, 1);
  EXPECT_EQ(stack.TableEntry(6).frames, 0);
  EXPECT_EQ(stack.TableEntry(7).frames, 2);
  EXPECT_EQ(stack.TableEntry(14).id, 3400);
}

TEST_F(CursorStackTest, StartUpRunsUnderTheWaitCursor) {
  FakeCursorHost fresh;
  CursorStack started(&fresh);
  started.Init();
  EXPECT_EQ(fresh.OnScreen(), kWait);
  EXPECT_EQ(started.TopLevel(), 1);
}

TEST_F(CursorStackTest, AWaitPoppedWithin45TicksNeverShows) {
  stack.PushCursor(kWaitCursor);
  host.Advance(stack, 44);
  stack.PopCursor();
  host.Advance(stack, 100);
  // The whole history is searched, not just the last cursor, so a wait that flashed up briefly
  // would be caught too.
  for (uint16_t id : host.shown) EXPECT_NE(id, kWait);
}

TEST_F(CursorStackTest, AWaitHeld60TicksShowsAndItsPopRestoresAtOnce) {
  stack.PushCursor(kIBeamCursor);
  EXPECT_EQ(host.OnScreen(), kIBeam);
  stack.PushCursor(kWaitCursor);
  // Pushed at tick 1000, the wait is due at 1045. At exactly that tick the old cursor still
  // stands, since the clock has to pass the due tick.
  host.Advance(stack, 45);
  EXPECT_EQ(host.OnScreen(), kIBeam);
  host.Advance(stack, 15);
  EXPECT_EQ(host.OnScreen(), kWait);
  stack.PopCursor();
  EXPECT_EQ(host.OnScreen(), kIBeam);
}

TEST_F(CursorStackTest, APopBackToAnOverdueWaitShowsItAtOnce) {
  stack.PushCursor(kWaitCursor);
  host.Advance(stack, 10);
  stack.PushCursor(kArrowCursor);
  // The wait's due tick keeps running while it is covered: it was due at 1045 and the clock now
  // reads 1060.
  host.Advance(stack, 50);
  EXPECT_NE(host.OnScreen(), kWait);
  stack.PopCursor();
  EXPECT_EQ(host.OnScreen(), kWait);
}

TEST_F(CursorStackTest, APopBackToAPendingWaitKeepsTheRestOfItsDelay) {
  stack.PushCursor(kWaitCursor);
  host.Advance(stack, 10);
  stack.PushCursor(kIBeamCursor);
  host.Advance(stack, 5);
  stack.PopCursor();
  // The screen keeps the I-beam that was just popped, because the level below has nothing to show
  // yet.
  EXPECT_EQ(host.OnScreen(), kIBeam);
  // 10 + 5 + 30 brings the clock to the due tick, 1045, which is not enough; the next two ticks
  // pass it. A delay restarted by the pop would run until 1060.
  host.Advance(stack, 30);
  EXPECT_EQ(host.OnScreen(), kIBeam);
  host.Advance(stack, 2);
  EXPECT_EQ(host.OnScreen(), kWait);
}

TEST_F(CursorStackTest, AnInnerWaitDoesNotReplaceTheBusyCursor) {
  stack.PushCursor(kBusyCursor);
  stack.PushCursor(kWaitCursor);
  EXPECT_EQ(stack.TopKind(), kBusyCursor);
}

TEST_F(CursorStackTest, ScriptsReplaceThePhasesCursor) {
  struct Case {
    bool noAbort, modal;
    uint8_t asked, expected;
    uint32_t due;
  } cases[] = {
      {false, false, kIBeamCursor, kBusyCursor, 45},
      {true, false, kIBeamCursor, kWaitCursor, 45},
      {false, true, kIBeamCursor, kArrowCursor, 0},
      {false, false, 5, 5, 45},
      {false, false, 7, 7, 0},
  };
  // A running script turns the I-beam into the busy cursor, into the wait cursor when aborting is
  // disallowed, and into an undelayed arrow when a modal dialog is open. Kinds 5 and 7 are kept as
  // asked, the first with the delay and the second without.
  for (const Case& c : cases) {
    host.script = true;
    host.noAbort = c.noAbort;
    host.modal = c.modal;
    stack.PushCursor(c.asked);
    EXPECT_EQ(stack.TopKind(), c.expected) << int(c.asked);
    // A due tick of 0 means the cursor shows at once, so it must not be turned into a distance
    // from now.
    EXPECT_EQ(stack.TopDueTick() == 0 ? 0u : stack.TopDueTick() - host.now, c.due) << int(c.asked);
    stack.PopCursor();
  }
}

TEST_F(CursorStackTest, AThreeFrameCursorStepsEvery11Ticks) {
  stack.PushCursorState(kBusyCursor, 0);
  EXPECT_EQ(host.OnScreen(), 2300);
  std::vector<uint16_t> frames;
  for (int i = 0; i < 33; ++i) {
    host.Advance(stack, 1);
    frames.push_back(host.OnScreen());
  }
  // Frames change once more than 30 / 3 = 10 ticks have passed.
  EXPECT_EQ(frames[9], 2300);
  // Index i holds the screen after i + 1 ticks, so the changes come at ticks 11, 22 and 33, the
  // last one back to the first frame.
  EXPECT_EQ(frames[10], 2301);
  EXPECT_EQ(frames[21], 2302);
  EXPECT_EQ(frames[32], 2300);
}

TEST_F(CursorStackTest, PushesPastTheDepthPairWithTheirPops) {
  // The kinds alternate so that neighbouring levels differ.
  for (int i = 0; i < 25; ++i) stack.PushCursorState(uint8_t(i % 2 ? kIBeamCursor : kCrossCursor), 0);
  EXPECT_EQ(stack.TopLevel(), 20);
  // 19 pushes fill levels 2 to 20; the six refused ones are popped first
  // and change nothing.
  for (int i = 0; i < 6; ++i) stack.PopCursor();
  EXPECT_EQ(stack.TopLevel(), 20);
  for (int i = 0; i < 19; ++i) stack.PopCursor();
  EXPECT_EQ(stack.TopLevel(), 1);
  EXPECT_EQ(stack.TopKind(), kArrowCursor);
  // The bottom level cannot be popped.
  stack.PopCursor();
  EXPECT_EQ(stack.TopLevel(), 1);
}

TEST_F(CursorStackTest, WithoutAMouseTheBusyPointerIsMadeVisible) {
  host.mouse = false;
  host.displayCount = -1;
  stack.PushCursorState(kBusyCursor, 0);
  // One call raises the count from -1 to 0, and the pop has to undo it, or the pointer would stay
  // visible.
  EXPECT_EQ(host.displayCount, 0);
  stack.PopCursor();
  EXPECT_EQ(host.displayCount, -1);
}

}  // namespace
}  // namespace tabulo::shell
