// Conversion and validation of entered values: one table of field options,
// entered texts and codes (with what is stored afterwards), the callback's
// three answers, and the required-value check at commit.
#include "rules/value_validation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/auto_enter.h"
#include "rules_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::Pascal;

// Records the codes it is handed and answers with `answer` (-1 leaves the code).
struct Answering {
  int16_t answer = -1;
  // Holds one code per call in call order, so comparing it with a one-element vector also proves
  // that the callback ran exactly once.
  std::vector<int16_t> seen;
  static void Callback(const FieldRef*, int16_t* code, void* context) {
    auto* self = static_cast<Answering*>(context);
    // The code is recorded before it may be overwritten, so seen holds what the check reported and
    // not the answer given to it.
    self->seen.push_back(*code);
    if (self->answer >= 0) *code = self->answer;
  }
  // The handler carries a plain pointer to this object, so the Answering must outlive each call
  // the handler is passed to and must not be moved meanwhile.
  FieldErrorHandler Handler() { return FieldErrorHandler{&Answering::Callback, this}; }
};

// Everything but the required type stays zero. The fields below pair it with
// kStrictTypeValidation, while Loose has neither and accepts letters in a number.
FieldEntryOptions Requiring(uint8_t type) {
  FieldEntryOptions entry{};
  entry.requiredType = type;
  return entry;
}

// Each validation rule gets a field of its own, so a code returned for a field can come from one
// rule only. A second rule on an existing field would make the expected codes ambiguous.
class ValueValidation : public testing::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    FieldDocument fields = FieldDocumentOf(&doc_);
    date_ = RuleField("Date", kDateType, 0, 0);
    time_ = RuleField("Time", kTimeType, 0, 0);
    looseNumber_ = RuleField("Loose", kNumberType, 0, 0);
    strictNumber_ = RuleField("Strict", kNumberType, 0, kStrictTypeValidation, Requiring(kNumberType));
    // The field's own type is text, so a date error here can only come from the required type in
    // its entry options.
    textAsDate_ = RuleField("TextAsDate", kTextType, 0, kStrictTypeValidation, Requiring(kDateType));
    ranged_ = RuleField("Ranged", kNumberType, 0, kRangeValidation);
    // The range record holds two texts, each after its length byte: the lower bound at byte 2, the
    // upper at byte 66. "10" takes three bytes, the length 2 and two digits. The rest stays zero.
    uint8_t range[kValidationRangeBytes] = {};
    std::memcpy(range + 2, Pascal("10").data(), 3);
    std::memcpy(range + 66, Pascal("20").data(), 3);
    EXPECT_EQ(PutFieldValidationRange(&fields, ranged_.data(), range), 0);
    amount_ = RuleField("Amount", kNumberType, 0, kRangeValidation);
    PutRange(amount_, "0", "5000");
    day_ = RuleField("Day", kDateType, 0, kRangeValidation);
    PutRange(day_, "2/1/2026", "11/30/2026");
    unique_ = RuleField("Unique", kTextType, 0, kUniqueValidation);
    existing_ = RuleField("Existing", kTextType, 0, kExistingValidation);
    // Three repetitions let a test fill the last one alone and see whether the required-value
    // check looks past the first.
    required_ = RuleField("Required", kTextType, 0, kNotEmptyValidation, {}, 3);
    set_ = OpenAll();
    // Two stored records: "ann" is taken in Unique and exists in Existing.
    first_ = NewRecord(set_, {{&unique_, "ann"}, {&existing_, "ann"}, {&required_, "x"}});
    NewRecord(set_, {{&unique_, "bo"}, {&existing_, "bo"}, {&required_, "x"}});
  }
  // The set was opened on the document, so it is closed before the base fixture takes the document
  // down.
  void TearDown() override {
    CloseRecordSet(&set_);
    RulesTest::TearDown();
  }

  // Copies each text with its length byte. The lower bound has 64 bytes before the upper one
  // begins, so it can be at most 63 characters long; a longer one would run into the upper bound.
  void PutRange(const Bytes& field, const std::string& lower, const std::string& upper) {
    FieldDocument fields = FieldDocumentOf(&doc_);
    uint8_t range[kValidationRangeBytes] = {};
    std::memcpy(range + 2, Pascal(lower).data(), lower.size() + 1);
    std::memcpy(range + 66, Pascal(upper).data(), upper.size() + 1);
    EXPECT_EQ(PutFieldValidationRange(&fields, field.data(), range), 0);
  }

  // Enters text through the checks, unlike Write, and returns the resulting code. Without an
  // Answering the handler is empty, so the code is the check's own. The Pascal temporary lives
  // until the call returns, which keeps the pointer to its bytes valid.
  int16_t Enter(const Bytes& field, const std::string& text, Answering* answering = nullptr) {
    FieldRef reference = Ref(field);
    FieldErrorHandler handler = answering ? answering->Handler() : FieldErrorHandler{};
    return EnterFieldText(set_, &reference, Pascal(text).data(), handler);
  }

  RecordSet* set_ = nullptr;
  Bytes amount_, day_;
  Bytes date_, time_, looseNumber_, strictNumber_, textAsDate_, ranged_, unique_, existing_, required_, first_;
};

