// The button dialog's working step: made from the markers (the step
// number's low byte, the options, a key of at most 5 bytes), reset when
// another step is chosen (options and key by the step's kind as a button
// sees it: Go to Field without its main option, a record, scroll or zoom
// choice starting at its first or fourth item, View As and the switch
// steps with their own bits), the steps a double click opens an option
// for, a Perform Script chosen from the pop-up reaching the markers as the
// script's id, and parameters too long for a key refused.
#include "button_dialog_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "step_option_panel.h"

namespace tabulo::scripts_dialog {
namespace {

std::vector<uint8_t> KeyOf(const ScriptStep& step) {
  return std::vector<uint8_t>(step.record.begin() + 6, step.record.begin() + 7 + step.record[6]);
}

TEST(ButtonDialogModel, AnotherStepResetsItsOptionsAndKey) {
  struct Case {
    int code;
    uint32_t options;
    std::vector<uint8_t> key;
    bool doubleClickOpens;
  };
  const std::vector<Case> cases = {
      {1, 0, {0}, false},              // Perform Script: the script is chosen in the pop-up
      {17, 0, {0}, true},              // Go to Field: its select-all left off
      {99, 0x1000, {1, 1}, false},     // Go to Portal Row: select all, the first record choice
      {16, 0, {1, 1}, true},           // Go to Record: the first record choice, a field offered
      {81, 0, {1, 1}, false},          // Scroll Window: its first choice
      {97, 0, {1, 4}, false},          // Set Zoom Level: the fourth choice
      {84, 0x400, {0}, false},         // the switch with its cycling bit
      {94, 0x20000, {0}, false},       // the on/off step with its switch bit
      {76, 0, {0}, true},              // Set Field: a field chosen by a double click
      {28, 0, {0}, false},
      {0, 0, {0}, false},              // the "do nothing" row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const ScriptStep step = ResetButtonStep(c.code);
    EXPECT_EQ(step.code(), c.code);
    EXPECT_EQ(step.flags(), c.options);
    EXPECT_EQ(KeyOf(step), c.key);
    EXPECT_EQ(DoubleClickChoosesMainOption(c.code), c.doubleClickOpens);
  }
}

TEST(ButtonDialogModel, MarkersInAndOut) {
  const uint8_t key[] = {2, 0, 7};
  const ScriptStep step = ButtonWorkingStep(0x0101, 0x10, key);
  EXPECT_EQ(step.code(), 1);
  EXPECT_EQ(step.flags(), 0x10u);
  EXPECT_EQ(KeyOf(step), (std::vector<uint8_t>{2, 0, 7}));
  ButtonMarkerStep fields;
  ASSERT_TRUE(ButtonMarkerFields(step, &fields));
  EXPECT_EQ(fields.step, 1);
  EXPECT_EQ(fields.options, 0x10u);
  EXPECT_EQ(std::vector<uint8_t>(fields.key, fields.key + 6), (std::vector<uint8_t>{2, 0, 7, 0, 0, 0}));
  // A damaged key (longer than 5 bytes) reads as none.
  const uint8_t damaged[] = {6, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(KeyOf(ButtonWorkingStep(1, 0, damaged)), (std::vector<uint8_t>{0}));
}

TEST(ButtonDialogModel, PerformScriptFromThePopupReachesTheMarkers) {
  PanelContext context;
  context.scriptNames = {"Rank big orders", "Ask"};
  context.scriptIds = {ScriptKey{1, 3}, ScriptKey{1, 9}};
  context.layoutNames = {"Orders", "Customers"};
  ScriptStep perform = ResetButtonStep(1);
  const StepOptionView view = ShowStepOptions(perform, PanelMode::kButton, context);
  ASSERT_TRUE(view.popup.shown);
  EXPECT_EQ(view.popup.items, (std::vector<std::string>{"Rank big orders", "Ask"}));
  EXPECT_EQ(ApplyStepOptionControl(&perform, kChoicePopup, 1, PanelMode::kButton, context), PanelAction::kNone);
  ButtonMarkerStep fields;
  ASSERT_TRUE(ButtonMarkerFields(perform, &fields));
  EXPECT_EQ(fields.step, 1);
  EXPECT_EQ(fields.options, 0x10u);
  EXPECT_EQ(std::vector<uint8_t>(fields.key, fields.key + 3), (std::vector<uint8_t>{1, 3, 0}));
  // Another step drops the script.
  EXPECT_EQ(KeyOf(ResetButtonStep(28)), (std::vector<uint8_t>{0}));
  // A layout named in the pop-up is longer than a key: refused, not cut short.
  ScriptStep layout = ResetButtonStep(6);
  EXPECT_EQ(ApplyStepOptionControl(&layout, kChoicePopup, 2, PanelMode::kButton, context), PanelAction::kNone);
  EXPECT_FALSE(ButtonMarkerFields(layout, &fields));
  EXPECT_EQ(fields.step, 1);  // untouched
}

}  // namespace
}  // namespace tabulo::scripts_dialog
