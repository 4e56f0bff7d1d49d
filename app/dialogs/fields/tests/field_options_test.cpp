// The options sheet's page rules and the options record over a real file:
// the boxes the stored flags check and the flags the boxes store, the
// enabling by data type (a container's disabled options), the stamp and
// strict-type corrections, the serial reset when it is off, the range and
// message storing rules; and a record stored and read back byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editing_fixture.h"
#include "field_definer.h"
#include "field_options_record.h"
#include "options_page_rules.h"
#include "storage_facade.h"
#include "key_schema.h"
#include "store_key.h"

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

TEST(OptionPages, AutoEnterEnablingByType) {
  AutoEnterChecks all = AutoEnterChecksOf(0xFFFF);
  struct Row {
    uint8_t type;
    bool stamp, serial, serialEdits, dataEdit;
  } rows[] = {{kTextType, true, true, true, true},
              {kNumberType, true, true, true, true},
              {kDateType, true, false, false, true},
              {kContainerType, false, false, false, false}};
  for (const Row& row : rows) {
    AutoEnterEnabling on = AutoEnterEnablingOf(row.type, all);
    EXPECT_EQ(on.stamp, row.stamp) << int(row.type);
    EXPECT_EQ(on.data, row.stamp) << int(row.type);
    EXPECT_EQ(on.serial, row.serial) << int(row.type);
    EXPECT_EQ(on.serialEdits, row.serialEdits) << int(row.type);
    EXPECT_EQ(on.dataEdit, row.dataEdit) << int(row.type);
    EXPECT_TRUE(on.prohibit);
  }
  // Every auto-enter box cleared: prohibit modification goes off too.
  EXPECT_FALSE(AutoEnterEnablingOf(kTextType, AutoEnterChecks{}).prohibit);
  // Stamp items: 1 creation date ... 6 modifier name.
  struct Stamp {
    uint8_t type;
    bool items[6];
  } stamps[] = {{kTextType, {true, true, true, true, true, true}},
                {kDateType, {true, false, true, false, false, false}},
                {kTimeType, {false, true, false, true, false, false}}};
  for (const Stamp& stamp : stamps)
    for (int item = 1; item <= 6; ++item) EXPECT_EQ(StampItemEnabled(item, stamp.type), stamp.items[item - 1]) << item;
  EXPECT_EQ(CorrectedStampKind(kDateType, 1), 0);
  EXPECT_EQ(CorrectedStampKind(kDateType, 2), 2);
  EXPECT_EQ(CorrectedStampKind(kTimeType, 4), 1);
  EXPECT_EQ(CorrectedStampKind(kTextType, 4), 4);
}

TEST(OptionPages, AutoEnterStoring) {
  FieldOptionsRecord record;
  record.definition.optionFlags = 0x0020 | 0x0200 | 0x0001;  // evaluation and repeating are kept
  AutoEnterChecks checks;
  checks.serial = checks.prohibit = true;
  StoreAutoEnter(record, checks, 3, "", "100", 5);
  EXPECT_EQ(record.definition.optionFlags, 0x0020 | 0x0200 | 0x0002 | 0x0100);
  EXPECT_EQ(record.nextSerial, "100");
  EXPECT_EQ(record.entry.number16, 5);
  EXPECT_EQ(record.entry.stampKind, 2);
  // The serial turned off stores "1" and 1.
  StoreAutoEnter(record, AutoEnterChecks{}, 1, "x", "100", 5);
  EXPECT_EQ(record.nextSerial, "1");
  EXPECT_EQ(record.entry.number16, 1);
  EXPECT_EQ(record.autoEnterData, "x");
  AutoEnterChecks back = AutoEnterChecksOf(0x0002 | 0x0100 | 0x0400);
  EXPECT_TRUE(back.serial && back.prohibit && back.lookup);
  EXPECT_FALSE(back.stamp || back.data || back.calculation || back.lastRecord);
}

