// Editing a related record after a window's drawing has read it through
// related sets: the record a portal row shows is edited, through the related
// set itself or through a set of its own file, and committed; every record
// of the file then reads whole through sets opened afresh. The file is open
// as the program opens a local file for writing, its edit copies made in the
// file itself; the relationship relates the file to itself, a record's
// Parent matching another's Code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editing/record_editing.h"
#include "records/record_set_codes.h"
#include "records/related_record_set.h"
#include "rules_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;

class RelatedEdits : public testing::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    doc_.scratchSlot = file_;
    code_ = MakeField("Code", kStandardField, kTextType);
    parent_ = MakeField("Parent", kStandardField, kTextType);
    note_ = MakeField("Note", kStandardField, kTextType);
    // Indexed as a file that finds its related records by them.
    for (const Bytes* field : {&code_, &parent_, &note_}) SetIndexOptions(*field, 1);
    RelationRecord relation;
    std::memcpy(relation.matchHere, code_.data(), code_.size());
    std::memcpy(relation.matchRelated, parent_.data(), parent_.size());
    ASSERT_TRUE(SetRelationEntry(&doc_, relationKey_, relation));
    // Made as the window's set makes records, in the file directly.
    RecordSet* set = OpenAll();
    set->flags |= kSetDirect;
    for (const auto& [code, parent] : {std::pair{"a", ""}, {"b", "a"}, {"c", "a"}, {"d", "b"}}) {
      ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
      ASSERT_EQ(Write(set, Ref(code_), code), 0);
      ASSERT_EQ(Write(set, Ref(parent_), parent), 0);
      ASSERT_EQ(Write(set, Ref(note_), std::string("note ") + code), 0);
      ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
    }
    CloseRecordSet(&set);
  }
  void TearDown() override {
    UnloadRelationTable(&doc_);
    RulesTest::TearDown();
  }
  FieldRef Related(const Bytes& field) {
    FieldRef reference;
    EXPECT_TRUE(FieldRefMake(&doc_, relationKey_, field.data(), &reference));
    return reference;
  }
  // What a window's drawing does with a portal on record a: it counts the
  // related records, then reads the rows through a related set it keeps open
  // while it draws them, and a related field of the window's record.
  void DrawPortal(RecordSet* window, const std::string& second) {
    RecordSet* rows = nullptr;
    EXPECT_EQ(OpenRelatedRecordSet(window, relationKey_, kNoPositioning, &rows), kRecordNoCurrent);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(RecordSetCount(rows), 2u);
    CloseRecordSet(&rows);
    EXPECT_EQ(OpenRelatedRecordSet(window, relationKey_, 1, &rows), kRecordOk);
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(RecordSetGoToIndex(rows, 1));
    EXPECT_EQ(Read(rows, Ref(note_)), "note b");
    ASSERT_TRUE(RecordSetMoveBy(rows, 1));
    EXPECT_EQ(Read(rows, Ref(note_)), second);
    CloseRecordSet(&rows);
    EXPECT_EQ(Read(window, Related(note_)), "note b");
  }
  // Every field of every record, read through a set opened now.
  std::vector<std::string> AllRecords() {
    std::vector<std::string> records;
    RecordSet* set = OpenAll();
    for (uint32_t i = 1; i <= RecordSetCount(set); ++i) {
      EXPECT_TRUE(RecordSetGoToIndex(set, int32_t(i)));
      std::string record;
      for (const Bytes* field : {&code_, &parent_, &note_}) {
        int16_t code = -5;
        std::string value = Read(set, Ref(*field), &code);
        record += (code == 0 ? value : "error " + std::to_string(code)) + "|";
      }
      records.push_back(record);
    }
    CloseRecordSet(&set);
    return records;
  }
  const uint8_t relationKey_[3] = {2, 1, 9};
  Bytes code_, parent_, note_;
};

TEST_F(RelatedEdits, APortalRowsRecordCommitsWhole) {
  enum class Through { kRelatedSet, kOwnSet };
  for (Through through : {Through::kRelatedSet, Through::kOwnSet}) {
    SCOPED_TRACE(through == Through::kRelatedSet ? "related set" : "own set");
    RecordSet* window = OpenAll();
    window->flags |= kSetDisplayed;
    doc_.mainRecordSet = window;
    ASSERT_TRUE(RecordSetGoToIndex(window, 1));
    DrawPortal(window, "note c");
    RecordSet* related = nullptr;
    EXPECT_EQ(OpenRelatedRecordSet(window, relationKey_, 2, &related), kRecordOk);
    ASSERT_NE(related, nullptr);
    ASSERT_TRUE(RecordSetGoToIndex(related, 2));
    RecordSet* edited = related;
    if (through == Through::kOwnSet) {
      uint8_t id[kCurrentKeyBytes] = {};
      RecordSetGetCurrentKey(related, id);
      CloseRecordSet(&related);
      ASSERT_TRUE(OpenRecordSetAt(&doc_, id, kAllRecordsListKey, false, &edited));
    }
    ASSERT_EQ(RecordSetLockCurrent(edited, false), 0);
    ASSERT_EQ(Write(edited, Ref(note_), "typed"), 0);
    EXPECT_EQ(RecordSetUnlockCurrent(edited), 0);
    CloseRecordSet(&edited);
    DrawPortal(window, "typed");
    doc_.mainRecordSet = nullptr;
    CloseRecordSet(&window);
    EXPECT_EQ(AllRecords(), (std::vector<std::string>{"a||note a|", "b|a|note b|", "c|a|typed|", "d|b|note d|"}));
    // The next pass starts from the file as it was.
    RecordSet* reset = OpenAll();
    ASSERT_TRUE(RecordSetGoToIndex(reset, 3));
    ASSERT_EQ(Write(reset, Ref(note_), "note c"), 0);
    CloseRecordSet(&reset);
  }
}

TEST_F(RelatedEdits, ARecordMadeThroughASetOfItsOwnCommitsWhole) {
  RecordSet* set = OpenAll();
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(Write(set, Ref(code_), "e"), 0);
  ASSERT_EQ(Write(set, Ref(parent_), "a"), 0);
  EXPECT_EQ(RecordSetUnlockCurrent(set), 0);
  CloseRecordSet(&set);
  EXPECT_EQ(AllRecords(), (std::vector<std::string>{"a||note a|", "b|a|note b|", "c|a|note c|", "d|b|note d|", "e|a||"}));
}

TEST_F(RelatedEdits, ARevertedEditOfAPortalRowsRecordKeepsItsValues) {
  RecordSet* window = OpenAll();
  ASSERT_TRUE(RecordSetGoToIndex(window, 1));
  RecordSet* related = nullptr;
  EXPECT_EQ(OpenRelatedRecordSet(window, relationKey_, 2, &related), kRecordOk);
  ASSERT_NE(related, nullptr);
  ASSERT_TRUE(RecordSetGoToIndex(related, 2));
  ASSERT_EQ(RecordSetLockCurrent(related, false), 0);
  ASSERT_EQ(Write(related, Ref(note_), "typed"), 0);
  EXPECT_EQ(RecordSetRevertCurrent(related), 0);
  EXPECT_EQ(RecordSetUnlockCurrent(related), 0);
  CloseRecordSet(&related);
  CloseRecordSet(&window);
  EXPECT_EQ(AllRecords(), (std::vector<std::string>{"a||note a|", "b|a|note b|", "c|a|note c|", "d|b|note d|"}));
}

}  // namespace
}  // namespace tabulo::core
