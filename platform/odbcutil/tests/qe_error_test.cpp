// Error records, lists and the per-thread current list.
#include <gtest/gtest.h>

#include <thread>

#include "qe_error.h"

// Covers error records from a single text up to the list that a thread reports into. Records are
// filled with the stream operator, collected and re-sorted in lists, and finally added through the
// keeper, which picks the list of the calling thread.
TEST(QeError, PlaceholdersFillInOrder) {
  QeError record(6055, "p%n2 s%n3 in %n1 (%s1)", QeErrorType::kError, 94, 0);
  // Numbers and strings are counted apart: 4, 25 and 3 fill %n1, %n2 and %n3 wherever they stand,
  // and "ts" fills %s1.
  record << 4 << 25 << 3 << "ts";
  EXPECT_EQ(record.text(), "p25 s3 in 4 (ts)");
  QeError appended(6009, "Numeric overflow, column %n1.", QeErrorType::kError, 34, 0);
  appended << 2;
  appended.appendText(" Error in column %n1.");
  // The first %n1 is already replaced, so 7 goes to the one in the appended text.
  appended << 7;
  EXPECT_EQ(appended.text(), "Numeric overflow, column 2. Error in column 7.");
}

TEST(QeErrorList, MixAndStableResort) {
  QeErrorList list;
  // The expected codes are 0 for an empty list, 1 for errors only, 2 for both kinds and 3 for
  // warnings only.
  EXPECT_EQ(list.getErrorsMix(), 0);
  list.append(std::make_unique<QeError>(1, "w1", QeErrorType::kWarning, 2, 0));
  EXPECT_EQ(list.getErrorsMix(), 3);
  list.append(std::make_unique<QeError>(2, "e", QeErrorType::kError, 60, 0));
  EXPECT_EQ(list.getErrorsMix(), 2);
  list.append(std::make_unique<QeError>(3, "w2", QeErrorType::kWarning, 2, 0));
  // Errors come before warnings; the two warnings compare equal and must keep their order.
  list.realResort([](const QeError& a, const QeError& b) { return !a.isWarning() && b.isWarning(); });
  ASSERT_EQ(list.count(), 3u);
  EXPECT_EQ(list.at(0)->text(), "e");
  EXPECT_EQ(list.at(1)->text(), "w1");
  EXPECT_EQ(list.at(2)->text(), "w2");
  // Both warnings now stand at the end, so two removals leave just the error.
  list.removeLast();
  list.removeLast();
  EXPECT_EQ(list.getErrorsMix(), 1);
}

TEST(QeErrorKeeper, CurrentListBelongsToTheThread) {
  QeErrorList mine;
  QeErrorList theirs;
  QeErrorKeeper::setErrorList(&mine);
  std::thread other([&] {
    // The list set by the main thread must not be visible here.
    EXPECT_EQ(QeErrorKeeper::getOwnerOfList(), nullptr);
    QeErrorKeeper::setErrorList(&theirs);
    QeErrorKeeper::addError(std::make_unique<QeError>(0, "other", QeErrorType::kError, 60, 0));
  });
  // Joining first ensures that the other thread has finished with its list before it is read
  // below.
  other.join();
  QeErrorKeeper::addError(std::make_unique<QeError>(0, "mine", QeErrorType::kError, 60, 0));
  ASSERT_EQ(mine.count(), 1u);
  EXPECT_EQ(QeErrorKeeper::getLastError()->text(), "mine");
  ASSERT_EQ(theirs.count(), 1u);
  EXPECT_EQ(theirs.at(0)->text(), "other");
  QeErrorKeeper::clearLastError();
  EXPECT_EQ(mine.count(), 0u);
  // From here on the thread has no list, so the next error is dropped and there is no last error
  // to return.
  QeErrorKeeper::giveUpErrorList();
  QeErrorKeeper::addError(std::make_unique<QeError>(0, "lost", QeErrorType::kError, 60, 0));
  EXPECT_EQ(mine.count(), 0u);
  EXPECT_EQ(QeErrorKeeper::getLastError(), nullptr);
}
