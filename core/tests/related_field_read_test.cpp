// Reading a field through a relationship: the read opens the set related to
// the current record (on its first related record), reads there and closes
// it again; a relationship nobody knows gives 103, an empty related list 101
// except for global values, and the reuse flag or a set opened through the
// same relationship reads the given set. The relationship table is a
// stand-in that relates the document to itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_fixture.h"
#include "records/record_set_codes.h"
#include "records/related_record_set.h"

namespace tabulo::core {
namespace {

using testing::Bytes;

const uint8_t kRelation[] = {2, 1, 4};
const uint8_t kUnknownRelation[] = {2, 1, 7};

struct StandInRelationTable {
  DocRecord* related = nullptr;
  std::vector<Bytes> list;  // what the builder gathers, first record first
  int builds = 0;
};
StandInRelationTable gTable;

// The stand-in table's relationship to the file itself; without answers,
// the relationships of a program that has none.
class SelfRelation : public Relationships {
 public:
  bool answers = true;
  int16_t LookupRelation(DocRecord* document, const uint8_t* key, DocRecord** related, uint8_t* here,
                         uint8_t* there, uint16_t* options) override {
    if (!answers) return Relationships::LookupRelation(document, key, related, here, there, options);
    if (!KeyCompare(key, kRelation)) return kRecordUnknownRelation;
    *related = gTable.related;
    here[0] = there[0] = 0;
    *options = 0;
    return kRecordOk;
  }
  int16_t BuildRelatedList(RecordSet* set, const uint8_t* here, const uint8_t* there, uint8_t* first) override {
    if (!answers) return Relationships::BuildRelatedList(set, here, there, first);
    ++gTable.builds;
    if (gTable.list.empty()) return kRecordNoRelated;
    int16_t list = 0;
    StoreNewCursor(&list);
    StoreDescendOrMake(set->listSlot, set->listKey, list);
    for (const Bytes& id : gTable.list) EXPECT_EQ(StorePutKey(list, id.data()), 0);
    StoreFreeCursor(list);
    KeyCopy(first, gTable.list.front().data());
    return kRecordOk;
  }
};

class RelatedFieldReads : public testing::EditingTest {
 protected:
  // The core calls the relationships it was given, so a test may change
  // their answers in place.
  void ChooseServices(CoreServices* services) override {
    relations_.answers = true;
    services->relationships = &relations_;
  }
  void SetUp() override {
    EditingTest::SetUp();
    gTable = StandInRelationTable{};
    gTable.related = &doc_;
    name_ = MakeField("Name", kStandardField, kTextType);
    global_ = MakeField("Shared", kGlobalField, kTextType);
    set_ = OpenAll();
    for (const char* name : {"a", "b", "c", "d"}) {
      ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
      ASSERT_EQ(Write(set_, Ref(name_), name), 0);
      ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
      ids_.push_back(testing::KeyOf(set_->currentKey));
    }
    ASSERT_EQ(Write(set_, Ref(global_), "everyone"), 0);
    ASSERT_TRUE(RecordSetGoToIndex(set_, 1));
  }
  FieldRef Related(const Bytes& field, const uint8_t* relation) {
    FieldRef reference = Ref(field);
    KeyCopy(reference.relationKey, relation);
    return reference;
  }

  SelfRelation relations_;
  Bytes name_, global_;
  std::vector<Bytes> ids_;
  RecordSet* set_ = nullptr;
};

TEST_F(RelatedFieldReads, AReadThroughARelationshipReadsTheFirstRelatedRecord) {
  gTable.list = {ids_[2], ids_[3]};
  const int open = RecordSetOpenCount();
  int16_t code = -5;
  EXPECT_EQ(Read(set_, Related(name_, kRelation), &code), "c");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(RecordSetOpenCount(), open) << "the related set is closed after the read";
  EXPECT_EQ(gTable.builds, 1);
  // The list gathered once is read again without building it anew.
  EXPECT_EQ(Read(set_, Related(name_, kRelation), &code), "c");
  EXPECT_EQ(gTable.builds, 1);
  // Another parent record has a list of its own.
  ASSERT_TRUE(RecordSetGoToIndex(set_, 2));
  gTable.list = {ids_[1]};
  EXPECT_EQ(Read(set_, Related(name_, kRelation), &code), "b");
  EXPECT_EQ(gTable.builds, 2);
}

TEST_F(RelatedFieldReads, UnknownRelationshipsAndEmptyListsGiveTheirCodes) {
  struct Case {
    const char* what;
    bool services;
    const uint8_t* relation;
    bool global;
    int16_t code;
    const char* value;
  };
  const Case cases[] = {
      {"unknown relationship", true, kUnknownRelation, false, kRecordUnknownRelation, ""},
      {"no relationship table", false, kRelation, false, kRecordUnknownRelation, ""},
      {"no related record", true, kRelation, false, kRecordNoCurrent, ""},
      {"a global needs no record", true, kRelation, true, 0, "everyone"},
  };
  gTable.list.clear();
  const int open = RecordSetOpenCount();
  for (const Case& c : cases) {
    relations_.answers = c.services;
    int16_t code = -5;
    EXPECT_EQ(Read(set_, Related(c.global ? global_ : name_, c.relation), &code), c.value) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(RecordSetOpenCount(), open) << c.what;
  }
}

TEST_F(RelatedFieldReads, TheReuseFlagAndASetOfTheSameRelationshipReadTheGivenSet) {
  gTable.list = {ids_[3]};
  FieldRef reference = Related(name_, kRelation);
  FieldValue value;
  uint8_t buffer[kShortValueBytes];
  FieldValueInit(&value, buffer, nullptr, 0);
  ASSERT_EQ(GetFieldValue(set_, &reference, &value, true), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(FieldValueBytes(&value)), size_t(value.length)), "a");
  FieldValueDispose(&value);
  EXPECT_EQ(gTable.builds, 0) << "no related set was opened";

  RecordSet* related = nullptr;
  ASSERT_EQ(OpenRelatedRecordSet(set_, kRelation, kFirstRelated, &related), 0);
  const int open = RecordSetOpenCount();
  int16_t code = -5;
  EXPECT_EQ(Read(related, reference, &code), "d");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(RecordSetOpenCount(), open);
  CloseRecordSet(&related);
}

}  // namespace
}  // namespace tabulo::core
