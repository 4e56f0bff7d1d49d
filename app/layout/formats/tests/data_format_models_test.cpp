// The number, date and time format dialogs' models: the records they save
// equal the bytes Python's struct packs from the records' field tables
// (format_expectations.h), every field they do not edit stays, loading
// shows what saving wrote, and the rules of their controls: the as-entered
// flag tested first, the negative style without an item, the enabling and
// focus of the number dialog, the standard form items, the custom texts'
// drop-downs, the element map, the time's parts left alone (0x05 stays),
// and the edits' length limits (a tenth 24-hour character is refused).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "date_format_model.h"
#include "format_expectations.h"
#include "format_record_bytes.h"
#include "number_format_model.h"
#include "time_format_model.h"

namespace tabulo::layout::formats {
namespace {

std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) { return std::vector<uint8_t>(data, data + size); }

TEST(NumberFormatModelTest, SavedRecordsEqualPythonsStructAndLoadBack) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.name);
    NumberControls controls;
    controls.radio = c.radio;
    controls.trueText = c.trueText;
    controls.falseText = c.falseText;
    controls.fixed = c.fixed;
    controls.decimals = c.decimals;
    controls.notation = c.notation;
    controls.notationItem = c.notationItem;
    controls.currency = c.currency;
    controls.zeroBlank = c.zeroBlank;
    controls.decimalSeparator = c.decimalSeparator;
    controls.thousands = c.thousands;
    controls.thousandsSeparator = c.thousandsSeparator;
    controls.negativeItem = c.negativeItem;
    controls.negativeColour = c.negativeColour;
    controls.colour = c.colour;
    uint8_t record[kNumberFormatSize];
    std::memset(record, 0xEE, sizeof record);  // every edited byte must be written
    record[2] = c.byte2;
    SaveNumberFormat(controls, record);
    EXPECT_EQ(Bytes(c.expected, 36), Bytes(record, 36));

    uint8_t again[kNumberFormatSize];
    std::memcpy(again, record, sizeof again);
    SaveNumberFormat(LoadNumberFormat(record), again);
    EXPECT_EQ(Bytes(record, 36), Bytes(again, 36));
  }
}

TEST(NumberFormatModelTest, RadioButtonsAndItemsFollowTheFlagsAsEnteredFirst) {
  const struct {
    uint16_t flags;
    uint8_t negativeStyle;
    int radio, notationItem, negativeItem;
  } cases[] = {
      {0x0101, 0, kNumberAsEnteredRadio, kNotationCurrencyAfter, 1},
      {0x0120, 4, kNumberGeneral, kNotationCurrencyAfter, 5},
      {0x0020, 5, kNumberBooleanRadio, kNotationCurrencyAfter, 6},  // style 5 has no item
      {0x0014, 0, kNumberDecimalRadio, kNotationPercent, 1},
      {0x0804, 9, kNumberDecimalRadio, kNotationCurrencyBefore, 6},
  };
  for (const auto& c : cases) {
    uint8_t record[kNumberFormatSize] = {};
    WriteWord(record, c.flags);
    record[3] = c.negativeStyle;
    const NumberControls controls = LoadNumberFormat(record);
    EXPECT_EQ(c.radio, controls.radio) << c.flags;
    EXPECT_EQ(c.notationItem, controls.notationItem) << c.flags;
    EXPECT_EQ(c.negativeItem, controls.negativeItem) << c.flags;
  }
  // Currency after sets the notation bit alone.
  NumberControls after;
  after.radio = kNumberDecimalRadio;
  after.notation = true;
  after.notationItem = kNotationCurrencyAfter;
  uint8_t record[kNumberFormatSize] = {};
  SaveNumberFormat(after, record);
  EXPECT_EQ(0x0004, ReadWord(record));
}

