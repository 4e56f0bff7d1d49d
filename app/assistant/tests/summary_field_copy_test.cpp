// The work area's copy of the file's summary field keys: a file without
// summary fields gives an empty list and no alert; one with them gives
// their keys, and an earlier copy's keys do not stay.
#include <gtest/gtest.h>

#include <vector>

#include "key_schema.h"
#include "layout_generation.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "storage_fixture.h"
#include "store_key.h"
#include "summary_field_copy.h"

namespace tabulo::assistant {
namespace {

// Source list and copied list are both kept in the one file that SetUp makes for each test, so
// slot_ serves for preparing, copying and reading back.
class SummaryFieldCopy : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("summaries.TQ5");
    fields_ = core::FieldDocument{slot_, slot_, 0, 0, false, false};
  }

  // Reads the copied list back in cursor order. A key is a length byte followed by that many
  // bytes, so key[0] + 1 bytes are taken, and {2, 1, 4} is a key of the two bytes 1 and 4.
  std::vector<std::vector<uint8_t>> Copied() {
    std::vector<std::vector<uint8_t>> keys;
    core::StoreKey listKey, key;
    core::KeyJoin2(listKey, core::KeyOfByte(kWorkArea), core::KeyOfByte(kSummaryFieldsList));
    core::NodeCursor list(slot_, listKey);
    EXPECT_TRUE(list.open());
    // EXPECT_TRUE only records the failure, and an ASSERT cannot be used in a function that
    // returns a value, so this return keeps the walk off a list that did not open.
    if (!list.open()) return keys;
    for (bool more = list.First(key); more; more = list.Next(key)) keys.emplace_back(key, key + key[0] + 1);
    return keys;
  }

  int16_t slot_ = 0;
  core::FieldDocument fields_{};
};

// Copied() records a failure when the list does not open, so an empty result alone does not pass
// this test.
TEST_F(SummaryFieldCopy, NoSummaryFieldsGiveAnEmptyListAndNoAlert) {
  ASSERT_TRUE(CopySummaryFieldIndex(&fields_, slot_));
  EXPECT_TRUE(Copied().empty());
  EXPECT_TRUE(core::testing::gShellRecord.alerts.empty());
}

TEST_F(SummaryFieldCopy, CopiesTheSummaryKeysAnew) {
  core::StoreKey typesKey, summaryKey;
  core::KeyJoin2(typesKey, core::KeyOfByte(3), core::KeyOfByte(2));
  core::KeyJoin2(summaryKey, typesKey, core::KeyOfByte(7));
  const std::vector<std::vector<uint8_t>> expected = {{2, 1, 4}, {2, 1, 9}};
  {
    // The cursors live in this block only, so they are gone before the copy runs.
    core::NodeCursor summaries(slot_, summaryKey, core::NodeCursor::Missing::kCreate);
    ASSERT_TRUE(summaries.open());
    for (const auto& key : expected) ASSERT_EQ(core::StorePutKey(summaries.slot(), key.data()), 0);
    // Another type's list is not copied.
    core::StoreKey numbersKey;
    // Same parent key, with 2 in place of 7.
    core::KeyJoin2(numbersKey, typesKey, core::KeyOfByte(2));
    core::NodeCursor numbers(slot_, numbersKey, core::NodeCursor::Missing::kCreate);
    ASSERT_TRUE(numbers.open());
    ASSERT_EQ(core::StorePutKey(numbers.slot(), core::KeyOfByte(5)), 0);
  }
  ASSERT_TRUE(CopySummaryFieldIndex(&fields_, slot_));
  {
    core::StoreKey listKey;
    core::KeyJoin2(listKey, core::KeyOfByte(kWorkArea), core::KeyOfByte(kSummaryFieldsList));
    core::NodeCursor list(slot_, listKey);
    ASSERT_TRUE(list.open());
    // Key 200 is not in the source list, so a second copy that merely added keys would leave it
    // here and fail the comparison below.
    ASSERT_EQ(core::StorePutKey(list.slot(), core::KeyOfByte(200)), 0);
  }
  ASSERT_TRUE(CopySummaryFieldIndex(&fields_, slot_));
  EXPECT_EQ(Copied(), expected);
  EXPECT_TRUE(core::testing::gShellRecord.alerts.empty());
}

}  // namespace
}  // namespace tabulo::assistant
