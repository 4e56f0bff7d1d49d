// Auto-entered values: what each option enters on creation and on a change,
// serial numbers counting up, and stamps checked against the C library's
// clock.
#include "rules/auto_enter.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "rules_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::Pascal;

// Every member but the stamp kind is value-initialised to zero, so a field built from these
// options carries no increment and no value list of its own.
FieldEntryOptions Stamp(uint8_t kind) {
  FieldEntryOptions entry{};
  entry.stampKind = kind;
  return entry;
}

// Builds the expected date without the code under test. The result of localtime is copied because
// it points at storage the C library reuses; tm_mon counts from 0 and tm_year from 1900, so both
// are shifted. Nothing is padded, so the ninth of January gives "1/9/" and the year.
std::string TodayUs() {
  time_t now = time(nullptr);
  tm local = *std::localtime(&now);
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         std::to_string(local.tm_year + 1900);
}

// Holds one field per auto-enter option in a single file, so that one new record exercises them
// all. SetUp only defines fields; each test opens its own record set afterwards and closes it, and
// serial tests read the field's stored next value through a FieldDocument over the same doc_.
class AutoEnter : public testing::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    FieldDocument fields = FieldDocumentOf(&doc_);
    name_ = MakeField("Name", kStandardField, kTextType);
    FieldEntryOptions byOne{};
    byOne.number16 = 1;  // the increment
    serial_ = RuleField("Serial", kTextType, kAutoEnterSerialOption, 0, byOne);
    // The next serial is kept with the field, not in a record; the leading zeros are there to show
    // that counting keeps the width.
    EXPECT_EQ(PutFieldSerialNext(&fields, serial_.data(), Pascal("A009").data()), 0);
    created_ = RuleField("Created", kDateType, kAutoEnterStampOption, 0, Stamp(kStampCreationDate));
    modified_ = RuleField("Modified", kDateType, kAutoEnterStampOption, 0, Stamp(kStampModificationDate));
    createdAt_ = RuleField("CreatedAt", kTimeType, kAutoEnterStampOption, 0, Stamp(kStampCreationTime));
    modifiedAt_ = RuleField("ModifiedAt", kTimeType, kAutoEnterStampOption, 0, Stamp(kStampModificationTime));
    creator_ = RuleField("Creator", kTextType, kAutoEnterStampOption, 0, Stamp(kStampCreatorName));
    modifier_ = RuleField("Modifier", kTextType, kAutoEnterStampOption, 0, Stamp(kStampModifierName));
    // Both options are set on purpose: kind 6 yields no stamp, so the constant stored below is
    // what must be entered.
    beyond_ = RuleField("Beyond", kTextType, kAutoEnterStampOption | kAutoEnterConstantOption, 0, Stamp(6));
    EXPECT_EQ(PutFieldOptionText(&fields, beyond_.data(), kAutoEnterConstantKey, Pascal("fallen through").data()), 0);
    constant_ = RuleField("Constant", kTextType, kAutoEnterConstantOption, 0);
    EXPECT_EQ(PutFieldOptionText(&fields, constant_.data(), kAutoEnterConstantKey, Pascal("open").data()), 0);
  }

  Bytes name_, serial_, created_, modified_, createdAt_, modifiedAt_, creator_, modifier_, beyond_, constant_;
};