TEST(NumberFormatModelTest, EnablingAndFocusFollowTheRadioButtonAndBoxes) {
  NumberControls c;
  c.radio = kNumberBooleanRadio;
  NumberEnabling e = NumberFormatEnabled(c);
  EXPECT_TRUE(e.booleanTexts);
  EXPECT_FALSE(e.decimalControls);
  c.radio = kNumberDecimalRadio;
  e = NumberFormatEnabled(c);
  EXPECT_FALSE(e.booleanTexts);
  EXPECT_TRUE(e.decimalControls);
  EXPECT_FALSE(e.decimals || e.notationPopup || e.currency || e.thousandsSeparator || e.colourPicker);
  EXPECT_EQ(117, NumberFocusAfterDecimal(c));
  c.thousands = true;
  EXPECT_TRUE(NumberFormatEnabled(c).thousandsSeparator);
  EXPECT_EQ(119, NumberFocusAfterDecimal(c));
  c.notation = true;
  c.notationItem = kNotationPercent;
  e = NumberFormatEnabled(c);
  EXPECT_TRUE(e.notationPopup);
  EXPECT_FALSE(e.currency);  // percent needs no currency text
  EXPECT_EQ(119, NumberFocusAfterDecimal(c));
  c.notationItem = kNotationCurrencyBefore;
  EXPECT_TRUE(NumberFormatEnabled(c).currency);
  EXPECT_EQ(113, NumberFocusAfterDecimal(c));
  c.fixed = true;
  c.negativeColour = true;
  e = NumberFormatEnabled(c);
  EXPECT_TRUE(e.decimals && e.colourPicker);
  EXPECT_EQ(109, NumberFocusAfterDecimal(c));
  c.radio = kNumberGeneral;
  e = NumberFormatEnabled(c);
  EXPECT_FALSE(e.decimals || e.colourPicker || e.currency || e.decimalControls);
}

TEST(DateFormatModelTest, SavedRecordsEqualPythonsStructAndKeepWhatIsNotEdited) {
  for (const DateCase& c : kDateCases) {
    SCOPED_TRACE(c.name);
    uint8_t record[kDateFormatSize];
    std::memcpy(record, kDateStart, sizeof record);
    DateControls controls = LoadDateFormat(record, false);
    controls.radio = c.radio;
    controls.formItem = c.formItem;
    controls.separator = c.separator;
    for (int n = 0; n < 5; ++n) controls.texts[n] = c.texts[n];
    for (int n = 0; n < 4; ++n) controls.elements[n] = c.elements[n];
    controls.formItem117 = c.formItem117;
    controls.formItem119 = c.formItem119;
    SaveDateFormat(controls, record);
    EXPECT_EQ(Bytes(c.expected, 50), Bytes(record, 50));
  }
}

TEST(DateFormatModelTest, KindsShowTheirRadioButtonAndFormItem) {
  const struct {
    uint8_t kind;
    bool preferSecond;
    int radio, item;
  } cases[] = {{0, false, kDateAsEntered, 1}, {0, true, kDateAsEntered, 2}, {1, true, kDateCustom, 2},
               {2, true, kDateStandard, 1},   {7, false, kDateStandard, 2}, {3, false, kDateStandard, 3},
               {6, false, kDateStandard, 6}};
  for (const auto& c : cases) {
    uint8_t record[kDateFormatSize] = {};
    record[0] = c.kind;
    const DateControls controls = LoadDateFormat(record, c.preferSecond);
    EXPECT_EQ(c.radio, controls.radio) << int(c.kind);
    EXPECT_EQ(c.item, controls.formItem) << int(c.kind);
  }
  DateControls c;
  c.radio = kDateStandard;
  c.formItem = 2;
  DateEnabling e = DateFormatEnabled(c);
  EXPECT_TRUE(e.formPopup && e.separator && e.numberForms);
  EXPECT_FALSE(e.custom);
  c.formItem = 3;  // the forms that spell the month take no separator
  EXPECT_FALSE(DateFormatEnabled(c).separator);
  c.radio = kDateCustom;
  e = DateFormatEnabled(c);
  EXPECT_TRUE(e.custom && e.numberForms);
  EXPECT_FALSE(e.formPopup || e.separator);
  c.radio = kDateAsEntered;
  e = DateFormatEnabled(c);
  EXPECT_FALSE(e.custom || e.numberForms || e.formPopup);
}

