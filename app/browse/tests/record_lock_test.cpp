// Two users edit one file's records through the browse window's field
// machinery (the active field over the core's store): entering a field takes
// its record for editing, so a second user entering any field of it, or
// storing into it, is refused with 301 (in use) and his entry loads nothing;
// the first user's commit, revert (Escape), leaving the record and closing
// the window each let the record go, after which the second enters it and
// reads what the first stored. A portal row's field takes the row's related
// record and the record it is shown on; a global field is entered while
// another user holds the record. The file is one file of two users' copies,
// each with its own document and sets.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "active_field.h"
#include "core_field_store.h"
#include "editing/record_editing.h"
#include "records/related_record_set.h"
#include "rules_fixture.h"

namespace tabulo::browse {
namespace {

using core::testing::Bytes;

// One user's window: its set on all records and the active field over it.
struct UserWindow {
  UserWindow(core::DocRecord* document, int32_t record) {
    EXPECT_TRUE(core::OpenRecordSetAt(document, nullptr, core::kAllRecordsListKey, false, &set));
    EXPECT_TRUE(core::RecordSetGoToIndex(set, record));
    store = std::make_unique<CoreFieldStore>(set);
    field = std::make_unique<ActiveField>(*store);
  }
  ~UserWindow() {
    field.reset();
    store.reset();
    core::CloseRecordSet(&set);
  }
  bool Enter(const layout::LayoutObjectRecord& object, int32_t row = 0) {
    return field->Enter(object, 1, 1, PixelRect{0, 0, 20, 100}, true, row);
  }
  void Type(const std::string& text) {
    for (char c : text) field->Key(static_cast<unsigned char>(c), 0);
  }
  core::RecordSet* set = nullptr;
  std::unique_ptr<CoreFieldStore> store;
  std::unique_ptr<ActiveField> field;
};

class RecordLocks : public core::testing::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    doc_.scratchSlot = file_;
    code_ = MakeField("Code", core::kStandardField, core::kTextType);
    parent_ = MakeField("Parent", core::kStandardField, core::kTextType);
    note_ = MakeField("Note", core::kStandardField, core::kTextType);
    total_ = MakeField("Total", core::kGlobalField, core::kTextType);
    for (const Bytes* field : {&code_, &parent_, &note_}) SetIndexOptions(*field, 1);
    core::RelationRecord relation;
    std::memcpy(relation.matchHere, code_.data(), code_.size());
    std::memcpy(relation.matchRelated, parent_.data(), parent_.size());
    ASSERT_TRUE(core::SetRelationEntry(&doc_, relationKey_, relation));
    core::RecordSet* set = OpenAll();
    for (const auto& [code, parent] : {std::pair{"a", ""}, {"b", "a"}, {"c", "b"}}) {
      ASSERT_EQ(core::RecordSetNewRecord(set, false, false), 0);
      ASSERT_EQ(Write(set, Ref(code_), code), 0);
      ASSERT_EQ(Write(set, Ref(parent_), parent), 0);
      ASSERT_EQ(Write(set, Ref(note_), std::string("note ") + code), 0);
      ASSERT_EQ(core::RecordSetUnlockCurrent(set), 0);
    }
    core::CloseRecordSet(&set);
    // The other user's copy of the file: the same records, a user of its own.
    other_ = doc_;
    other_.userTag = uint16_t(doc_.userTag + 1);
    other_.firstRecordSet = nullptr;
    other_.mainRecordSet = nullptr;
  }
  void TearDown() override {
    core::UnloadRelationTable(&doc_);
    RulesTest::TearDown();
  }
  layout::LayoutObjectRecord Field(const Bytes& key, uint8_t storage = core::kStandardField) {
    layout::LayoutObjectRecord object;
    std::memset(&object, 0, sizeof object);
    object.objectType = layout::kFieldObject;
    object.kind.field.dataType = core::kTextType;
    object.kind.field.storageKind = storage;
    object.kind.field.repetitions = 1;
    object.portalIndex = -1;
    std::memcpy(object.tail.field.fieldKey, key.data(), key.size());
    return object;
  }
  layout::LayoutObjectRecord PortalField(const Bytes& key) {
    layout::LayoutObjectRecord object = Field(key);
    object.portalIndex = 0;
    std::memcpy(object.tail.field.relationKey, relationKey_, sizeof relationKey_);
    return object;
  }
  // The note of record n as a set opened now reads it.
  std::string NoteOf(int32_t n) {
    core::RecordSet* set = OpenAll();
    EXPECT_TRUE(core::RecordSetGoToIndex(set, n));
    std::string note = Read(set, Ref(note_));
    core::CloseRecordSet(&set);
    return note;
  }

  const uint8_t relationKey_[3] = {2, 1, 9};
  Bytes code_, parent_, note_, total_;
  core::DocRecord other_;
};

