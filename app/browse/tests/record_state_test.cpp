// The window's records found again by key after another set deleted one.
#include "record_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_fixture.h"
#include "operations/record_operations.h"
#include "records/record_set.h"

namespace tabulo::browse {
namespace {

class RecordStateKeys : public core::testing::EditingTest {
 protected:
  std::string KeyOf(const core::RecordSet* set) {
    return std::string(reinterpret_cast<const char*>(set->currentKey), size_t(set->currentKey[0]) + 1);
  }
  const uint8_t* Bytes(const std::string& key) { return reinterpret_cast<const uint8_t*>(key.data()); }
};

TEST_F(RecordStateKeys, ARecordIsFoundByKeyWhereverItStandsAfterADeletion) {
  MakeField("Name", core::kStandardField, core::kTextType);
  core::RecordSet* other = OpenAll();
  for (int i = 0; i < 4; ++i) ASSERT_EQ(core::RecordSetNewRecord(other, false, false), 0);
  RecordState records;
  ASSERT_TRUE(records.Open(&doc_));
  ASSERT_EQ(records.Count(), 4);
  std::vector<std::string> keys;
  for (int32_t i = 1; i <= 4; ++i) {
    core::RecordSet* row = records.RowSet(i);
    ASSERT_NE(row, nullptr);
    keys.push_back(KeyOf(row));
  }
  // Another set (another document's portal) deletes the second record.
  ASSERT_TRUE(core::RecordSetGoToIndex(other, 2));
  ASSERT_EQ(KeyOf(other), keys[1]);
  ASSERT_EQ(core::RecordSetDeleteCurrent(other), 0);
  ASSERT_EQ(records.Count(), 3);
  // By position the third record now stands second: a key compared there
  // would take it for missing too.
  ASSERT_NE(records.RowSet(2), nullptr);
  EXPECT_EQ(KeyOf(records.RowSet(2)), keys[2]);
  struct Case {
    size_t record;
    bool found;
    int32_t position;
  } cases[] = {{0, true, 1}, {1, false, 0}, {2, true, 2}, {3, true, 3}, {1, false, 0}, {0, true, 1}};
  for (const Case& c : cases) {
    core::RecordSet* row = records.RowSetOfKey(Bytes(keys[c.record]));
    ASSERT_EQ(row != nullptr, c.found) << c.record;
    if (row == nullptr) continue;
    EXPECT_EQ(KeyOf(row), keys[c.record]);
    EXPECT_EQ(core::RecordSetGetPosition(row), c.position) << c.record;
  }
  // After a key that named no record, the rows go on by position.
  EXPECT_EQ(records.RowSetOfKey(Bytes(keys[1])), nullptr);
  ASSERT_NE(records.RowSet(3), nullptr);
  EXPECT_EQ(KeyOf(records.RowSet(3)), keys[3]);
  EXPECT_EQ(records.RowSetOfKey(nullptr), nullptr);
  records.Close();
}

// In list view every row shows the field being edited: only the row of the
// record being edited leaves it to the editor (the drawing skips it there);
// every other row draws its own value. Without a record given, the object
// is the editor's wherever it is drawn.
TEST_F(RecordStateKeys, OnlyTheEditedRecordsRowLeavesTheActiveFieldToTheEditor) {
  MakeField("Name", core::kStandardField, core::kTextType);
  core::RecordSet* other = OpenAll();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(core::RecordSetNewRecord(other, false, false), 0);
  RecordState records;
  ASSERT_TRUE(records.Open(&doc_));
  ASSERT_TRUE(records.GoToRecord(2));
  const std::string edited = KeyOf(records.set());
  CoreFieldValues values(&doc_, records.set());
  values.SetActiveObject(4, Bytes(edited));
  for (int32_t position = 1; position <= 3; ++position) {
    values.SetRecordSet(records.RowSet(position));
    EXPECT_EQ(values.IsActiveField(4), position == 2) << "row " << position;
    EXPECT_FALSE(values.IsActiveField(5)) << "row " << position;
  }
  values.SetActiveObject(4);
  values.SetRecordSet(records.RowSet(3));
  EXPECT_TRUE(values.IsActiveField(4));
  values.SetActiveObject(-1, Bytes(edited));
  EXPECT_FALSE(values.IsActiveField(4));
  records.Close();
}

}  // namespace
}  // namespace tabulo::browse
