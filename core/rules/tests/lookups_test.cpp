// Lookups through a relationship of a file to itself: a table of the copy
// options against match values, with the code and what the target holds
// afterwards; exact matches of texts, numbers and dates through the related
// list against Python's idea of the same value (lookup_cases.h); and the
// codes of a lookup whose relationship is missing.
#include "rules/lookups.h"

#include <gtest/gtest.h>

#include <string>

#include "indexes/index_lookups.h"
#include "lookup_cases.h"
#include "node_cursor.h"
#include "records/related_record_set.h"
#include "relations/relationships.h"
#include "rules/dependency_store.h"
#include "rules_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::Pascal;

class Lookups : public testing::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    code_ = MakeField("Code", kStandardField, kNumberType);
    price_ = MakeField("Price", kStandardField, kNumberType);
    part_ = MakeField("Part", kStandardField, kNumberType);
    cost_ = RuleField("Cost", kNumberType, kLookupOption, 0);
    RelationRecord relation;
    std::memcpy(relation.matchHere, part_.data(), part_.size());
    std::memcpy(relation.matchRelated, code_.data(), code_.size());
    ASSERT_TRUE(SetRelationEntry(&doc_, relationKey_, relation));
    set_ = OpenAll();
    for (const auto& [code, price] : {std::pair{"10", "1.5"}, {"20", "2.5"}, {"30", ""}, {"40", "4.5"}})
      NewRecord(set_, {{&code_, code}, {&price_, price}});
  }
  void TearDown() override {
    CloseRecordSet(&set_);
    UnloadRelationTable(&doc_);
    RulesTest::TearDown();
  }

  void SetLookup(uint8_t options, const uint8_t* relationKey, const std::string& defaultText) {
    LookupSettings settings;
    settings.options = options;
    std::memcpy(settings.sourceField, price_.data(), price_.size());
    std::memcpy(settings.relationKey, relationKey, size_t(relationKey[0]) + 1);
    uint8_t record[kLookupRecordBytes];
    LookupSettingsToRecord(settings, record);
    FieldDocument fields = FieldDocumentOf(&doc_);
    EXPECT_EQ(PutFieldLookupOptions(&fields, cost_.data(), record, Pascal(defaultText).data()), 0);
  }

  const uint8_t relationKey_[3] = {2, 1, 7};
  Bytes code_, price_, part_, cost_;
  RecordSet* set_ = nullptr;
};

TEST_F(Lookups, CopyOptionsAgainstMatchValues) {
  struct Row {
    const char* what;
    uint8_t options;
    std::string part;
    int16_t code;
    std::string cost;  // "old" is the value the target had
  };
  const Row rows[] = {
      {"an exact match", 0, "20", 0, "2.5"},
      {"no match", 0, "25", kMatchNotFound, "old"},
      {"no match, the next lower", kLookupCopyLower, "25", 0, "2.5"},
      {"no match, the next higher", kLookupCopyHigher, "35", 0, "4.5"},
      {"no match, both: the lower wins", kLookupCopyLower | kLookupCopyHigher, "25", 0, "2.5"},
      {"nothing lower", kLookupCopyLower, "5", kMatchNotFound, "old"},
      {"no match, the default text", kLookupUseDefault, "99", 0, "7"},
      {"an empty match value", 0, "", kMatchNotFound, "old"},
      {"an empty match value, the default text", kLookupUseDefault, "", 0, "7"},
      {"an empty source value is not copied", 0, "30", 0, "old"},
      {"an empty source value with copy-empty", kLookupCopyEmpty, "30", 0, ""},
      {"a match value in another form", 0, "20.0", 0, "2.5"},
  };
  for (const Row& row : rows) {
    SetLookup(row.options, relationKey_, "7");
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    ASSERT_EQ(Write(set_, Ref(part_), row.part), 0);
    ASSERT_EQ(Write(set_, Ref(cost_), "old"), 0);
    FieldRef target = Ref(cost_);
    EXPECT_EQ(RunLookup(set_, &target, true), row.code) << row.what;
    EXPECT_EQ(Read(set_, Ref(cost_)), row.cost) << row.what;
    ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
    ++doc_.totalCount;
  }
}