TEST(OptionPages, ValidationRules) {
  // A container keeps only not-empty, calculation, the strict option and the message.
  ValidationChecks range;
  range.box[kRangeBox - kStrictBox] = true;
  EXPECT_FALSE(ValidationEnablingOf(kContainerType, range).typeOptions);
  EXPECT_FALSE(ValidationEnablingOf(kContainerType, range).rangeEdits);
  EXPECT_TRUE(ValidationEnablingOf(kDateType, range).rangeEdits);
  EXPECT_TRUE(ValidationEnablingOf(kDateType, range).afterValidation);
  EXPECT_FALSE(ValidationEnablingOf(kDateType, range).messageEdit);
  ValidationChecks message;
  message.box[kMessageBox - kStrictBox] = true;  // a message alone is no validation
  EXPECT_FALSE(ValidationEnablingOf(kTextType, message).afterValidation);
  EXPECT_FALSE(ValidationEnablingOf(kTextType, message).messageEdit);

  struct Strict {
    uint8_t type;
    bool items[3];
  } stricts[] = {{kTextType, {true, true, true}},
                 {kNumberType, {true, true, true}},
                 {kDateType, {false, true, false}},
                 {kTimeType, {false, false, true}}};
  for (const Strict& strict : stricts)
    for (int item = 1; item <= 3; ++item)
      EXPECT_EQ(StrictItemEnabled(item, strict.type), strict.items[item - 1]) << int(strict.type) << " " << item;
  EXPECT_EQ(CorrectedStrictType(kDateType, 2), kDateType);
  EXPECT_EQ(CorrectedStrictType(kTimeType, 2), kTimeType);
  EXPECT_EQ(CorrectedStrictType(kTextType, 0), kNumberType);

  FieldOptionsRecord record;
  record.definition.validationFlags = 0x0200 | 0x0001;
  ValidationChecks checks;
  checks.box[kNotEmptyBox - kStrictBox] = checks.box[kUniqueBox - kStrictBox] = true;
  // The range texts are stored with the range off; the message only with 108.
  StoreValidation(record, checks, 2, "Pick a day", "1/1/2026", "12/31/2026");
  EXPECT_EQ(record.definition.validationFlags, 0x0200 | 0x0008 | 0x0010);
  EXPECT_EQ(record.entry.requiredType, 3);
  EXPECT_EQ(record.rangeFrom, "1/1/2026");
  EXPECT_EQ(record.validationMessage, "");
  checks.box[kMessageBox - kStrictBox] = true;
  StoreValidation(record, checks, 1, "Pick a day", std::string(70, '9'), "");
  EXPECT_EQ(record.validationMessage, "Pick a day");
  EXPECT_EQ(record.rangeFrom.size(), 63u);
  for (uint16_t flags : {0x0001, 0x0040, 0x0080, 0x0104})
    EXPECT_EQ(ValidationChecksOf(flags).any(), flags != 0x0104) << flags;
}

TEST(OptionPages, StorageRules) {
  FieldOptionsRecord record;
  StoreStorage(record, false, false, true, 5000);
  EXPECT_EQ(record.definition.indexOptions, kNoAutoIndexFlag);
  EXPECT_TRUE(IndexRefusedWhenNeeded(record.definition.indexOptions));
  EXPECT_EQ(record.definition.optionFlags & kRepeatingOption, kRepeatingOption);
  EXPECT_EQ(record.definition.repetitions, 1000);
  StoreStorage(record, true, true, false, 7);
  EXPECT_EQ(record.definition.indexOptions, kIndexedFlag);
  EXPECT_FALSE(IndexRefusedWhenNeeded(record.definition.indexOptions));
  EXPECT_EQ(record.definition.repetitions, 1);
  EXPECT_EQ(record.definition.optionFlags & kRepeatingOption, 0);
}

class OptionsRecord : public testing::EditingTest {};

TEST_F(OptionsRecord, StoredAndReadBack) {
  ASSERT_TRUE(BeginDefiningFields(&doc_));
  FieldKey due{};
  ASSERT_EQ(CreateFieldOfRadio(&doc_, "Due", 2, kNumberType, nullptr, &due), 0);
  FieldOptionsRecord record = LoadFieldOptions(&doc_, due.data());
  EXPECT_EQ(record.name, "Due");
  EXPECT_EQ(record.nextSerial, "1");
  ValidationChecks checks;
  checks.box[kRangeBox - kStrictBox] = checks.box[kMessageBox - kStrictBox] = true;
  StoreValidation(record, checks, 2, "Due in 2026", "1/1/2026", "12/31/2026");
  ASSERT_EQ(SaveFieldOptions(&doc_, record), 0);
  ASSERT_EQ(EndDefiningFields(&doc_), 0);

  FieldOptionsRecord read = LoadFieldOptions(&doc_, due.data());
  EXPECT_EQ(read.definition.validationFlags, 0x0080 | 0x0100);
  EXPECT_EQ(read.entry.requiredType, kDateType);
  EXPECT_EQ(read.rangeFrom, "1/1/2026");
  EXPECT_EQ(read.rangeTo, "12/31/2026");
  EXPECT_EQ(read.validationMessage, "Due in 2026");
  // The entry options: 22 big-endian bytes.
  StoreKey path;
  uint8_t bytes[kMaxStoreData] = {};
  uint16_t length = 0;
  KeyJoin2(path, KeyOfByte(3), KeyOfByte(5));
  KeyAppend(path, due.data());
  KeyAppend(path, KeyOfByte(kEntryOptionsKey));
  ASSERT_TRUE(StoreGetData(doc_.localSlot, path, bytes, &length));
  ASSERT_EQ(length, 22);
  EXPECT_EQ(bytes[1], kDateType);
}

}  // namespace
}  // namespace tabulo::fields_dialog
