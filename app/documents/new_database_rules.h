// The new-database dialog's choices and the templates it offers: the rows
// of a category folder (hidden entries left out, the database extension
// taken off, in the language's order), the state of its buttons, what OK
// means, and where a chosen template is and of which kind (a database file,
// or a folder of database files copied as a whole).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::documents {

// The dialog's controls and results.
constexpr int16_t kNewDatabaseTemplate = 8300;
constexpr int kFromTemplateItem = 100, kEmptyFileItem = 101, kOpenExistingItem = 102;
constexpr int kTemplateListItem = 103, kDoNotShowItem = 104, kCategoryItem = 105, kExampleItem = 107;
// RunNewDatabaseDialog's answer when there is no template category: the
// dialog is never shown.
constexpr int kNoTemplateCategories = 999;

// The category menu: its id and the command group of its items.
constexpr int16_t kCategoryMenuId = 19999;
constexpr uint16_t kCategoryCommandBase = 0xA800;

// The texts list of the templates folder and the example file.
constexpr int16_t kProgramTextsList = 1018;
constexpr int kVersionTextItem = 1, kTemplatesFolderItem = 11, kExampleFileItem = 13, kAlternateTemplatesItem = 17;
// The save dialog's prompt of a template copy (list 1017).
constexpr int kTemplateCopyPromptItem = 5;
// Alert: the folder of a multi-file template cannot be made or its name is taken.
constexpr int16_t kTemplateFolderAlert = 4004;

// True for a name whose last four characters are the database extension
// ("." and `extension` in any letter case, e.g. ".TQ5" or ".tq5").
bool HasDatabaseExtension(const std::string& name, const std::string& extension);

// The list's rows from the names of a category folder's entries: names that
// start with "." are left out, the database extension is taken off, and the
// rows come in the language's order (letter case never decides).
std::vector<std::string> TemplateRows(const std::vector<std::string>& entries, const std::string& extension);

// The categories from a templates folder's entries: folders only, no name
// starting with ".", in the folder's own order.
struct FolderEntry {
  std::string name;
  bool folder = false;
};
std::vector<std::string> TemplateCategories(const std::vector<FolderEntry>& entries);

// Enabled controls for the chosen radio button and list selection.
struct NewDatabaseButtons {
  bool listEnabled = false;
  bool categoryEnabled = false;
  bool okEnabled = false;
};
NewDatabaseButtons ButtonsOf(int chosenRadio, bool templateSelected);

// A template path as the dialog names it: the row's name names nothing
// (`kind` 0), a file (1) or a folder (2).
enum TemplateEntryKind { kNothing = 0, kFile = 1, kFolder = 2 };
struct TemplateSource {
  std::string path;     // the file, or the folder of a multi-file template
  bool folder = false;
  std::string offered;  // the name the save dialog proposes
};
// `kindOf` tells what a path names. A row without its extension is found
// through the extension put back when the bare name names nothing.
template <class KindOf>
TemplateSource FindTemplate(const std::string& folder, const std::string& category, const std::string& row,
                            const std::string& extension, KindOf kindOf) {
  TemplateSource source;
  source.path = folder + "\\" + category + "\\" + row;
  source.offered = row;
  int kind = kindOf(source.path);
  if (kind == kNothing) {
    source.path += "." + extension;
    source.offered += "." + extension;
  } else if (kind == kFolder) {
    source.folder = true;
  }
  return source;
}

// The folder a multi-file template is copied into: the chosen name without
// the database extension.
std::string FolderOfCopies(const std::string& chosenPath, const std::string& extension);

}  // namespace tabulo::documents