// Relookup: the lookups listed under their match field run again for a
// record on demand, taking what the related records hold now; a change of
// the source alone does not reach the lookups by itself.
TEST_F(Lookups, RelookupRunsTheLookupsMatchingThroughAField) {
  SetLookup(0, relationKey_, "");
  // Records made before the dependency lists exist keep what they were given.
  const Bytes matched = NewRecord(set_, {{&part_, "20"}, {&cost_, "old"}});
  const Bytes unmatched = NewRecord(set_, {{&part_, "25"}, {&cost_, "old"}});
  ASSERT_TRUE(RebuildDependencyLists(&doc_));
  EXPECT_TRUE(FieldDrivesLookups(&doc_, part_.data()));
  for (const Bytes* other : {&code_, &price_, &cost_}) EXPECT_FALSE(FieldDrivesLookups(&doc_, other->data()));

  auto goTo = [&](const Bytes& key) { ASSERT_TRUE(RecordSetGoToKey(set_, key.data())); };
  goTo(matched);
  EXPECT_EQ(Read(set_, Ref(cost_)), "old");
  // A field no lookup matches through changes nothing.
  EXPECT_EQ(RelookupRecord(set_, price_.data()), 0);
  EXPECT_EQ(Read(set_, Ref(cost_)), "old");
  EXPECT_EQ(RelookupRecord(set_, part_.data()), 0);
  EXPECT_EQ(Read(set_, Ref(cost_)), "2.5");
  EXPECT_EQ(set_->editCount, 0) << "the record's edit is ended";

  // The related record's price changes: the lookup keeps the old copy until
  // it is run again.
  ASSERT_TRUE(RecordSetGoToIndex(set_, 2));
  ASSERT_EQ(Read(set_, Ref(code_)), "20");
  ASSERT_EQ(RecordSetLockCurrent(set_, false), 0);
  ASSERT_EQ(Write(set_, Ref(price_), "9.5"), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
  goTo(matched);
  EXPECT_EQ(Read(set_, Ref(cost_)), "2.5");
  EXPECT_EQ(RelookupRecord(set_, part_.data()), 0);
  EXPECT_EQ(Read(set_, Ref(cost_)), "9.5");

  // Nothing to match: the field stays as it was and the record counts as done.
  goTo(unmatched);
  EXPECT_EQ(RelookupRecord(set_, part_.data()), 0);
  EXPECT_EQ(Read(set_, Ref(cost_)), "old");
}

// Related records with a text, a number and a date to match, each with its
// label; one relationship per kind from a match field of the same kind.
class RelatedListLookups : public testing::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    const uint8_t types[3] = {kTextType, kNumberType, kDateType};
    const char* names[3] = {"Text", "Number", "Date"};
    for (int kind = 0; kind < 3; ++kind) {
      related_[kind] = MakeField(names[kind], kStandardField, types[kind]);
      match_[kind] = MakeField(std::string("Match") + names[kind], kStandardField, types[kind]);
      RelationRecord relation;
      std::memcpy(relation.matchHere, match_[kind].data(), match_[kind].size());
      std::memcpy(relation.matchRelated, related_[kind].data(), related_[kind].size());
      ASSERT_TRUE(SetRelationEntry(&doc_, relationKeys_[kind], relation));
    }
    label_ = MakeField("Label", kStandardField, kTextType);
    copied_ = RuleField("Copied", kTextType, kLookupOption, 0);
    set_ = OpenAll();
    for (const LookupRelated& r : kLookupRelated)
      NewRecord(set_, {{&related_[0], r.text}, {&related_[1], r.number}, {&related_[2], r.date}, {&label_, r.label}});
  }
  void TearDown() override {
    CloseRecordSet(&set_);
    UnloadRelationTable(&doc_);
    RulesTest::TearDown();
  }

  void LookUpThrough(int kind) {
    LookupSettings settings;
    std::memcpy(settings.sourceField, label_.data(), label_.size());
    std::memcpy(settings.relationKey, relationKeys_[kind], sizeof relationKeys_[kind]);
    uint8_t record[kLookupRecordBytes];
    LookupSettingsToRecord(settings, record);
    FieldDocument fields = FieldDocumentOf(&doc_);
    EXPECT_EQ(PutFieldLookupOptions(&fields, copied_.data(), record, Pascal("").data()), 0);
  }

  const uint8_t relationKeys_[3][3] = {{2, 1, 21}, {2, 1, 22}, {2, 1, 23}};
  Bytes related_[3], match_[3], label_, copied_;
  RecordSet* set_ = nullptr;
};

TEST_F(RelatedListLookups, ExactMatchesOfTextsNumbersAndDatesAgreeWithPython) {
  for (const LookupCase& c : kLookupCases) {
    LookUpThrough(c.field);
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    ASSERT_EQ(Write(set_, Ref(match_[c.field]), c.match), 0) << c.what;
    ASSERT_EQ(Write(set_, Ref(copied_), "old"), 0);
    FieldRef target = Ref(copied_);
    EXPECT_EQ(RunLookup(set_, &target, true), c.label ? 0 : kMatchNotFound) << c.what;
    EXPECT_EQ(Read(set_, Ref(copied_)), c.label ? c.label : "old") << c.what;
    // The match came from the record's related list, which is there now.
    StoreKey listKey;
    ASSERT_TRUE(MakeRelatedListKey(set_->currentKey, relationKeys_[c.field], listKey));
    EXPECT_TRUE(NodeCursor(doc_.scratchSlot, listKey).open()) << c.what;
    ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
    ++doc_.totalCount;
  }
}

TEST_F(Lookups, AMissingRelationshipOrSourceFieldGivesItsCode) {
  const uint8_t unknown[3] = {2, 1, 9};
  const uint8_t none[1] = {0};
  struct Row {
    const char* what;
    const uint8_t* relation;
    bool sourceMissing;
    int16_t code;
  };
  const Row rows[] = {
      {"an unknown relationship", unknown, false, kErrRelationMissing},
      {"no relationship", none, false, kErrRelationMissing},
      {"a source field that does not exist", relationKey_, true, 102},
  };
  ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
  ASSERT_EQ(Write(set_, Ref(part_), "10"), 0);
  ASSERT_EQ(Write(set_, Ref(cost_), "old"), 0);
  for (const Row& row : rows) {
    SetLookup(0, row.relation, "");
    if (row.sourceMissing) {
      LookupSettings settings;
      settings.sourceField[0] = 2;
      settings.sourceField[1] = 0x7F;
      settings.sourceField[2] = 0x7F;
      std::memcpy(settings.relationKey, relationKey_, sizeof relationKey_);
      uint8_t record[kLookupRecordBytes];
      LookupSettingsToRecord(settings, record);
      FieldDocument fields = FieldDocumentOf(&doc_);
      EXPECT_EQ(PutFieldLookupOptions(&fields, cost_.data(), record, Pascal("").data()), 0);
    }
    FieldRef target = Ref(cost_);
    EXPECT_EQ(RunLookup(set_, &target, true), row.code) << row.what;
    EXPECT_EQ(Read(set_, Ref(cost_)), "old") << row.what;
  }
  ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
}

}  // namespace
}  // namespace tabulo::core
