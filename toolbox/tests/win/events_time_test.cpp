// Ticks, mouse queries over queued messages, flags, and the clock functions
// against the system's own date conversions.
#include <gtest/gtest.h>

#include "core/mac_clock.h"
#include "pixel_test_support.h"
#include "xevt.h"

namespace {

DWORD gFakeMilliseconds = 0;
DWORD FakeClock() { return gFakeMilliseconds; }
// Every reading moves the time on by 7 ms, so a loop that waits for the clock ends without real
// waiting.
DWORD SteppingClock() { return gFakeMilliseconds += 7; }

SHORT gButtonState = 0;
// Gives the same state whichever key is asked for.
SHORT FakeKeyState(int) { return gButtonState; }

class EventsTime : public ::testing::Test {
 protected:
  void TearDown() override {
    // The sources are global to the library; a fake left in place would feed the tests that
    // follow.
    toolbox::SetMillisecondSource(nullptr);
    toolbox::SetKeyStateSource(nullptr);
    MSG message;
    // Messages posted to this thread outlive the test. A button-up left in the queue would change
    // the answer of a later StillDown.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

TEST_F(EventsTime, TicksAreSixtiethsOfASecond) {
  toolbox::SetMillisecondSource(FakeClock);
  gFakeMilliseconds = 1000;
  // Milliseconds become ticks by * 6 / 100: 1000 gives 60.
  EXPECT_EQ(XEvt::TickCount(), 60u);
  gFakeMilliseconds = 0xFFFFFFFFu;  // 49.7 days of uptime: no fold-over at 8 days
  // The product needs 64 bits. In 32 bits it would overflow once the milliseconds pass 2^32 / 6,
  // after a little over 8 days.
  EXPECT_EQ(XEvt::TickCount(), static_cast<uint32_t>(0xFFFFFFFFull * 6 / 100));
  EXPECT_EQ(XEvt::GetDblTime(), GetDoubleClickTime() * 6 / 100);
}

TEST_F(EventsTime, DelayWaitsSixteenAndAHalfMillisecondsATick) {
  toolbox::SetMillisecondSource(SteppingClock);
  gFakeMilliseconds = 100;
  uint32_t finalTicks = 0;
  XEvt::Delay(10, &finalTicks);  // 165 ms
  EXPECT_GE(gFakeMilliseconds - 100, 165u);
  // The wait may overshoot by less than two clock steps of 7 ms.
  EXPECT_LT(gFakeMilliseconds - 100, 165u + 14);
  // A tick of 16.5 ms is 33 / 2 ms, hence 2 * ms / 33. The 7 is taken off because the first
  // reading already moved the clock to 107: a wait that ends at 275 lasted 168 ms, which is 10
  // ticks.
  EXPECT_EQ(finalTicks, 2 * (gFakeMilliseconds - 100 - 7) / 33);
}

TEST_F(EventsTime, StillDownSeesAQueuedButtonUp) {
  toolbox::SetKeyStateSource(FakeKeyState);
  // The high bit of a key state means that the key is down.
  gButtonState = static_cast<SHORT>(0x8000);  // reads down
  EXPECT_TRUE(XEvt::StillDown());
  PostThreadMessageA(GetCurrentThreadId(), WM_MOUSEMOVE, 0, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_LBUTTONUP, 0, 0);
  // The key state still reads down, so the answer comes from the button-up waiting in the queue
  // behind the mouse move.
  EXPECT_FALSE(XEvt::StillDown());
  MSG message;
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE))
      << "mouse moves are dropped";
  PostThreadMessageA(GetCurrentThreadId(), WM_RBUTTONDOWN, 0, 0);
  // A queued press of the right button does not count as a release, and the earlier button-up no
  // longer has an effect.
  EXPECT_TRUE(XEvt::StillDown());
  gButtonState = 0;
  EXPECT_FALSE(XEvt::StillDown());
  EXPECT_FALSE(XEvt::WaitMouseUp());
}

TEST_F(EventsTime, FlagsAndContextualClicks) {
  XEvt::SetCapture(1);
  EXPECT_EQ(XEvt::HasCapture(), 1);
  XEvt::SetCapture(0);
  EXPECT_EQ(XEvt::HasCapture(), 0);
  // The count is shared by the whole program, so it is compared with its value at the start and
  // brought back to it afterwards.
  const int32_t start = XEvt::GetMessageCount();
  XEvt::IncrementMessageCount();
  XEvt::IncrementMessageCount();
  XEvt::DecrementMessageCount();
  EXPECT_EQ(XEvt::GetMessageCount(), start + 1);
  XEvt::DecrementMessageCount();
  XNEventRecord event{};
  event.modifiers = 0x1000;
  EXPECT_EQ(XEvt::IsShowContextualMenuClick(&event), 1);
  // All the lower bits are set and 0x1000 is not, which shows that this one bit decides.
  event.modifiers = 0x0FFF;
  EXPECT_EQ(XEvt::IsShowContextualMenuClick(&event), 0);
}

TEST_F(EventsTime, GetTimeCountsWeekdaysFromZeroAndTheClockFromOne) {
  XNDateTimeRec now{};
  XGetTime(&now);
  uint32_t seconds = 0;
  XDate2Secs(&now, &seconds);
  XNDateTimeRec back{};
  XSecondsToDate(seconds, &back);
  EXPECT_EQ(back.year, now.year);
  EXPECT_EQ(back.month, now.month);
  EXPECT_EQ(back.day, now.day);
  // XGetTime numbers the days of the week from 0 and XSecondsToDate from 1, so the same day
  // differs by one.
  EXPECT_EQ(back.dayOfWeek, now.dayOfWeek + 1);
  const uint32_t clock = XGetDateTime();
  // The clock is read after the date was taken, so it cannot be behind; a few seconds are allowed
  // for a slow run.
  EXPECT_GE(clock, seconds);
  EXPECT_LT(clock - seconds, 5u);
}

TEST_F(EventsTime, PackedFileDatesAgreeWithTheSystem) {
  // The cases include the first day a DOS date can hold, the last second of a 32-bit count from
  // 1904, and a leap day.
  const XNDateTimeRec cases[] = {{1998, 7, 14, 13, 45, 58, 0}, {1980, 1, 1, 0, 0, 0, 0},
                                 {2040, 2, 6, 6, 28, 15, 0}, {2000, 2, 29, 23, 59, 59, 0}};
  for (const XNDateTimeRec& c : cases) {
    FILETIME file{};
    SYSTEMTIME system{};
    ASSERT_TRUE(DosDateTimeToFileTime(tabulo::PackFileDate(&c), tabulo::PackFileTime(&c), &file));
    ASSERT_TRUE(FileTimeToSystemTime(&file, &system));
    EXPECT_EQ(system.wYear, c.year);
    EXPECT_EQ(system.wMonth, c.month);
    EXPECT_EQ(system.wDay, c.day);
    EXPECT_EQ(system.wHour, c.hour);
    EXPECT_EQ(system.wMinute, c.minute);
    // DOS times keep seconds in steps of two: 59 comes back as 58 and 15 as 14.
    EXPECT_EQ(system.wSecond, c.second / 2 * 2);
  }
}

TEST_F(EventsTime, GetMouseIsInLocalCoordinatesOfTheCurrentPort) {
  toolbox_test::MemoryPort memory(8, 8);
  XQD::SetOrigin(10, 20);
  POINT cursor{};
  GetCursorPos(&cursor);
  XNPoint point{};
  XEvt::GetMouse(&point);
  // The port's origin is added to the cursor's screen position. The cursor has to stay still
  // between the two readings.
  EXPECT_EQ(point.h, cursor.x + 10);
  EXPECT_EQ(point.v, cursor.y + 20);
}

}  // namespace