TEST_F(RecordLocks, AnEnteredRecordIsRefusedToTheOtherUserUntilTheFirstLetsItGo) {
  enum class Leave { kCommit, kRevert, kOtherRecord, kClose };
  struct Case {
    const char* what;
    Leave leave;
    const char* kept;  // the note the second user finds
  } cases[] = {
      {"Enter commits", Leave::kCommit, "typed by Ann"},
      {"Escape reverts", Leave::kRevert, "note a"},
      {"another record is entered", Leave::kOtherRecord, "typed by Ann"},
      {"the window closes", Leave::kClose, "note a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ann = std::make_unique<UserWindow>(&doc_, 1);
    UserWindow bob(&other_, 1);
    ASSERT_TRUE(ann->Enter(Field(note_)));
    ann->Type("typed by Ann");

    // Every field of the record is refused to Bob, and nothing he could type is stored.
    for (const Bytes* key : {&note_, &code_}) {
      EXPECT_FALSE(bob.Enter(Field(*key)));
      EXPECT_EQ(bob.field->lastError(), core::kErrRecordInUse);
      EXPECT_FALSE(bob.field->IsActive());
    }
    EXPECT_EQ(bob.store->Store(Field(note_), 1, "typed by Bob"), core::kErrRecordInUse);
    EXPECT_EQ(core::RecordSetLockCurrent(bob.set, false), core::kErrRecordInUse);
    // Another record is his to edit.
    UserWindow bobElsewhere(&other_, 3);
    ASSERT_TRUE(bobElsewhere.Enter(Field(note_)));
    EXPECT_TRUE(bobElsewhere.field->Exit(true));

    switch (c.leave) {
      case Leave::kCommit: EXPECT_TRUE(ann->field->Key(kKeyEnter, 0)); break;
      case Leave::kRevert: EXPECT_TRUE(ann->field->Key(kKeyEscape, 0)); break;
      case Leave::kOtherRecord:
        ASSERT_TRUE(ann->field->Exit(true));
        ASSERT_TRUE(core::RecordSetGoToIndex(ann->set, 2));
        ASSERT_TRUE(ann->Enter(Field(note_)));
        break;
      case Leave::kClose: ann->store->LetGo(); ann.reset(); break;
    }
    EXPECT_EQ(NoteOf(1), c.kept);
    ASSERT_TRUE(bob.Enter(Field(note_)));
    EXPECT_EQ(bob.field->EditedText(), c.kept) << "Bob's edit starts from what Ann stored";
    bob.Type("typed by Bob");
    ASSERT_TRUE(bob.field->Key(kKeyEnter, 0));
    EXPECT_EQ(NoteOf(1), "typed by Bob");
    if (ann) {
      ann->field->Exit(false);
      ann.reset();
    }
    // Put back for the next case.
    core::RecordSet* set = OpenAll();
    ASSERT_TRUE(core::RecordSetGoToIndex(set, 1));
    ASSERT_EQ(Write(set, Ref(note_), "note a"), 0);
    ASSERT_EQ(core::RecordSetUnlockCurrent(set), 0);
    core::CloseRecordSet(&set);
  }
}

TEST_F(RecordLocks, APortalRowHoldsItsRelatedRecordAndTheRecordItIsShownOn) {
  UserWindow ann(&doc_, 1);  // a, whose portal shows b
  ASSERT_TRUE(ann.Enter(PortalField(note_), 1));
  EXPECT_EQ(ann.field->EditedText(), "note b");
  ann.Type("b by Ann");
  {
    UserWindow bobOnB(&other_, 2);
    EXPECT_FALSE(bobOnB.Enter(Field(note_)));
    EXPECT_EQ(bobOnB.field->lastError(), core::kErrRecordInUse);
    UserWindow bobOnA(&other_, 1);
    EXPECT_FALSE(bobOnA.Enter(Field(code_)));
    EXPECT_EQ(bobOnA.field->lastError(), core::kErrRecordInUse);
    // c is nobody's: its own window edits it.
    UserWindow bobOnC(&other_, 3);
    ASSERT_TRUE(bobOnC.Enter(Field(note_)));
    EXPECT_TRUE(bobOnC.field->Exit(true));
  }
  ASSERT_TRUE(ann.field->Key(kKeyEnter, 0));
  EXPECT_EQ(NoteOf(2), "b by Ann");
  UserWindow bobOnB(&other_, 2);
  ASSERT_TRUE(bobOnB.Enter(Field(note_)));
  EXPECT_EQ(bobOnB.field->EditedText(), "b by Ann");
  EXPECT_TRUE(bobOnB.field->Exit(true));
  UserWindow bobOnA(&other_, 1);
  ASSERT_TRUE(bobOnA.Enter(Field(code_)));
  EXPECT_TRUE(bobOnA.field->Exit(true));
}

TEST_F(RecordLocks, AGlobalFieldIsEnteredWhileAnotherUserHoldsTheRecord) {
  UserWindow ann(&doc_, 1);
  ASSERT_TRUE(ann.Enter(Field(note_)));
  UserWindow bob(&other_, 1);
  ASSERT_TRUE(bob.Enter(Field(total_, core::kGlobalField)));
  bob.Type("42");
  ASSERT_TRUE(bob.field->Key(kKeyEnter, 0));
  EXPECT_FALSE(bob.Enter(Field(note_)));
  EXPECT_EQ(bob.field->lastError(), core::kErrRecordInUse);
  EXPECT_TRUE(ann.field->Exit(true));
}

}  // namespace
}  // namespace tabulo::browse
