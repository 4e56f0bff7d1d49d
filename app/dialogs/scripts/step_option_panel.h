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

StepOptionView ShowStepOptions(const ScriptStep& step, PanelMode mode, const PanelContext& context);

// What the window must do after a control changed the step.
enum class PanelAction { kNone, kChooseField, kChooseRecord, kChooseFile, kSpecify, kChooseOtherFileScript };
// `value`: a check box's new state (0 or 1), the popup's chosen item
// (from 1); ignored for the radios and Specify.
PanelAction ApplyStepOptionControl(ScriptStep* step, int control, int value, PanelMode mode,
                                   const PanelContext& context);

}  // namespace tabulo::scripts_dialog
