// The option panel: the controls a step's kind shows with their labels and
// values, and what choosing in them writes into the step: a Sort's restore
// box (not on buttons), a script chosen by its place in the popup (after
// "another file" and a separator in the editor), a layout by name and the
// last item emptying it, the on and off radios, the choices of byte 7, and
// a record choice's tag; the kinds a button keeps; the available list of
// both modes; a check box sets the flag it shows; the document kind of a
// file's own extension; what Specify and a step's file choice open by code;
// the file option's own label.
#include <gtest/gtest.h>

#include <map>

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

TEST(StepOptionPanel, KindsOnButtons) {
  // code, kind in the editor, kind on a button: no other file, sub-scripts,
  // attachment or second block; the per-step option only for Go to Related
  // Record; no "without dialog" for Enter Find, Browse and Preview Mode.
  struct Case {
    int code;
    uint32_t editor, button;
  };
  const std::vector<Case> cases = {
      {1, 0x218, 0x10},        {39, 0x60, 0x20},   {74, 0x8040, 0x8040}, {22, 0x60, 0},
      {68, 0x80014000, 0x80000000}, {62, 0x4000, 0}, {17, 0x1041, 0x1001}, {115, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PanelStepKindFlags(c.code, PanelMode::kEditor), c.editor) << c.code;
    EXPECT_EQ(PanelStepKindFlags(c.code, PanelMode::kButton), c.button) << c.code;
  }
}

TEST(StepOptionPanel, AvailableStepsInBothModes) {
  const AvailableSteps editor = AvailableStepRows(PanelMode::kEditor, 39);
  ASSERT_FALSE(editor.rows.empty());
  EXPECT_EQ(editor.chosen, -1);
  EXPECT_EQ(editor.rows[0].text, "Control");
  EXPECT_EQ(editor.rows[0].style, kBoldRow);
  EXPECT_FALSE(editor.rows[0].enabled);
  EXPECT_EQ(editor.rows[1].code, 1);
  EXPECT_EQ(editor.rows[1].indent, kAvailableIndent);
  for (const AvailableStepRow& row : editor.rows) {
    EXPECT_NE(row.code, 66);  // hidden steps are never offered
    EXPECT_NE(row.code, 67);
    if (row.code != 0) {
      EXPECT_TRUE(row.enabled) << row.text;
    }
  }
  const AvailableSteps button = AvailableStepRows(PanelMode::kButton, 39);
  ASSERT_EQ(button.rows.size(), editor.rows.size() + 1);
  EXPECT_EQ(button.rows[0].text, "Do Nothing");
  EXPECT_EQ(button.rows[size_t(button.chosen)].code, 39);
  for (const AvailableStepRow& row : button.rows) {
    if (row.code == kIfCode || row.code == kEndLoopCode) {
      EXPECT_FALSE(row.enabled) << row.text;
    }
    if (row.code == 39 || row.code == 1) {
      EXPECT_TRUE(row.enabled) << row.text;
    }
    if (row.code == 62) {
      EXPECT_EQ(row.text, "Pause/Resume");
    }
  }
  EXPECT_EQ(AvailableStepRows(PanelMode::kButton, 0).chosen, 0);
}

TEST(StepOptionPanel, ACheckBoxSetsTheFlagItShows) {
  // Go to Record by number shows "without dialog" on 105, Next shows
  // "exit after last" there; the kind holds both.
  ScriptStep byNumber = New(16);
  byNumber.OptionBlock()[1] = 5;
  ASSERT_EQ(ShowStepOptions(byNumber, PanelMode::kEditor, Context()).option.bit, 0x20u);
  (void)ApplyStepOptionControl(&byNumber, kOptionCheck, 1, PanelMode::kEditor, Context());
  EXPECT_EQ(byNumber.flags() & 0x2020u, 0x20u);
  ScriptStep next = New(16);
  next.OptionBlock()[1] = 4;
  (void)ApplyStepOptionControl(&next, kOptionCheck, 1, PanelMode::kEditor, Context());
  EXPECT_EQ(next.flags() & 0x2020u, 0x2000u);
  // Go to Field's box 108 is its refresh option; select-all stays as it was.
  ScriptStep field = New(17);
  EXPECT_EQ(ShowStepOptions(field, PanelMode::kEditor, Context()).restore.bit, 0x40u);
  (void)ApplyStepOptionControl(&field, kRestoreCheck, 1, PanelMode::kEditor, Context());
  EXPECT_EQ(field.flags() & 0x1040u, 0x40u);
  // Another file for Perform Script asks for the file.
  ScriptStep perform = New(1);
  EXPECT_EQ(ShowStepOptions(perform, PanelMode::kEditor, Context()).option.bit, 0x200u);
  EXPECT_EQ(ApplyStepOptionControl(&perform, kOptionCheck, 1, PanelMode::kEditor, Context()), PanelAction::kNone);
  EXPECT_NE(perform.flags() & 0x200u, 0u);
}

