// Data slots and re-entrant critical sections.
#include <gtest/gtest.h>

#include <thread>

#include "qe_threads.h"

// Uses second threads to show what is shared and what is held per thread; each is joined before
// its result is read.
TEST(QeThreads, TaskSlotsAreSharedThreadSlotsAreNot) {
  int value = 0;
  mdsSetPerTaskData(5, &value);
  mdsSetPerThreadData(5, &value);
  std::thread other([&] {
    EXPECT_EQ(mdsGetPerTaskData(5), &value);
    EXPECT_EQ(mdsGetPerThreadData(5), nullptr);
  });
  other.join();
  EXPECT_EQ(mdsGetPerThreadData(5), &value);
  // The slots outlive this test, so they must not keep pointing at its local variable.
  mdsSetPerTaskData(5, nullptr);
  mdsSetPerThreadData(5, nullptr);
  // The slot count is itself one past the last valid index.
  EXPECT_EQ(mdsGetPerTaskData(kQeDataSlots), nullptr);
}

TEST(QeThreads, SectionReentersOnOneThreadAndExcludesOthers) {
  QeCriticalSection section;
  section.enter();
  section.enter();
  bool otherGotIt = true;
  // The attempt needs another thread, since the holder would simply enter again.
  std::thread([&] { otherGotIt = section.tryEnter(); }).join();
  EXPECT_FALSE(otherGotIt);
  // Two enters need two leaves before another thread can get in.
  section.leave();
  section.leave();
  std::thread([&] {
    otherGotIt = section.tryEnter();
    if (otherGotIt) section.leave();
  }).join();
  EXPECT_TRUE(otherGotIt);
}

TEST(QeThreads, LeavingWithoutEnteringChangesNothing) {
  QeCriticalSection section;
  section.leave();  // not held: nothing to release
  section.enter();
  bool otherLeft = false;
  std::thread([&] {
    section.leave();  // another thread cannot release it
    otherLeft = true;
  }).join();
  EXPECT_TRUE(otherLeft);
  bool otherGotIt = true;
  std::thread([&] { otherGotIt = section.tryEnter(); }).join();
  EXPECT_FALSE(otherGotIt);
  section.leave();
}