TEST_F(AutoEnter, EachOptionFillsANewRecord) {
  RecordSet* set = OpenAll();
  // The user name passed here is what the creator and modifier stamps are expected to hold.
  ASSERT_EQ(NewRecordWithAutoEnter(set, false, true, Pascal("ann").data()), 0);
  std::string today = TodayUs();
  struct Row {
    const char* what;
    const Bytes& field;
    std::string expected;
  };
  // The first record receives the stored next serial itself, "A009"; the increment is applied only
  // to what is stored for the following record.
  const Row rows[] = {
      {"serial", serial_, "A009"},         {"creation date", created_, today},
      {"modification date", modified_, today}, {"creator", creator_, "ann"},
      {"modifier", modifier_, "ann"},      {"constant", constant_, "open"},
      {"stamp kind 6 falls through to the constant", beyond_, "fallen through"},
      {"a field without options", name_, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(Read(set, Ref(row.field)), row.expected) << row.what;
  // Times are "h:mm:ss" text of the current hour.
  for (const Bytes* field : {&createdAt_, &modifiedAt_}) {
    std::string time = Read(set, Ref(*field));
    // The clock moves between entering and reading, so only the shape is checked: the shortest
    // time, such as "9:05:07", has 7 characters.
    EXPECT_GE(time.size(), 7u) << time;
    EXPECT_EQ(std::count(time.begin(), time.end(), ':'), 2) << time;
  }
  // A second record shows that the first one advanced the stored serial by the increment 1, from
  // "A009" to "A010".
  ASSERT_EQ(NewRecordWithAutoEnter(set, false, true, Pascal("bo").data()), 0);
  EXPECT_EQ(Read(set, Ref(serial_)), "A010");
  EXPECT_EQ(Read(set, Ref(creator_)), "bo");
  CloseRecordSet(&set);
}

TEST_F(AutoEnter, AChangeRefreshesOnlyTheModificationStamps) {
  RecordSet* set = OpenAll();
  ASSERT_EQ(NewRecordWithAutoEnter(set, false, true, Pascal("ann").data()), 0);
  // An edit that changes nothing stamps nothing.
  ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
  // A different user commits here, so a stamp made without any change would show as "cy" instead
  // of "ann".
  ASSERT_EQ(CommitWithAutoEnter(set, Pascal("cy").data()), 0);
  EXPECT_EQ(Read(set, Ref(modifier_)), "ann");
  ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
  ASSERT_EQ(Write(set, Ref(name_), "changed"), 0);
  ASSERT_EQ(CommitWithAutoEnter(set, Pascal("cy").data()), 0);
  // The modifier's name is what shows the refresh, since the modification date reads the same for
  // both edits on one day.
  EXPECT_EQ(Read(set, Ref(modifier_)), "cy");
  EXPECT_EQ(Read(set, Ref(creator_)), "ann");
  EXPECT_EQ(Read(set, Ref(serial_)), "A009");
  EXPECT_EQ(Read(set, Ref(constant_)), "open");
  EXPECT_EQ(Read(set, Ref(modified_)), TodayUs());
  CloseRecordSet(&set);
}

TEST_F(AutoEnter, FindRequestsAndSetsWithoutAutoEnterGetNothing) {
  RecordSet* set = OpenAll();
  // Clears this one flag and leaves the set's others alone; the cast brings the complement, an int
  // after promotion, back to the width of the flags.
  set->flags &= uint8_t(~kSetAutoEnter);
  ASSERT_EQ(NewRecordWithAutoEnter(set, false, true, Pascal("ann").data()), 0);
  EXPECT_EQ(Read(set, Ref(serial_)), "");
  EXPECT_EQ(Read(set, Ref(creator_)), "");
  FieldDocument fields = FieldDocumentOf(&doc_);
  uint8_t next[256];
  // The stored serial must still be "A009": a record that enters no serial must not use up a
  // number either.
  GetFieldSerialNext(&fields, serial_.data(), next);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(next + 1), next[0]), "A009");
  CloseRecordSet(&set);
}

TEST_F(AutoEnter, SerialNumbersCountUpTheirLastDigits) {
  // Only the last run of digits counts, even with letters after it: "A99B" grows to "A100B", and
  // "7-199" leaves the 7 alone. Text without digits, as "X", stays as it is.
  const std::pair<const char*, const char*> rows[] = {
      {"1", "2"}, {"9", "10"}, {"A009", "A010"}, {"A99B", "A100B"}, {"X", "X"}, {"7-199", "7-200"},
      // An empty next serial reads as "1".
      {"", "2"},
  };
  FieldDocument fields = FieldDocumentOf(&doc_);
  for (const auto& [from, to] : rows) {
    // The same field serves every row, so its next serial is overwritten before each take.
    EXPECT_EQ(PutFieldSerialNext(&fields, serial_.data(), Pascal(from).data()), 0);
    uint8_t taken[256], next[256];
    EXPECT_EQ(TakeNextSerial(&fields, serial_.data(), taken), 0);
    GetFieldSerialNext(&fields, serial_.data(), next);
    std::string given(reinterpret_cast<char*>(taken + 1), taken[0]);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(next + 1), next[0]), to) << from;
    // TakeNextSerial gives the value from before the step. For the empty text the first character
    // is the terminator, so "1" is expected as taken and "2" as the next.
    EXPECT_EQ(given, *from ? from : "1");
  }
}

// With an increment of 5, "A009" is handed out and 9 + 5 = 14 is stored in the same three digits,
// as "A014".
TEST_F(AutoEnter, SerialNumbersStepByTheFieldsIncrement) {
  FieldEntryOptions byFive{};
  byFive.number16 = 5;
  Bytes stepped = RuleField("Stepped", kTextType, kAutoEnterSerialOption, 0, byFive);
  FieldDocument fields = FieldDocumentOf(&doc_);
  EXPECT_EQ(PutFieldSerialNext(&fields, stepped.data(), Pascal("A009").data()), 0);
  uint8_t taken[256], next[256];
  EXPECT_EQ(TakeNextSerial(&fields, stepped.data(), taken), 0);
  GetFieldSerialNext(&fields, stepped.data(), next);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(taken + 1), taken[0]), "A009");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(next + 1), next[0]), "A014");
}

}  // namespace
}  // namespace tabulo::core
