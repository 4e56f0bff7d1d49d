// The option panel: the controls a step's kind shows with their labels and
// values, and what choosing in them writes into the step: a Sort's restore
// box (not on buttons), a script chosen by its place in the popup (after
// "another file" and a separator in the editor), a layout by name and the
// last item emptying it, the on and off radios, the choices of byte 7, and
// a record choice's tag.
#include <gtest/gtest.h>

#include "script_edit_rules.h"
#include "step_option_panel.h"
#include "step_resources.h"

namespace tabulo::scripts_dialog {
namespace {

ScriptKey Id(uint8_t serial) { return ScriptKey{1, serial}; }

PanelContext Context() {
  PanelContext context;
  context.scriptNames = {"Rank big orders", "Ask"};
  context.scriptIds = {Id(3), Id(9)};
  context.layoutNames = {"Orders", "Customers"};
  return context;
}

ScriptStep New(uint8_t code) { return NewStepRecord(code, StepKindFlagsOf(code)); }

TEST(StepOptionPanel, RestoreBoxOfSortInTheEditorOnly) {
  const ScriptStep sort = New(39);
  const StepOptionView editor = ShowStepOptions(sort, PanelMode::kEditor, Context());
  EXPECT_TRUE(editor.restore.shown);
  EXPECT_TRUE(editor.restore.checked);
  EXPECT_EQ(editor.restore.label, "Restore sort order");
  EXPECT_TRUE(editor.option.shown);
  EXPECT_EQ(editor.option.label, "Perform without dialog");
  EXPECT_FALSE(ShowStepOptions(sort, PanelMode::kButton, Context()).restore.shown);
  ScriptStep unchecked = sort;
  EXPECT_EQ(ApplyStepOptionControl(&unchecked, kRestoreCheck, 0, PanelMode::kEditor, Context()), PanelAction::kNone);
  EXPECT_EQ(unchecked.flags() & 0x40u, 0u);
}

TEST(StepOptionPanel, ScriptChosenByItsPlace) {
  ScriptStep perform = New(1);
  StepOptionView view = ShowStepOptions(perform, PanelMode::kEditor, Context());
  ASSERT_TRUE(view.popup.shown);
  EXPECT_EQ(view.popup.items, (std::vector<std::string>{"Script in another file...", "-", "Rank big orders", "Ask"}));
  EXPECT_EQ(view.popup.value, 0);  // no script chosen yet
  EXPECT_EQ(ApplyStepOptionControl(&perform, kChoicePopup, 4, PanelMode::kEditor, Context()), PanelAction::kNone);
  EXPECT_EQ(perform.record[6], 1);
  EXPECT_EQ(perform.record[7], 9);
  EXPECT_NE(perform.flags() & 0x10u, 0u);
  EXPECT_EQ(ShowStepOptions(perform, PanelMode::kEditor, Context()).popup.value, 4);
  EXPECT_EQ(ShowStepOptions(perform, PanelMode::kButton, Context()).popup.value, 2);
  EXPECT_EQ(ApplyStepOptionControl(&perform, kChoicePopup, 1, PanelMode::kEditor, Context()),
            PanelAction::kChooseOtherFileScript);
}

TEST(StepOptionPanel, LayoutByNameAndTheLastItemEmptiesIt) {
  ScriptStep layout = New(6);
  ASSERT_EQ(ApplyStepOptionControl(&layout, kChoicePopup, 2, PanelMode::kEditor, Context()), PanelAction::kNone);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(layout.record.data() + 7), layout.record[6]), "Customers");
  EXPECT_EQ(ShowStepOptions(layout, PanelMode::kEditor, Context()).popup.value, 2);
  const StepOptionView view = ShowStepOptions(layout, PanelMode::kEditor, Context());
  ASSERT_EQ(view.popup.items.size(), 5u);  // two layouts, a separator, from a field, the original layout
  ASSERT_EQ(ApplyStepOptionControl(&layout, kChoicePopup, 5, PanelMode::kEditor, Context()), PanelAction::kNone);
  EXPECT_EQ(layout.record[6], 0);
  EXPECT_EQ(ShowStepOptions(layout, PanelMode::kEditor, Context()).popup.value, 5);
  EXPECT_EQ(ApplyStepOptionControl(&layout, kChoicePopup, 4, PanelMode::kEditor, Context()), PanelAction::kChooseField);
  EXPECT_NE(layout.flags() & 0x1u, 0u);
}

TEST(StepOptionPanel, RadiosChoicesAndRecordTags) {
  ScriptStep abort = New(85);
  ASSERT_TRUE(ShowStepOptions(abort, PanelMode::kEditor, Context()).radiosShown);
  (void)ApplyStepOptionControl(&abort, kRadioOff, 0, PanelMode::kEditor, Context());
  EXPECT_EQ(abort.flags() & 0xA0000u, 0x20000u);
  (void)ApplyStepOptionControl(&abort, kRadioOn, 0, PanelMode::kEditor, Context());
  EXPECT_TRUE(ShowStepOptions(abort, PanelMode::kEditor, Context()).radioOn);

  ScriptStep zoom = New(97);
  EXPECT_EQ(ShowStepOptions(zoom, PanelMode::kEditor, Context()).popup.value, 4);
  (void)ApplyStepOptionControl(&zoom, kChoicePopup, 6, PanelMode::kEditor, Context());
  EXPECT_EQ(zoom.record[7], 6);

  ScriptStep record = New(16);
  StepOptionView view = ShowStepOptions(record, PanelMode::kEditor, Context());
  EXPECT_EQ(view.popup.items.size(), 6u);
  EXPECT_EQ(ShowStepOptions(record, PanelMode::kButton, Context()).popup.items.size(), 5u);
  EXPECT_FALSE(view.choice.shown);
  (void)ApplyStepOptionControl(&record, kChoicePopup, 4, PanelMode::kEditor, Context());
  EXPECT_EQ(record.OptionBlock()[1], 4);
  view = ShowStepOptions(record, PanelMode::kEditor, Context());
  EXPECT_TRUE(view.option.shown);  // exit after last, for Next and Previous
  EXPECT_EQ(view.option.label, "Exit after last");
}

TEST(StepOptionPanel, HiddenStepsShowNoOptions) {
  const StepOptionView view = ShowStepOptions(New(66), PanelMode::kEditor, Context());
  EXPECT_TRUE(view.hiddenStep);
  EXPECT_FALSE(view.popup.shown || view.choice.shown || view.option.shown || view.restore.shown);
}

}  // namespace
}  // namespace tabulo::scripts_dialog