// Bounds given either way round are stored lower first in the order the
// range check compares values: dates by value, not as texts.
TEST_F(ValueValidation, RangeBoundsAreStoredInValueOrder) {
  FieldDocument fields = FieldDocumentOf(&doc_);
  struct Row {
    const Bytes& field;
    std::string from, to, lower, upper;
  };
  // Text order would fail these rows: "11/12/2026" sorts before "2/3/2026" and "10" before "9" as
  // texts, and "20" before "3", so the last pair would stay unswapped.
  const Row rows[] = {
      {date_, "2/3/2026", "11/12/2026", "2/3/2026", "11/12/2026"},
      {date_, "11/12/2026", "2/3/2026", "2/3/2026", "11/12/2026"},
      {looseNumber_, "9", "10", "9", "10"},
      {looseNumber_, "20", "3", "3", "20"},
  };
  for (const Row& row : rows) {
    uint8_t range[kValidationRangeBytes] = {};
    std::memcpy(range + 2, Pascal(row.from).data(), row.from.size() + 1);
    std::memcpy(range + 66, Pascal(row.to).data(), row.to.size() + 1);
    EXPECT_EQ(PutFieldValidationRange(&fields, row.field.data(), range), 0);
    uint8_t back[kValidationRangeBytes] = {};
    ASSERT_TRUE(GetFieldValidationRange(&fields, row.field.data(), back));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 3), back[2]), row.lower) << row.from << ".." << row.to;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 67), back[66]), row.upper) << row.from << ".." << row.to;
  }
}

TEST_F(ValueValidation, CodesOfEachOption) {
  struct Row {
    const char* what;
    const Bytes& field;
    std::string entered;
    int16_t code;
    std::string stored;  // the field's value afterwards ("=" the prior value "old")
  };
  // The range rows tell numbers from texts: "100" lies between "10" and "20" as a text but is
  // above 20 as a number. "bo" is in the second record made by SetUp, which is why Unique refuses
  // it and Existing accepts it.
  const Row rows[] = {
      {"a date", date_, "3/4/2024", 0, "3/4/2024"},
      {"not a date", date_, "3/44/2024", kAlertBadDate, "old"},
      {"a time", time_, "12:30", 0, "12:30"},
      {"not a time", time_, "12:3x", kAlertBadTime, "old"},
      {"letters in a number without the strict option", looseNumber_, "12 apples", 0, "12 apples"},
      {"letters in a strict number", strictNumber_, "12 apples", kAlertBadNumber, "old"},
      {"a strict number", strictNumber_, "12.5", 0, "12.5"},
      {"a text that must be a date", textAsDate_, "31/31/2024", kAlertBadDate, "old"},
      {"empty passes every check", strictNumber_, "", 0, ""},
      {"below the range", ranged_, "9", kAlertOutOfRange, "old"},
      {"the lower bound", ranged_, "10", 0, "10"},
      {"inside the range, sorted as a number", ranged_, "15", 0, "15"},
      {"above the range", ranged_, "100", kAlertOutOfRange, "old"},
      {"a value another record has", unique_, "bo", kAlertNotUnique, "old"},
      {"a value no record has", unique_, "cy", 0, "cy"},
      {"a value some record has", existing_, "bo", 0, "bo"},
      {"a value no record has", existing_, "zed", kAlertNotExisting, "old"},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    // Write stores "old" even in date and number fields, past the checks, so a refused entry can
    // be recognised by "old" still being there.
    ASSERT_EQ(Write(set_, Ref(row.field), "old"), 0);
    EXPECT_EQ(Enter(row.field, row.entered), row.code) << row.what;
    EXPECT_EQ(Read(set_, Ref(row.field)), row.stored) << row.what;
    ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
    // The unlock has left one more record in the file, and the document's count is raised by hand
    // to follow it.
    ++doc_.totalCount;
  }
}

