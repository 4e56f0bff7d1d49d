// The dialogs that define scripts (Windows build): Define Scripts (template
// 6511), the list of a document's scripts with Create, Edit, Rename,
// Duplicate, Delete and Perform, and the script editing dialog (6514),
// the steps of one script composed from the list of available steps with
// the option panel under them. The list dialog holds the script list's
// lock on the host from its start to its close and stores the order and
// marks however it closes; the editing dialog stores nothing until OK,
// and then only a script whose If, Else and Loop structure is sound.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "button_dialog_model.h"
#include "external_script_choice.h"
#include "kept_settings.h"
#include "qv_dialog.h"
#include "script_edit_rules.h"
#include "script_list_models.h"
#include "step_line_text.h"
#include "step_option_dialogs.h"
#include "step_option_panel.h"

namespace tabulo::scripts_dialog {

// Which of the steps that keep settings with a script its rows hold.
struct KeptSettingSteps {
  bool pageSetup = false, sort = false, find = false, import = false, exportOrder = false;
};

// What the dialogs ask of the program.
struct ScriptDialogHost {
  // An error alert by code with parameter ^0; the button chosen (1 OK).
  std::function<int(int16_t code, const std::string& parameter)> alert;
  // A line of the program's trace (the windowed tests read it).
  std::function<void(const std::string& line)> trace;
  std::function<StepLineNames()> lineNames;
  std::function<PanelContext()> panelContext;
  std::function<NewScriptContext()> newScriptContext;
  // Before a script's steps are stored: the settings kept with it are
  // decided on (the stored settings dialog); 1 to store, else the editor
  // stays open.
  std::function<int(const ScriptKey& id, bool newScript, const KeptSettingSteps& steps)> keepSettings;
  // A running script is halted before scripts are edited.
  std::function<void()> haltScript;
  // The name of the copy that holds the script list's lock on the host.
  std::function<std::string()> lockHolder;
  // Import: scripts of another file added to the document; true when the
  // list is to be read again.
  std::function<bool()> importScripts;
  // Print: the print dialog on the scripts, the script of `id` chosen (a
  // length byte 0 for all of them), and the print; false when the print
  // dialog was cancelled.
  std::function<bool(const ScriptKey& id)> printScripts;
  // The machine's mail system and its address book, for the mail step's
  // options (StepDialogServices).
  std::function<int()> mailSystem;
  std::function<bool(void* owner, const std::string& caption, const std::string& label, const std::string& typed,
                     std::vector<std::string>* names)>
      addressBook;
  // The file a step's script of another file lies in, a step's other file
  // chosen, and Define Fields in the field choice (StepDialogServices).
  OpenExternalFile openExternalFile;
  // The file of a step's other-file option chosen for the script `id` in
  // the dialog its code calls for (StepDialogServices).
  std::function<bool(const ScriptKey& id, const StepFileRequest& request, StepFileAnswer* answer)> chooseStepFile;
  FieldDefining defineFields;
  // As the script's steps are stored: what the choices held for its steps
  // (an import step's filter module profile) kept with it; the error.
  std::function<int16_t(const ScriptKey& id)> storeStepOptions;
  // The editor closes: what the choices held is let go.
  std::function<void()> releaseStepOptions;
};

// The alerts of the dialogs.
constexpr int16_t kScriptListLockedAlert = 302, kDeleteScriptsAlert = 3700, kEmptyScriptNameAlert = 3704;
constexpr int kPerformResult = 102, kPrintResult = 110;

// Runs the script editing dialog; 1 when the steps were stored.
int RunScriptEditDialog(core::DocRecord* document, const ScriptKey& id, const std::string& name, bool newScript,
                        ScriptDialogHost& host);
// The settings kept with the script decided on before its steps are
// stored: copied in or dropped without asking for a new script or when
// nothing kept is still used, else asked about (template 1513). 1 when
// the store goes on (the plan carried out), 2 when the user cancelled
// (nothing changed).
// `trace` is told the plan ("stored settings plan" and each setting's
// action: 0 none, 1 drop, 2 copy in, 3 ask), whether it asked, and the end.
int RunStoredSettingsDialog(core::DocRecord* document, const ScriptKey& id, bool newScript,
                            const KeptSettingSteps& steps, const std::function<void(int16_t)>& reportError,
                            const std::function<void(const std::string&)>& trace);

// Runs Define Scripts on the document; 102 with the script to perform in
// `performed`, else 2.
int RunScriptListDialog(core::DocRecord* document, const std::string& fileName, ScriptDialogHost& host,
                        ScriptKey* performed);

// The chooser of the scripts to import from `source` (template 6600): 1
// after OK with the chosen scripts in `chosen`, in the source's order.
int RunImportScriptsDialog(core::DocRecord* source, const std::string& fileName,
                           const std::function<void(const std::string&)>& trace, std::vector<ScriptKey>* chosen);

// The button definition dialog (template 5017) on a button's step: 1
// after OK with `step` the step chosen and, when the button has a body
// whose shape may change (`shapes`), `square` the shape chosen; 2 when
// cancelled (nothing changed).
int RunButtonDefinitionDialog(core::DocRecord* document, const PanelContext& context, ButtonMarkerStep* step,
                              bool shapes, bool* square, const std::function<void(const std::string&)>& trace);

// The rows chosen in a list box of several choices.
std::vector<int> SelectedListRows(HWND list);
// The answer to a list's question about a key (WM_VKEYTOITEM): the delete
// keys run `remove` and answer -2 (handled) when it ran, any other key -1
// (the list does what it does).
LRESULT AnswerListKey(WPARAM wParam, const std::function<bool()>& remove);

// A dialog's ^0 set to `shown` (already in the window's character set, at
// most 255 characters kept) and substituted into its texts.
void SetShownName(ParamTextState* dialog, const std::string& shown);

// The text of a step line for the window's character set.
std::string WindowsLine(const std::string& macintosh);
// A typed text in the document's character set.
std::string MacintoshLine(const std::string& windows);

}  // namespace tabulo::scripts_dialog