TEST(DateFormatModelTest, DropDownChoicesAndTheElementMap) {
  EXPECT_EQ("", CustomTextOfChoice(1, "anything"));
  EXPECT_EQ("-", CustomTextOfChoice(4, "- "));
  EXPECT_EQ(", ", CustomTextOfChoice(3, ", "));
  const std::vector<uint8_t> map = {0, 127, 1, 2, 127, 8};
  EXPECT_EQ(1, ElementItemOfCode(map, 0));
  EXPECT_EQ(4, ElementItemOfCode(map, 2));
  EXPECT_EQ(6, ElementItemOfCode(map, 8));
  EXPECT_EQ(7, ElementItemOfCode(map, 40));  // not in the map: the item after the last
  EXPECT_EQ(8, ElementCodeOfItem(map, 6));
  EXPECT_EQ(0, ElementCodeOfItem(map, 7));
  const struct {
    uint8_t form;
    int item;
  } forms[] = {{0, 1}, {1, 3}, {2, 4}, {9, 1}};
  for (const auto& f : forms) EXPECT_EQ(f.item, NumberFormItem(f.form)) << int(f.form);
  EXPECT_EQ(0, NumberFormOfItem(2));  // the separator item counts as form 0
}

TEST(TimeFormatModelTest, SavedRecordsEqualPythonsStructAndPartsLeftAloneStay) {
  for (const TimeCase& c : kTimeCases) {
    SCOPED_TRACE(c.name);
    uint8_t record[kTimeFormatSize];
    std::memcpy(record, kTimeStart, sizeof record);
    WriteWord(record, c.startFlags);
    TimeControls controls = LoadTimeFormat(record);
    if (c.partsItem != 0) ChooseParts(&controls, c.partsItem);
    controls.radio = c.radio;
    controls.clock = c.clock;
    controls.twentyFourPlacement = c.twentyFourPlacement;
    controls.noonPlacement = c.noonPlacement;
    controls.separator = c.separator;
    controls.morning = c.morning;
    controls.afternoon = c.afternoon;
    controls.twentyFourText = c.twentyFour;
    controls.formItem117 = c.formItem117;
    controls.formItem118 = c.formItem118;
    SaveTimeFormat(controls, record);
    EXPECT_EQ(Bytes(c.expected, 34), Bytes(record, 34));
  }
  // Hours and seconds show the seconds item.
  EXPECT_EQ(6, PartsItemOf(0x05));
  EXPECT_EQ(2, PartsItemOf(0x03));
}

TEST(TimeFormatModelTest, ClockRadioButtonsEnableTheirTexts) {
  TimeControls c;
  c.radio = kTimeAsEnteredRadio;
  TimeEnabling e = TimeFormatEnabled(c);
  EXPECT_FALSE(e.formatted || e.twentyFour || e.noonTexts);
  c.radio = kTimeFormatted;
  c.clock = kClock24;
  e = TimeFormatEnabled(c);
  EXPECT_TRUE(e.formatted && e.twentyFour);
  EXPECT_FALSE(e.noonTexts);
  c.clock = kClock12;
  e = TimeFormatEnabled(c);
  EXPECT_TRUE(e.noonTexts);
  EXPECT_FALSE(e.twentyFour);
}

TEST(FormatEditLimitsTest, EditsRefuseACharacterBeyondTheirLength) {
  const struct {
    size_t limit;
    const char* what;
  } limits[] = {{kTwentyFourTextLimit, "24-hour text"}, {kNoonTextLimit, "morning text"},
                {kDateTextLimit, "custom date text"}, {kBooleanTextLimit, "Boolean text"},
                {kCurrencyTextLimit, "currency"}};
  for (const auto& l : limits) {
    EXPECT_TRUE(EditTakesCharacter(l.limit - 1, l.limit)) << l.what;
    EXPECT_FALSE(EditTakesCharacter(l.limit, l.limit)) << l.what;
  }
  EXPECT_EQ(9u, kTwentyFourTextLimit);
  // A tenth character that reached the record anyway is cut, never spilt into the next field.
  uint8_t record[kTimeFormatSize] = {};
  TimeControls c;
  c.twentyFourText = "0123456789";
  SaveTimeFormat(c, record);
  EXPECT_EQ(9, record[24]);
  EXPECT_EQ("012345678", ReadPlaceText(record + 24, kTwentyFourTextLimit));
}

}  // namespace
}  // namespace tabulo::layout::formats
