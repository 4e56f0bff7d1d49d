// The option dialogs Specify opens for the open-document (1520), mail
// (5500), DDE (5501), dial (5502), open-URL (5504), pause (5510) and
// show-message (5511) steps, over their items as stored (step_items.h),
// and the field and file choices they and the editor share.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "external_script_choice.h"
#include "step_option_panel.h"

class CWnd;

namespace tabulo::scripts_dialog {

// Define Fields as the field choice offers it: whether the document's
// fields may be defined now (the privilege, no block on definition
// changes), and the dialog run on the document.
struct FieldDefining {
  std::function<bool()> allowed;
  std::function<void()> define;
};

// The field choice on a field reference of a step (a length byte and at
// most 15 bytes); false when cancelled or when the field chosen needs a
// longer key than a step holds.
// With `allRecords` the field dialog also offers taking the field's values
// of every record found (template 1504) and answers that choice in it.
// With `defining` (and its two parts) the dialog's Define Fields button is
// offered.
bool ChooseStepFieldRef(core::DocRecord* document, std::string* reference, CWnd* parent,
                        int16_t* allRecords = nullptr, const FieldDefining* defining = nullptr);

// A step's file as the program's dialogs choose it: the dialog the step's
// code calls for, the file the step names now (empty for none), for Save
// a Copy the kind of copy it keeps (byte 7) and, for a step that keeps its
// file's type, the type its option block holds (0 none).
struct StepFileRequest {
  StepFileChoice choice;
  std::string current;
  uint8_t copyKind = 0;
  uint32_t keptType = 0;
};
// The file chosen, for Save a Copy the kind of copy chosen with it, for
// a step that keeps its file's type the type found (0 leaves the option
// block as it was), and for the picture step whether only a reference to
// the file is to be kept.
struct StepFileAnswer {
  std::string path;
  uint8_t copyKind = 0;
  uint32_t fileType = 0;
  bool storeReference = false;
};
// The field's name, qualified by its relationship; empty for none.
std::string StepFieldName(core::DocRecord* document, const std::string& reference);
// The field's name in the run-time quotes, cut to `maximum`; empty for none.
std::string StepFieldRefName(core::DocRecord* document, const std::string& reference, size_t maximum);

// What the item dialogs ask of the program beyond the document.
struct StepDialogServices {
  std::function<void(const std::string& line)> trace;
  // The machine's mail system: 1 Simple MAPI, 2 the other kind, 0 none.
  std::function<int()> mailSystem;
  // The address book on the recipients typed so far (the owner window,
  // caption, label of the part, typed text); true with the names chosen.
  std::function<bool(void* owner, const std::string& caption, const std::string& label, const std::string& typed,
                     std::vector<std::string>* names)>
      addressBook;
  // A file a step's script may lie in, found open or opened in the background.
  OpenExternalFile openExternalFile;
  // The file of a step's other-file option chosen in the dialog its code
  // calls for; false when cancelled or when that dialog is not offered here.
  std::function<bool(const StepFileRequest& request, StepFileAnswer* answer)> chooseStepFile;
  // Define Fields in the field choice of the step's options.
  FieldDefining defineFields;
};

// A document chosen with the open dialog; false when cancelled.
bool ChooseStepDocument(CWnd* parent, std::string* path);
// A file's own name (after its last folder) in the run-time quotes, cut to
// `maximum`; empty for none.
std::string StepFileDisplayName(const std::string& path, size_t maximum);

// Runs the dialog on the step's item (empty for a step that has none yet)
// and, for the steps that refer to a file, the step's file (`file`, a path
// or empty); true when it was confirmed and `item` and `file` hold what
// it stored. False, with both untouched, when cancelled or when the code
// has no dialog here.
bool RunStepItemDialog(core::DocRecord* document, SpecifyDialog dialog, std::string* item, std::string* file,
                       const StepDialogServices& services, CWnd* parent);

// The dialogs of the steps that refer to a file.
INT_PTR RunMailOptionsDialog(core::DocRecord* document, std::string* item, std::string* file,
                             const StepDialogServices& services, CWnd* parent);
INT_PTR RunDDEOptionsDialog(core::DocRecord* document, std::string* item, std::string* file, CWnd* parent);
INT_PTR RunOpenDocOptionsDialog(core::DocRecord* document, std::string* item, std::string* file, CWnd* parent);
// A script of another file for a step that performs one (template 1503);
// true when OK stored it into the step.
bool RunExternalScriptDialog(core::DocRecord* document, ScriptStep* step, const StepDialogServices& services,
                             CWnd* parent);

}  // namespace tabulo::scripts_dialog