TEST(StepOptionPanel, DocumentKindOfTheFileNamesOwnExtension) {
  const std::map<std::string, std::string> registry = {
      {".txt", "txtfile"}, {"txtfile", "Text Document"}, {".html", "htmlfile"}, {"htmlfile", "Web Page"},
      {".htm", "htmfile"}, {"htmfile", "Short Web Page"}, {".tq5", ""}};
  auto answer = [&](const std::string& key, std::string* value) {
    const auto found = registry.find(key);
    if (found == registry.end()) return false;
    *value = found->second;
    return true;
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\Docs\\report.txt", "Text Document"},
      {"C:\\Docs\\page.html", "Web Page"},            // the whole extension, not its first four characters
      {"C:\\my.txt.folder\\readme", "<Unknown>"},     // a folder's dot names nothing
      {"C:\\Tools\\Setup.EXE", "Setup.EXE"},
      {"C:\\Tools\\setup.exe", "setup.exe"},
      {"C:\\Data\\Orders.tq5", "<Unknown>"},          // a key without a class
      {"C:\\Data\\Orders.", "<Unknown>"},
      {"", "<Unknown>"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(DocumentKindName(path, answer), expected) << path;
  EXPECT_EQ(DocumentKindName("C:\\Docs\\report.txt", {}), "<Unknown>");
}

TEST(StepOptionPanel, SpecifyAndFileDialogsByCode) {
  struct Case {
    int code;
    SpecifyDialog dialog;
    int16_t templateId;
    bool storesReference;
  };
  const std::vector<Case> cases = {
      {57, SpecifyDialog::kOpenDocument, 1520, true}, {61, SpecifyDialog::kText, 5042, false},
      {89, SpecifyDialog::kText, 5042, false},         {62, SpecifyDialog::kPause, 5510, false},
      {63, SpecifyDialog::kMail, 5500, true},          {64, SpecifyDialog::kDDE, 5501, true},
      {65, SpecifyDialog::kDial, 5502, false},         {68, SpecifyDialog::kCalculation, 0, false},
      {77, SpecifyDialog::kTargetCalculation, 0, false}, {78, SpecifyDialog::kInsertObject, 0, true},
      {87, SpecifyDialog::kMessage, 5511, false},      {91, SpecifyDialog::kReplace, 2500, false},
      {111, SpecifyDialog::kURL, 5504, true},          {39, SpecifyDialog::kNone, 0, false},
  };
  for (const Case& c : cases) {
    const SpecifyChoice choice = SpecifyChoiceFor(c.code);
    EXPECT_EQ(choice.dialog, c.dialog) << c.code;
    EXPECT_EQ(choice.templateId, c.templateId) << c.code;
    EXPECT_EQ(choice.storesReference, c.storesReference) << c.code;
  }
  ScriptStep mail = New(63);
  NoteStoredReference(&mail, "Orders.TQ5");
  EXPECT_NE(mail.flags() & kStepFileRef, 0u);
  NoteStoredReference(&mail, "");
  EXPECT_EQ(mail.flags() & kStepFileRef, 0u);

  EXPECT_EQ(StepFileChoiceFor(1).optionSet, 4);
  EXPECT_TRUE(StepFileChoiceFor(33).detectsType);
  EXPECT_EQ(StepFileChoiceFor(33).fileType, 0x414C4C20u);
  EXPECT_EQ(StepFileChoiceFor(35).dialog, StepFileDialog::kImport);
  EXPECT_EQ(StepFileChoiceFor(36).dialog, StepFileDialog::kExport);
  EXPECT_EQ(StepFileChoiceFor(37).dialog, StepFileDialog::kSaveACopy);
  EXPECT_EQ(StepFileChoiceFor(95).optionSet, 36);
  EXPECT_EQ(StepFileChoiceFor(114).fileType, 0x51565052u);  // another database file
  EXPECT_EQ(StepFileChoiceFor(114).optionSet, 52);
}

// The steps that name a file show the file option under its own label,
// not the text that names the layout a script started on.
TEST(StepOptionPanel, FileStepsShowTheFileOption) {
  for (uint8_t code : {37, 38, 114}) {
    SCOPED_TRACE(int(code));
    const StepOptionView view = ShowStepOptions(New(code), PanelMode::kEditor, Context());
    EXPECT_TRUE(view.choice.shown);
    EXPECT_EQ(view.choice.bit, 0x8u);
    EXPECT_EQ(view.choice.label, "Specify file");
    EXPECT_NE(view.choice.label, ListItem(kOptionTextList, 20));
  }
}

TEST(StepOptionPanel, HiddenStepsShowNoOptions) {
  const StepOptionView view = ShowStepOptions(New(66), PanelMode::kEditor, Context());
  EXPECT_TRUE(view.hiddenStep);
  EXPECT_FALSE(view.popup.shown || view.choice.shown || view.option.shown || view.restore.shown);
}

}  // namespace
}  // namespace tabulo::scripts_dialog