// A number range orders values by number, fractions and all, and a date
// range by date: the file's formats record, stored as the record after its
// length byte, gives the decimal point the sort keys read.
TEST_F(ValueValidation, RangesCompareByValue) {
  struct Row {
    const Bytes& field;
    std::string entered;
    bool inside;
  };
  // Both bounds count as inside, and 5000.5 fails by its fraction alone. "999" would sort after
  // "5000" as a text. 3/1/2025 has a month and day within the range but an earlier year.
  const Row rows[] = {
      {amount_, "0", true},       {amount_, "1125.5", true},  {amount_, "5000", true},
      {amount_, "5000.5", false}, {amount_, "-1", false},     {amount_, "12", true},
      {amount_, "999", true},     {amount_, "5001", false},   {amount_, "0.5", true},
      {day_, "2/1/2026", true},   {day_, "10/15/2026", true}, {day_, "11/30/2026", true},
      {day_, "1/31/2026", false}, {day_, "12/1/2026", false}, {day_, "3/1/2025", false},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    EXPECT_EQ(Enter(row.field, row.entered), row.inside ? 0 : kAlertOutOfRange) << row.entered;
    ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
    ++doc_.totalCount;
  }
}

// The record's own "ann" is in the file too, so the uniqueness check must not count the current
// record as a duplicate; "bo" belongs to the other record.
TEST_F(ValueValidation, UniqueAcceptsTheValueTheRecordHasAlready) {
  ASSERT_TRUE(RecordSetGoToKey(set_, first_.data()));
  EXPECT_EQ(Enter(unique_, "ann"), 0);
  EXPECT_EQ(Enter(unique_, "bo"), kAlertNotUnique);
}

TEST_F(ValueValidation, TheCallbackAcceptsRefusesOrReverts) {
  ASSERT_TRUE(RecordSetGoToKey(set_, first_.data()));
  // One lock spans all the rows, so a revert goes back to the value from before this edit, which
  // is empty, and not to 12 or 13.
  ASSERT_EQ(RecordSetLockCurrent(set_, false), 0);
  ASSERT_EQ(Write(set_, Ref(ranged_), "12"), 0);
  struct Row {
    int16_t answer;
    int16_t code;
    std::string stored;
  };
  // 12 was written in this edit over an empty value; 13 is entered next.
  const Row rows[] = {{-1, kAlertOutOfRange, "13"}, {77, 77, "13"}, {0, 0, "99"}, {kRevertField, kRevertField, ""}};
  ASSERT_EQ(Enter(ranged_, "13"), 0);
  // The order matters: the first two answers leave 13 in place, accepting stores 99, and the
  // revert comes last because it empties the field.
  for (const Row& row : rows) {
    Answering answering;
    answering.answer = row.answer;
    EXPECT_EQ(Enter(ranged_, "99", &answering), row.code) << row.answer;
    EXPECT_EQ(answering.seen, std::vector<int16_t>{kAlertOutOfRange}) << row.answer;
    EXPECT_EQ(Read(set_, Ref(ranged_)), row.stored) << row.answer;
    // Acceptance replaced 13 with 99, so 13 is written back to give the next row the same starting
    // value.
    if (row.answer == 0) {
      ASSERT_EQ(Write(set_, Ref(ranged_), "13"), 0);
    }
  }
  ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
}

TEST_F(ValueValidation, RequiredValuesAreCheckedWhenTheRecordIsLeft) {
  ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
  EXPECT_EQ(ValidateRecordAtCommit(set_, {}), kAlertValueRequired);
  // The third repetition alone is enough.
  ASSERT_EQ(Write(set_, Ref(required_, 3), "third"), 0);
  EXPECT_EQ(ValidateRecordAtCommit(set_, {}), 0);
  // This unlock ends the edit with "third" in the record, which makes it the value the later
  // revert restores.
  ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
  // A stored record whose required value is taken away: the callback's
  // revert puts it back and the check passes.
  ASSERT_EQ(RecordSetLockCurrent(set_, false), 0);
  // The other two repetitions are empty already, so clearing the third leaves the field without
  // any value.
  ASSERT_EQ(Write(set_, Ref(required_, 3), ""), 0);
  Answering reverting;
  reverting.answer = kRevertField;
  // Here a revert ends in 0, since the restored value satisfies the check, whereas EnterFieldText
  // returns kRevertField itself.
  EXPECT_EQ(ValidateRecordAtCommit(set_, reverting.Handler()), 0);
  EXPECT_EQ(reverting.seen, std::vector<int16_t>{kAlertValueRequired});
  EXPECT_EQ(Read(set_, Ref(required_, 3)), "third");
  ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
  // An unchanged record is not checked.
  ASSERT_EQ(RecordSetLockCurrent(set_, false), 0);
  EXPECT_EQ(ValidateRecordAtCommit(set_, {}), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
}

}  // namespace
}  // namespace tabulo::core
