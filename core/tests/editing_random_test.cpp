// Random sequences of edits against a plain model: single writes, edits
// committed or reverted, edits joined by a second set, new and duplicated
// records. After every step the touched record reads as the model says;
// at the end every record does, and no edit copy, backup, lock or edit count
// is left behind.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "editing/edit_areas.h"
#include "editing_fixture.h"
#include "key_schema.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::KeyOf;

constexpr int kFields = 3;

class EditingRandom : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    fields_ = {MakeField("A", kStandardField, kTextType), MakeField("B", kStandardField, kTextType),
               MakeField("C", kStandardField, kNumberType, 2)};
  }

  // A field reference for slot f: field C's second repetition is slot 3.
  FieldRef RefOf(int f) { return f < kFields ? Ref(fields_[size_t(f)]) : Ref(fields_[2], 2); }

  std::string RandomValue() {
    switch (random_() % 4) {
      case 0: return "";
      case 1: return std::to_string(random_() % 100000);
      case 2: return std::string(1 + random_() % 255, char('a' + random_() % 26));
      default: return std::string(256 + random_() % 2000, char('A' + random_() % 26));
    }
  }

  void Expect(RecordSet* set, const std::vector<std::string>& values, const char* step) {
    for (int f = 0; f <= kFields; ++f) ASSERT_EQ(Read(set, RefOf(f)), values[size_t(f)]) << step << " field " << f;
  }

  bool NodeEmpty(int16_t slot, const uint8_t* path) {
    int16_t node = 0;
    StoreNewCursor(&node);
    bool empty = true;
    if (StoreDescend(slot, path, node)) {
      StoreKey key;
      StoreSeekFirst(node);
      empty = !StoreNextKey(node, key);
    }
    StoreFreeCursor(node);
    return empty;
  }

  std::vector<Bytes> fields_;
  std::mt19937 random_{1214};
};

TEST_F(EditingRandom, SequencesOfEditsMatchTheModel) {
  std::map<Bytes, std::vector<std::string>> model;
  std::vector<Bytes> ids;
  RecordSet* set = OpenAll();
  RecordSet* second = OpenAll();
  for (int step = 0; step < 600; ++step) {
    int operation = ids.empty() ? 0 : int(random_() % 6);
    if (operation == 0 || operation == 5) {  // a new record, or a duplicate of the current one
      bool duplicate = operation == 5 && !ids.empty();
      std::vector<std::string> values(kFields + 1);
      if (duplicate) {
        ASSERT_TRUE(RecordSetGoToKey(set, ids[random_() % ids.size()].data()));
        values = model[KeyOf(set->currentKey)];
      }
      ASSERT_EQ(RecordSetNewRecord(set, duplicate, false), 0);
      int f = int(random_() % (kFields + 1));
      values[size_t(f)] = RandomValue();
      ASSERT_EQ(Write(set, RefOf(f), values[size_t(f)]), 0);
      ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
      ids.push_back(KeyOf(set->currentKey));
      model[ids.back()] = values;
      ASSERT_EQ(RecordSetGetPosition(set), int32_t(ids.size()));
      Expect(set, values, "new");
      continue;
    }
    const Bytes& id = ids[random_() % ids.size()];
    ASSERT_TRUE(RecordSetGoToKey(set, id.data()));
    std::vector<std::string>& values = model[id];
    std::vector<std::string> edited = values;
    if (operation == 1) {  // one write, locked and committed by itself
      int f = int(random_() % (kFields + 1));
      edited[size_t(f)] = RandomValue();
      ASSERT_EQ(Write(set, RefOf(f), edited[size_t(f)]), 0);
      values = edited;
    } else {  // an edit of several writes, some through a second set that joins it
      bool join = operation == 4;
      ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
      if (join) {
        ASSERT_TRUE(RecordSetGoToKey(second, id.data()));
        ASSERT_EQ(RecordSetLockCurrent(second, false), 0);
        ASSERT_EQ(second->child, set);
      }
      for (int n = int(1 + random_() % 4); n > 0; --n) {
        int f = int(random_() % (kFields + 1));
        edited[size_t(f)] = RandomValue();
        ASSERT_EQ(Write(join && n % 2 ? second : set, RefOf(f), edited[size_t(f)]), 0);
      }
      Expect(set, edited, "inside the edit");
      bool revert = operation == 3 || (join && random_() % 2);
      if (join && revert && random_() % 2) {
        ASSERT_EQ(RecordSetRevertCurrent(second), 0);  // the joining set reverts the shared edit
        revert = false;
        edited = values;
      }
      if (join) {
        ASSERT_EQ(RecordSetUnlockCurrent(second), 0);
      }
      if (revert) ASSERT_EQ(RecordSetRevertCurrent(set), 0);
      else values = edited;
      ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
    }
    Expect(set, values, "after the edit");
    ASSERT_EQ(GlobalEditCount(), 0);
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    ASSERT_TRUE(RecordSetGoToIndex(set, int32_t(i + 1)));
    ASSERT_EQ(KeyOf(set->currentKey), ids[i]);
    Expect(set, model[ids[i]], "at the end");
  }
  const uint8_t records[3] = {2, 1, 5}, backups[5] = {4, 1, 2, 1, 3};
  EXPECT_TRUE(NodeEmpty(scratch_, records)) << "no edit copy is left";
  EXPECT_TRUE(NodeEmpty(file_, backups)) << "no backup is left";
  for (const Bytes& id : ids) {
    StoreKey dataKey;
    KeyJoin2(dataKey, KeyOfByte(5), id.data());
    ASSERT_EQ(HostLockHolder(&doc_, dataKey), 0);
  }
}

}  // namespace
}  // namespace tabulo::core
