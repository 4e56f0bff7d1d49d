// The checks of an entered value that read other stores: value lists kept
// in the catalog (506), validation calculations that see the value being
// entered (507, at entry or when the record is left) and find request
// criteria (508).
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog/item_list.h"
#include "rules/field_rules.h"
#include "rules/value_validation.h"
#include "calc_rules_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::Pascal;

// Gives each kind of check its own field and drives them through two doors: Enter runs the checks
// of a typed value, while Write puts a value into the record so that a test can prepare the state
// a check reads. The record set is opened once all fields and formulas exist, and closed before
// the base fixture takes the document down.
class EntryChecks : public testing::CalcRulesTest {
 protected:
  void SetUp() override {
    CalcRulesTest::SetUp();
    FieldEntryOptions colours{};
    // Must run before RuleField, because it fills in the key by which the field's options find the
    // list. Returns separate the items, and the doubled one leaves an empty item in between.
    ASSERT_TRUE(AddValueList("Colours", "red\rGreen\r\rblue", colours.valueListKey));
    listed_ = RuleField("Listed", kTextType, 0, kValueListValidation, colours);
    FieldEntryOptions missing{};
    // A key of one byte, length first, that no list was added under here.
    missing.valueListKey[0] = 1;
    missing.valueListKey[1] = 0x70;
    unlisted_ = RuleField("Unlisted", kTextType, 0, kValueListValidation, missing);
    limit_ = MakeField("Limit", kStandardField, kNumberType);
    checked_ = RuleField("Checked", kNumberType, 0, kValidationCalculation);
    // The formula is compiled against the document's fields, so Limit and Checked have to be made
    // before it.
    SetValidation(checked_, "Checked > Limit");
    atCommit_ = RuleField("AtCommit", kNumberType, 0, kValidationCalculation | kCalculationAtCommitOnly);
    SetValidation(atCommit_, "AtCommit < 10");
    set_ = OpenAll();
  }
  void TearDown() override {
    CloseRecordSet(&set_);
    CalcRulesTest::TearDown();
  }

  // Copies the new list's length-prefixed key to `id`, which needs room for it; on failure `id` is
  // left untouched.
  bool AddValueList(const std::string& name, const std::string& items, uint8_t* id) {
    ItemList list;
    ItemListClear(&list);
    XHandle handle = _XNewHandle(XSize(items.size()));
    std::memcpy(*handle, items.data(), items.size());
    ItemListAdd(&list, FourCharCode("TEXT"), handle, false);
    StoreKey made;
    bool added = CatalogAddNamedObject(&doc_, kCatalogValueLists, Pascal(name).data(), &list, made);
    ItemListDispose(&list);
    if (added) std::memcpy(id, made, size_t(made[0]) + 1);
    return added;
  }

  int16_t Enter(RecordSet* set, const Bytes& field, const std::string& text) {
    FieldRef reference = Ref(field);
    return EnterFieldText(set, &reference, Pascal(text).data(), FieldErrorHandler{});
  }

  Bytes listed_, unlisted_, limit_, checked_, atCommit_;
  RecordSet* set_ = nullptr;
};

TEST_F(EntryChecks, ValueListsAndValidationCalculations) {
  struct Row {
    const char* what;
    const Bytes& field;
    std::string entered;
    int16_t code;
  };
  const Row rows[] = {
      {"an item", listed_, "red", 0},
      {"an item in another letter case", listed_, "GREEN", 0},
      {"two lines, both items", listed_, "blue\rred", 0},
      {"two lines, one not an item", listed_, "blue\rpink", kAlertNotInValueList},
      {"not an item", listed_, "pink", kAlertNotInValueList},
      {"an empty value", listed_, "", 0},
      {"a list that cannot be read", unlisted_, "red", kAlertNotInValueList},
      // The formula reads the value being entered, not the stored one.
      {"a true calculation", checked_, "8", 0},
      {"a false calculation", checked_, "3", kAlertValidationFalse},
      {"a calculation at commit is not checked at entry", atCommit_, "40", 0},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    ASSERT_EQ(Write(set_, Ref(limit_), "5"), 0);
    // With Limit 5 and 6 stored, entering 3 tells the two values apart: 6 > 5 would pass, 3 > 5
    // must fail.
    ASSERT_EQ(Write(set_, Ref(checked_), "6"), 0);
    EXPECT_EQ(Enter(set_, row.field, row.entered), row.code) << row.what;
    // Reverting drops the record, so no row sees what an earlier one entered.
    ASSERT_EQ(RecordSetRevertCurrent(set_), 0);
  }
}

TEST_F(EntryChecks, ACalculationMarkedForCommitIsCheckedWhenTheRecordIsLeft) {
  ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
  // Write accepts 40 although the formula wants less than 10; the refusal comes at the commit. The
  // record then stays open for editing, so 4 can be written without locking it again.
  ASSERT_EQ(Write(set_, Ref(atCommit_), "40"), 0);
  EXPECT_EQ(CommitCurrentRecord(set_, FieldErrorHandler{}), kAlertValidationFalse);
  ASSERT_EQ(Write(set_, Ref(atCommit_), "4"), 0);
  EXPECT_EQ(CommitCurrentRecord(set_, FieldErrorHandler{}), 0);
}

TEST_F(EntryChecks, FindRequestCriteriaMustBeWellFormed) {
  RecordSet* requests = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFindRequestListKey, true, &requests));
  ASSERT_EQ(RecordSetNewRecord(requests, false, false), 0);
  // In a find request the text is read as criteria rather than as a number: "<" lacks its operand,
  // whereas ">5 <abc" is well formed up to an operand that is no number, hence the other code.
  const std::pair<const char*, int16_t> rows[] = {{">5", 0}, {"<", kAlertMalformedCriterion}, {"5...9", 0},
                                                  {">5 <abc", kAlertBadNumber}};
  for (const auto& [criterion, code] : rows) EXPECT_EQ(Enter(requests, limit_, criterion), code) << criterion;
  ASSERT_EQ(RecordSetUnlockCurrent(requests), 0);
  CloseRecordSet(&requests);
}

}  // namespace
}  // namespace tabulo::core
