// What the open dialog is asked for and what its prompt says: the dialog
// kind of the option bits (24003 accepts a typed name of a file that does
// not exist, reported as a new file), the option bits of each caller, and
// the prompt text with its parameter put in place of every "%0".
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::documents {

enum ChooseOption : uint8_t {
  kChooseMayCreate = 0x01,
  kChooseHideMarkedFiles = 0x02,
  kChooseKeep04 = 0x04,
  kChooseHostsFirst = 0x08,
  kChooseOtherTypes = 0x10,
  kChooseForeignAsIs = 0x20,
  kChooseNodeRows = 0x40,
  kChooseKeep80 = 0x80,
};

constexpr int16_t kOpenDialogKind = 24002, kOpenOrCreateDialogKind = 24003;
// The one dialog template both kinds are shown with.
constexpr int16_t kOpenDialogTemplate = 24008;

inline int16_t OpenDialogKindOf(uint8_t options) {
  return (options & kChooseMayCreate) ? kOpenOrCreateDialogKind : kOpenDialogKind;
}

// The options of the open command (mode 4: the open-remote command, which
// shows the hosts first when the network is started) and of the start-up's
// open-or-create dialog.
uint8_t OpenCommandOptions(uint8_t mode);
constexpr uint8_t kStartupOpenOptions = 0x57;

// The prompt with every "%0" or "^0" replaced by the parameter; the other
// markers stay.
// At most 255 characters.
std::string PromptWithParameter(const std::string& prompt, const std::string& parameter);

// What the dialog's outcome means for the caller: a name typed into the
// open-or-create dialog that names no file is a new file.
struct ChosenFile {
  bool chosen = false;
  bool newFile = false;
};
ChosenFile ChosenFileOf(bool ok, int16_t kind, bool exists);

// The open dialog's type pop-up: the entries of the import type list,
// counted from 1 ("ALL " every file, "QVPR" the program's own files, then
// the text and worksheet types); 0 is what the dialog gives for a typed
// pattern of its own. Unknown types give entry 1.
constexpr int kImportTypeCount = 9;
std::string ImportTypeFromIndex(int index);
int ImportIndexFromType(const std::string& type);
// The type entry of the program's own files: a choice there is a database
// file whatever it holds.
constexpr int kOwnTypeIndex = 2;

// What a chosen file is for the type chosen in the pop-up: entries 0 and 1
// take a file that does not exist, or whose content is a database file, as
// a database; otherwise the file is of the entry's type (for 0 and 1, the
// detected one) and must be converted before it opens. `anyFile`: the type
// was detected, not chosen (entries 0 and 1), so a file no module of the
// detected type can read is "any file" in the alert the conversion shows.
struct ChosenType {
  std::string type;
  bool convert = false;
  bool anyFile = false;
};
ChosenType ChosenTypeOf(int typeIndex, bool exists, const std::string& detected);

}  // namespace tabulo::documents
