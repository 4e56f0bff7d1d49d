// A record another user added reaches a guest's document as a notice. When
// the notices are applied, a sorted document showing all its records takes
// the record at the end of its sorted order and is marked as having
// additions (state 2, "Semi-sorted" in its window), and the set its window
// shows counts the record and meets it last. With a found set the record
// is not among the found, so the sorted order and its state stay; an
// unsorted document gets no sorted order.
#include <gtest/gtest.h>

#include <vector>

#include "record_fixture.h"
#include "records/sorted_list.h"
#include "sharing/change_notices.h"
#include "sharing/record_notices.h"

namespace tabulo::core::sharing {
namespace {

using core::testing::Id;
using core::testing::IdOf;
using core::testing::SortedRecord;

class AddedElsewhere : public core::testing::RecordTest {};

TEST_F(AddedElsewhere, ARecordJoinsTheEndOfASortedOrderShowingAllRecordsAndMarksIt) {
  struct Case {
    const char* what;
    uint8_t sortState;
    bool foundSet;
    bool joins;
    uint8_t stateAfter;
  };
  const Case cases[] = {
      {"sorted, all records shown", kSorted, false, true, kSortedWithAdditions},
      {"already with additions", kSortedWithAdditions, false, true, kSortedWithAdditions},
      {"sorted, a found set shown", kSorted, true, false, kSorted},
      {"not sorted", kNotSorted, false, false, kNotSorted},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++round;
    // A guest's record lists live in its cache; notices queue in its scratch file.
    UseNewFiles(round);
    CreateRecords(9, [](int i) { return i % 2 == 0; });
    if (!c.foundSet) {
      ASSERT_EQ(IgnoreMissing(StoreDelete(file_, kFoundSetListKey)), kEngineNoErr);
    }
    std::vector<SortedRecord> records;
    for (size_t i = 0; i < allIds_.size(); ++i) records.push_back({{uint16_t((i * 7) % 3)}, allIds_[i]});
    const std::vector<Id> sorted = WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, records);
    RecordSet* shown = nullptr;
    ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 1, kAllRecordsListKey, false, &shown));
    doc_.mainRecordSet = shown;
    doc_.sortState = c.sortState;
    doc_.totalCount = 9;
    const uint32_t countBefore = RecordSetCount(shown);

    // The id the host gave the other user's record.
    int16_t recordsNode = Node(KeyOfByte(5));
    StoreKey added;
    ASSERT_EQ(StoreNextSerial(added, recordsNode), 0);
    StoreFreeCursor(recordsNode);
    RecordChangeNotice(&doc_, kNoticeKindAdded, added);
    ASSERT_TRUE(doc_.pendingNotices);
    core::testing::gShellRecord.ticks += 5000;
    ASSERT_EQ(ApplyChangeNotices(&doc_), 1);

    EXPECT_EQ(doc_.totalCount, 10u);
    EXPECT_EQ(doc_.sortState, c.stateAfter);
    std::vector<Id> expected = sorted;
    if (c.joins) expected.push_back(IdOf(added));
    EXPECT_EQ(SortedIds(doc_.stateSlot, kSortedFoundSetKey), expected);
    if (c.joins) {
      EXPECT_EQ(RecordSetCount(shown), countBefore + 1);
      ASSERT_TRUE(RecordSetGoToIndex(shown, int32_t(countBefore + 1)));
      EXPECT_EQ(Current(shown), IdOf(added));
    }
    doc_.mainRecordSet = nullptr;
  }
}

}  // namespace
}  // namespace tabulo::core::sharing
