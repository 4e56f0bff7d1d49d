// The field format dialog's model and the format dialogs' captions: the
// controls loaded from and saved into the default formats (display kinds,
// option bits, value list, repetitions with their orientation), the
// enabling rules (radio buttons grey 107, a pop-up list greys 106, one
// repetition greys the orientation, nothing selected greys the
// repetitions), alerts 3800 to 3802 after OK (fields of 3 and 5 repetitions
// set to 4 give 3801), and the caption texts of string list 1021.
#include <gtest/gtest.h>

#include <cstring>

#include "field_format_model.h"
#include "format_caption.h"

namespace tabulo::layout::formats {
namespace {

const CaptionItems kItems = {"the defaults", "field", "the selected objects", "the text"};

// Clearing the whole structure first gives a known value to whatever the built-in defaults do not
// set, so the tests do not depend on leftover memory.
DefaultFormats Formats() {
  DefaultFormats formats;
  std::memset(&formats, 0, sizeof formats);
  FillBuiltInDefaultFormats(&formats);
  return formats;
}

// Exactly one field is named even among three objects. With two fields the name is withheld,
// although the facts still carry "Amount". With nothing selected, the defaults are meant only in
// layout mode and while no text is being edited.
TEST(FormatCaptionTest, CaptionsSayWhatIsFormatted) {
  const struct {
    const char* name;
    CaptionFacts facts;
    CaptionTexts texts;
  } cases[] = {
      {"one field among the objects", {3, 1, "Amount", true, false}, {"", "field", "", "Amount"}},
      {"several objects", {3, 2, "Amount", true, false}, {"", "the selected objects", "", ""}},
      {"objects but no field", {2, 0, "", true, false}, {"", "the selected objects", "", ""}},
      {"nothing selected in layout mode", {0, 0, "", true, false}, {"the defaults", "", "", ""}},
      {"nothing selected while a text is edited", {0, 0, "", true, true}, {"", "the text", "", ""}},
      {"nothing selected in browse mode", {0, 0, "", false, false}, {"", "the text", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.texts, FormatDialogCaption(c.facts, kItems)) << c.name;
}

TEST(FormatCaptionTest, FieldFormatCaptionCarriesTheRepetitionCount) {
  // The extra parentheses keep the commas within the braces from splitting the macro's arguments.
  EXPECT_EQ((CaptionTexts{"the defaults", "", "?", ""}), FieldFormatCaption({}, "", kItems));
  EXPECT_EQ((CaptionTexts{"", "field", "3", "Name"}), FieldFormatCaption({3}, "Name", kItems));
  // The count shown is the highest of the list, 5, and not the number of fields, which is 3.
  EXPECT_EQ((CaptionTexts{"", "the selected objects", "5", ""}), FieldFormatCaption({3, 5, 1}, "", kItems));
  // An empty list has no highest or lowest of its own; both ends are then 1000.
  const RepetitionRange none = RepetitionRangeOf({});
  EXPECT_EQ(1000, none.highest);
  EXPECT_EQ(1000, none.lowest);
  const RepetitionRange several = RepetitionRangeOf({3, 5});
  EXPECT_EQ(5, several.highest);
  EXPECT_EQ(3, several.lowest);
}

// Each row is loaded into controls and saved into a second, fresh structure, so the kind, options
// and repetitions compared at the end can only match by way of the controls or the defaults.
TEST(FieldFormatModelTest, ControlsLoadAndSaveEveryDisplayKindAndOption) {
  const struct {
    uint8_t kind;
    uint16_t options;
    int16_t repetitions;
    int radio, kindItem;
    // Box 114 works the other way round from its bit: options 0x00 load it checked, and 0x04 loads
    // it unchecked.
    bool scrollBar, box106, box107, box114, box115;
    // The sign of the stored repetitions carries the orientation: -2 shows as 2 horizontal and
    // must be saved as -2 again, while 4 shows as 4 vertical. A stored 0 shows as 0 horizontal.
    int shownRepetitions, orientation;
    // Loading shows the bits as they are, and saving drops those the kind has no use for. Kind 1
    // turns 0x0B into 0x0A, kind 4 turns 0x09 into 0x01, and kind 3 turns 0x06 into 0x04, whereas
    // kind 2 keeps 0x09 whole.
    uint16_t savedOptions;  // the options that survive saving under that kind
  } cases[] = {
      {0, 0x00, 1, kStandardField, kPopupListItem, false, false, false, true, false, 1, kVertical, 0x00},
      {5, 0x04, 3, kStandardField, kPopupListItem, true, false, false, false, false, 3, kVertical, 0x04},
      {1, 0x0B, -2, kValueListField, kPopupListItem, false, true, true, true, true, 2, kHorizontal, 0x0A},
      {2, 0x09, 4, kValueListField, kPopupMenuItem, false, true, true, true, false, 4, kVertical, 0x09},
      {4, 0x09, 0, kValueListField, kRadioButtonsItem, false, true, true, true, false, 0, kHorizontal, 0x01},
      {3, 0x06, 1, kValueListField, kCheckBoxesItem, false, false, false, false, true, 1, kVertical, 0x04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    DefaultFormats formats = Formats();
    formats.displayKind = c.kind;
    formats.fieldOptions = c.options;
    formats.repetitions = c.repetitions;
    const uint8_t list[6] = {2, 1, 7, 0, 0, 0};
    std::memcpy(formats.valueList, list, 6);
    // No list of the field's own is offered here, since the formats already hold a chosen one.
    const FieldFormatControls controls = LoadFieldFormat(formats, nullptr);
    EXPECT_EQ(c.radio, controls.radio);
    EXPECT_EQ(c.kindItem, controls.kindItem);
    EXPECT_EQ(c.scrollBar, controls.scrollBar);
    EXPECT_EQ(c.box106, controls.box106);
    EXPECT_EQ(c.box107, controls.box107);
    EXPECT_EQ(c.box114, controls.box114);
    EXPECT_EQ(c.box115, controls.box115);
    EXPECT_EQ(c.shownRepetitions, controls.repetitions);
    EXPECT_EQ(c.orientation, controls.orientation);
    DefaultFormats saved = Formats();
    SaveFieldFormat(controls, &saved);
    EXPECT_EQ(c.kind, saved.displayKind);
    EXPECT_EQ(c.savedOptions, saved.fieldOptions);
    EXPECT_EQ(c.repetitions, saved.repetitions);
    // The value list is compared only for the value list kinds; the standard field rows leave open
    // what saving does with it.
    if (c.radio == kValueListField) {
      EXPECT_EQ(0, std::memcmp(list, saved.valueList, 6));
    }
  }
}

// Six zero bytes stand for no chosen list, and only then is the list passed as second argument
// loaded. As soon as the formats hold a list, it takes precedence over the field's own.
TEST(FieldFormatModelTest, TheOneFieldsValueListServesWhenNoneIsChosen) {
  DefaultFormats formats = Formats();
  std::memset(formats.valueList, 0, 6);
  const uint8_t own[6] = {2, 1, 9, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(own, LoadFieldFormat(formats, own).valueList, 6));
  const uint8_t chosen[6] = {2, 1, 3, 0, 0, 0};
  std::memcpy(formats.valueList, chosen, 6);
  EXPECT_EQ(0, std::memcmp(chosen, LoadFieldFormat(formats, own).valueList, 6));
}

TEST(FieldFormatModelTest, EnablingGreysWhatTheChoiceMakesMeaningless) {
  // The highest count comes first and the lowest second, as in the alert rows further down.
  const RepetitionRange several{5, 3};
  FieldFormatControls c;
  c.radio = kValueListField;
  c.kindItem = kRadioButtonsItem;
  c.repetitions = 4;
  FieldFormatEnabling e = FieldFormatEnabled(&c, true, several, true);
  EXPECT_FALSE(e.box107);  // radio buttons grey 107
  EXPECT_TRUE(e.box106);
  EXPECT_TRUE(e.valueList);
  EXPECT_FALSE(e.scrollBar);
  EXPECT_TRUE(e.repetitions && e.orientation);
  c.kindItem = kPopupListItem;  // a pop-up list greys 106
  e = FieldFormatEnabled(&c, true, several, true);
  EXPECT_FALSE(e.box106);
  EXPECT_TRUE(e.box107);
  // The box is checked beforehand so that its clearing can be seen. The controls are passed by
  // address because the call writes to them as well as reading them.
  c.box107 = true;
  e = FieldFormatEnabled(&c, true, several, false);  // the list refuses 107: greyed and cleared
  EXPECT_FALSE(e.box107);
  EXPECT_FALSE(c.box107);
  c.repetitions = 1;  // one repetition greys the orientation
  EXPECT_FALSE(FieldFormatEnabled(&c, true, several, true).orientation);
  // Nothing selected (or only one-repetition fields): the repetitions are greyed.
  EXPECT_FALSE(FieldFormatEnabled(&c, false, RepetitionRangeOf({}), true).repetitions);
  EXPECT_FALSE(FieldFormatEnabled(&c, true, RepetitionRangeOf({1}), true).repetitions);
  c.radio = kStandardField;
  c.box114 = false;
  e = FieldFormatEnabled(&c, true, several, true);
  EXPECT_TRUE(e.scrollBar);
  EXPECT_FALSE(e.valueList || e.box106 || e.box107 || e.box115);
  // The highest count alone sets the upper limit: 5 is accepted although one of the fields has
  // only 3, and 6 and 0 are refused. Setting more than the smaller field has is left to alert
  // 3801.
  EXPECT_TRUE(RepetitionsAccepted(5, several));
  EXPECT_FALSE(RepetitionsAccepted(6, several));
  EXPECT_FALSE(RepetitionsAccepted(0, several));
}

// Alert 3801 needs fields that differ and a setting above the lowest: 4 over 5 and 3 gives it, 3
// fits both fields, and 4 over 5 and 5 stays within each. A pop-up menu on a container gives 3800,
// while a standard field there gives nothing.
TEST(FieldFormatModelTest, AlertsAfterOkInform) {
  const struct {
    const char* name;
    uint8_t kind;
    int16_t repetitions;
    RepetitionRange range;
    FieldSelectionKinds kinds;
    // The vectors are compared element by element, so the order counts too: 3800 before 3801
    // before 3802.
    std::vector<int16_t> alerts;
  } cases[] = {
      {"3 and 5 repetitions set to 4", 0, 4, {5, 3}, {}, {3801}},
      {"3 and 5 repetitions set to 3", 0, -3, {5, 3}, {}, {}},
      {"one field of 5 set to 4", 0, 4, {5, 5}, {}, {}},
      {"a pop-up menu on a container", 2, 1, {1, 1}, {true, false}, {3800}},
      {"scroll bar on a summary with repetitions", 5, 2, {2, 1}, {false, true}, {3800, 3801, 3802}},
      {"standard field on a container", 0, 1, {1, 1}, {true, false}, {}},
  };
  for (const auto& c : cases) {
    DefaultFormats saved = Formats();
    saved.displayKind = c.kind;
    saved.repetitions = c.repetitions;
    EXPECT_EQ(c.alerts, FieldFormatAlerts(saved, c.range, c.kinds)) << c.name;
  }
}

}  // namespace
}  // namespace tabulo::layout::formats
