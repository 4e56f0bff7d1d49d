// The option panel of the script editing dialog and the button dialog,
// apart from their windows: which option controls a step's kind calls
// for, with their labels and values, and what a click on one of them does
// to the step's record. The windows show the view and run the dialogs an
// answer names (a field, a record, a file, another file's script, the
// step's attached text or record).
//
// The controls: check 103 (a field, another file, a record or the
// attachment chosen through it), check 105 (no dialog, exit after last,
// plain, sub-scripts), check 108 (restore kept settings, select all),
// check 117, popup 107 (script, layout, on/off, the choices of byte 7, the
// record choice), radios 113 and 114 (on or off), button 124 (Specify) and
// static 127 (a hidden step, which has no options).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script_list_models.h"

namespace tabulo::scripts_dialog {

enum class PanelMode { kButton = 0, kEditor = 1 };

enum : int {
  kChoiceCheck = 103,
  kChoiceCheckLabel = 104,
  kOptionCheck = 105,
  kPopupLabel = 106,
  kChoicePopup = 107,
  kRestoreCheck = 108,
  kRadioOn = 113,
  kRadioOff = 114,
  kExtraCheck = 117,
  kSpecifyButton = 124,
  kHiddenStepText = 127,
};

// The kind flags the panel works with: in button mode without the options
// a button cannot keep (another file, sub-scripts, exit after last, an
// attachment), and the per-step option only for Go to Related Record.
uint32_t PanelStepKindFlags(int code, PanelMode mode);

// What the popup's menus list: the scripts of the Scripts menu list by
// position, and the window's layouts.
struct PanelContext {
  std::vector<std::string> scriptNames;
  std::vector<ScriptKey> scriptIds;
  std::vector<std::string> layoutNames;
};

struct PanelCheck {
  bool shown = false;
  bool checked = false;
  std::string label;
  uint32_t bit = 0;  // the step flag the box shows and sets
};
struct PanelPopup {
  bool shown = false;
  std::vector<std::string> items;  // "-" a separator
  int value = 0;                   // the chosen item from 1, 0 none
};
struct StepOptionView {
  bool hiddenStep = false;
  PanelCheck choice, option, restore, extra;  // 103, 105, 108, 117
  PanelPopup popup;
  bool radiosShown = false;
  bool radioOn = false;
  bool specifyShown = false;
  std::string specifyLabel;
};

// The rows of the list of available steps: in button mode first the
// button's own "do nothing" row, then the step order's positions but the
// last: a category header (bold, disabled) or a step (indented; hidden
// steps left out; in button mode those a button cannot take disabled).
// In button mode the row of `currentCode` is chosen (the first row when
// none is); in editor mode none (-1).
struct AvailableStepRow {
  std::string text;
  uint8_t code = 0;  // 0 for a header and for the button's first row
  int indent = 0;
  uint16_t style = 0;  // 0x100 bold
  bool enabled = true;
};
constexpr int kAvailableIndent = 6;
constexpr uint16_t kBoldRow = 0x100;
constexpr uint32_t kNotOnButtonsKind = 0x80000000;
struct AvailableSteps {
  std::vector<AvailableStepRow> rows;
  int chosen = -1;
};
AvailableSteps AvailableStepRows(PanelMode mode, int currentCode);

// What kind of document a file is, for the open-document step: the text
// the registry gives the file name's own extension (the default value of
// the extension's key names a class whose default value is the text); a
// program (".EXE") is named by its file name; without an answer the
// unknown text. `defaultValue` answers a key below HKEY_CLASSES_ROOT.
std::string DocumentKindName(const std::string& path,
                             const std::function<bool(const std::string& key, std::string* value)>& defaultValue);

// What Specify (button 124) opens for a step's code, and whether the
// step's file reference is stored when it is confirmed.
enum class SpecifyDialog {
  kNone,
  kOpenDocument,    // 1520
  kText,            // 5042, the attached text
  kPause,           // 5510
  kMail,            // 5500
  kDDE,             // 5501
  kDial,            // 5502
  kCalculation,     // the step's calculation
  kTargetCalculation,  // the calculation for the target field's type
  kInsertObject,
  kMessage,         // 5511
  kReplace,         // 2500
  kURL,             // 5504
};
struct SpecifyChoice {
  SpecifyDialog dialog = SpecifyDialog::kNone;
  int16_t templateId = 0;
  bool storesReference = false;
};
SpecifyChoice SpecifyChoiceFor(int code);
// After a dialog that stores the step's file reference: the reference's
// name decides whether the step refers to another file.
void NoteStoredReference(ScriptStep* step, const std::string& referenceName);

// The file dialog of a step's other-file option, by code.
enum class StepFileDialog { kOpen, kImport, kExport, kSaveACopy, kInsertPicture, kMovie };
struct StepFileChoice {
  StepFileDialog dialog = StepFileDialog::kOpen;
  uint32_t fileType = 0;    // the type offered first (0 any)
  uint8_t optionSet = 0;    // the open dialog's option set
  bool detectsType = false;  // the file's type is detected and kept in the option block
};
StepFileChoice StepFileChoiceFor(int code);

StepOptionView ShowStepOptions(const ScriptStep& step, PanelMode mode, const PanelContext& context);

// What the window must do after a control changed the step. A check box
// sets or clears the one flag it shows (where a kind has two options on
// one box, the one its view shows).
enum class PanelAction { kNone, kChooseField, kChooseRecord, kChooseFile, kSpecify, kChooseOtherFileScript };
// `value`: a check box's new state (0 or 1), the popup's chosen item
// (from 1); ignored for the radios and Specify.
PanelAction ApplyStepOptionControl(ScriptStep* step, int control, int value, PanelMode mode,
                                   const PanelContext& context);

}  // namespace tabulo::scripts_dialog
