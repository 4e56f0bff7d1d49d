// The rules of Define Scripts apart from its window: which buttons the
// typed name and the chosen rows enable and which is the default, what
// the in-menu box shows and sets for several rows, when Delete asks, the
// name of a duplicated script, and the name an imported script gets.
#pragma once
#include <string>
#include <vector>

namespace tabulo::scripts_dialog {

// The controls of the dialog's buttons (1 Create, 2 Done).
enum : int {
  kCreateButtonId = 1,
  kDoneButtonId = 2,
  kRenameButtonId = 100,
  kDeleteButtonId = 101,
  kPerformButtonId = 102,
  kEditButtonId = 103,
  kDuplicateButtonId = 107,
  kPrintButtonId = 110,
};

// The chosen rows: one row's index, -1 none, -2 several.
constexpr int kNoScriptChosen = -1, kSeveralScriptsChosen = -2;
struct ScriptListButtons {
  bool dropSelection = false;  // an emptied name lets go of the one row chosen
  int defaultButton = kDoneButtonId;
  bool create = true, print = true, rename = false, clear = false, duplicate = false, edit = false, perform = false;
};
// `typed` the name box's text, `selectedName` the chosen script's name.
ScriptListButtons ScriptListButtonsFor(int selection, const std::string& typed, const std::string& selectedName);

// The in-menu box for the chosen rows' marks: 1 all set (or none chosen),
// 0 all clear, 2 mixed.
int InMenuBoxState(const std::vector<bool>& marks);
// The mark a click on the box gives every chosen row: the opposite of the
// first row's when they agree, set when they are mixed.
bool InMenuMarkAfterClick(const std::vector<bool>& marks);

// Delete asks first (3700) unless Shift is held.
constexpr bool DeleteAsksFirst(bool shiftDown) { return !shiftDown; }

// A duplicated script's name: the copy suffix appended (or the number
// after an existing one increased), at most 250 characters; the other
// names are not looked at, so two copies of one script share a name.
constexpr size_t kScriptNameLimit = 250;
std::string DuplicateScriptName(const std::string& name, const std::string& copySuffix);

// An imported script's name: "-" stays; otherwise the name (cut so that
// it fits 254 characters) with a blank and `suffix`, then, while a script
// of the file has that name, the name and suffix followed by a blank and
// 2, 3 ... (cut again to fit).
std::string ImportedScriptName(const std::string& name, const std::string& suffix,
                               const std::vector<std::string>& existing);

}  // namespace tabulo::scripts_dialog
