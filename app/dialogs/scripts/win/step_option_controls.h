// The option panel's controls in a dialog window, as the script editor and
// the button dialog both show them: the view of a step written into the
// check boxes, the pop-up, the radios, Specify and the text of a step
// without options; and the dialogs a choice in them opens (a field, the
// attached text, the step's item dialogs).
#pragma once
#include <afxwin.h>

#include <functional>
#include <string>

#include "step_option_dialogs.h"
#include "step_option_panel.h"

namespace tabulo::scripts_dialog {

void ShowStepOptionControls(HWND dialog, const StepOptionView& view);
void HideStepOptionControls(HWND dialog);

// A command of a dialog's option control passed on as the control and
// its value (a check box's state, the pop-up's item from 1, 0 for the
// radios and Specify); false for a command of another control.
bool OptionControlCommand(HWND dialog, int item, int code, const std::function<void(int control, int value)>& changed);

// Runs what an option's change calls for on `step` (a field chosen into
// its option block, the text of Insert Text and Comment, the Specify
// dialogs); false when it was cancelled or is not opened from here, and
// the caller puts the step back as it was.
// The item dialogs of the steps that refer to a file store the file
// chosen as the step's reference (the row's use of the old one given back).
bool RunStepPanelAction(core::DocRecord* document, PanelAction action, ScriptStep* step, CWnd* parent,
                        const StepDialogServices& services);

}  // namespace tabulo::scripts_dialog
