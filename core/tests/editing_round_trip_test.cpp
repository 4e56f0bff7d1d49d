// Ten thousand records made, edited, reverted and committed through record
// sets, then the file closed and opened again: every value, the count and
// every position are checked against a plain model of what was written.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "key_schema.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::KeyOf;

constexpr int kRecords = 10000;

struct ModelRecord {
  Bytes id;
  std::string name;
  std::string notes;             // often longer than 255 bytes
  std::string scores[3];         // repetitions 1 to 3
  int commitsThatChanged = 0;    // edits after creation
};

std::string LongText(std::mt19937& random, int index) {
  std::string text = "notes of " + std::to_string(index) + ":";
  size_t length = 256 + random() % 1200;
  while (text.size() < length) text += char('a' + random() % 26);
  return text;
}

class EditingRoundTrip : public testing::EditingTest {
 protected:
  // Counts the keys under a list node of the file (the document's own count
  // is set up from it when the file opens).
  uint32_t CountList(const uint8_t* listKey) {
    int16_t list = 0;
    StoreNewCursor(&list);
    uint32_t count = 0;
    if (StoreDescend(file_, listKey, list)) {
      StoreKey id;
      StoreSeekFirst(list);
      while (StoreNextKey(list, id)) ++count;
    }
    StoreFreeCursor(list);
    return count;
  }

  void WriteRecord(RecordSet* set, const ModelRecord& record) {
    ASSERT_EQ(Write(set, Ref(name_), record.name), 0);
    ASSERT_EQ(Write(set, Ref(notes_), record.notes), 0);
    for (int16_t r = 1; r <= 3; ++r) ASSERT_EQ(Write(set, Ref(scores_, r), record.scores[r - 1]), 0);
  }

  void ExpectRecord(RecordSet* set, const ModelRecord& record, int position) {
    ASSERT_EQ(KeyOf(set->currentKey), record.id) << position;
    ASSERT_EQ(RecordSetGetPosition(set), position);
    ASSERT_EQ(Read(set, Ref(name_)), record.name) << position;
    ASSERT_EQ(Read(set, Ref(notes_)), record.notes) << position;
    for (int16_t r = 1; r <= 3; ++r) ASSERT_EQ(Read(set, Ref(scores_, r)), record.scores[r - 1]) << position;
    ASSERT_EQ(RecordSetGetModCount(set), record.commitsThatChanged) << position;
  }

  Bytes name_, notes_, scores_;
};

TEST_F(EditingRoundTrip, TenThousandRecordsSurviveEditsRevertsCommitsAndReopening) {
  name_ = MakeField("Name", kStandardField, kTextType);
  notes_ = MakeField("Notes", kStandardField, kTextType);
  scores_ = MakeField("Scores", kStandardField, kNumberType, 3);
  std::mt19937 random(20261214);
  std::vector<ModelRecord> model(kRecords);
  RecordSet* set = OpenAll();
  for (int i = 0; i < kRecords; ++i) {
    ModelRecord& record = model[size_t(i)];
    record.name = "name " + std::to_string(i);
    if (i % 3 == 0) record.notes = LongText(random, i);
    else if (i % 3 == 1) record.notes = "short " + std::to_string(i);
    for (int r = 0; r < 3; ++r)
      if ((i + r) % 4 != 0) record.scores[r] = std::to_string(i * 10 + r);
    ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
    record.id = KeyOf(set->currentKey);
    WriteRecord(set, record);
    ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
    ASSERT_EQ(RecordSetGetPosition(set), i + 1);
  }
  EXPECT_EQ(RecordSetCount(set), uint32_t(kRecords));

  // Edits in place: every seventh record committed with new values (long
  // becoming short and short long), every eleventh changed and reverted.
  for (int i = 0; i < kRecords; i += 7) {
    ModelRecord& record = model[size_t(i)];
    ASSERT_TRUE(RecordSetGoToIndex(set, i + 1));
    ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
    record.notes = record.notes.size() > 255 ? "was long " + std::to_string(i) : LongText(random, i);
    record.scores[1] = i % 2 ? "" : std::to_string(i);
    record.name += " edited";
    WriteRecord(set, record);
    ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
    ++record.commitsThatChanged;
  }
  for (int i = 5; i < kRecords; i += 11) {
    const ModelRecord& record = model[size_t(i)];
    ASSERT_TRUE(RecordSetGoToIndex(set, i + 1));
    ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
    ModelRecord scratch = record;
    scratch.name = "never stored";
    scratch.notes = LongText(random, -i);
    scratch.scores[0] = scratch.scores[2] = "";
    WriteRecord(set, scratch);
    ASSERT_EQ(RecordSetRevertCurrent(set), 0);
    ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  }
  EXPECT_EQ(GlobalEditCount(), 0);
  CloseDocument();

  OpenDocument(OpenFile("records.TQ5", false), OpenFile("scratch.TQ5", false));
  ASSERT_NE(file_, 0);
  doc_.totalCount = CountList(kAllRecordsListKey);
  ASSERT_EQ(doc_.totalCount, uint32_t(kRecords));
  RecordSet* reopened = OpenAll();
  ASSERT_EQ(RecordSetCount(reopened), uint32_t(kRecords));
  ASSERT_TRUE(RecordSetGoToIndex(reopened, 1));
  for (int i = 0; i < kRecords; ++i) {
    if (i > 0) {
      ASSERT_TRUE(RecordSetMoveBy(reopened, 1)) << i;
    }
    ExpectRecord(reopened, model[size_t(i)], i + 1);
  }
  EXPECT_FALSE(RecordSetMoveBy(reopened, 1)) << "nothing after the last record";
  // Positions reached from any start agree with the model.
  for (int index : {kRecords, 1, kRecords / 2, 17, kRecords - 3, 4242}) {
    ASSERT_TRUE(RecordSetGoToIndex(reopened, index));
    ExpectRecord(reopened, model[size_t(index - 1)], index);
  }
}

}  // namespace
}  // namespace tabulo::core
