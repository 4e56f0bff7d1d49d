// The new-database dialog's rows, buttons and templates (new_database_rules.h).
#include "new_database_rules.h"

#include <algorithm>
#include <cctype>

#include "intl/xintl.h"

namespace tabulo::documents {

// Turns folder entries into the new-database dialog's rows and categories and decides which of its
// controls are enabled. TemplateRows and FolderOfCopies rest on HasDatabaseExtension, which counts
// back from the end of the name to the dot and refuses an empty extension or a name that is
// nothing else. After a true answer they can cut the extension and its dot and still have a
// character left: with "TQ5", "a.tq5" passes and leaves "a", while ".tq5" fails.
bool HasDatabaseExtension(const std::string& name, const std::string& extension) {
  if (extension.empty() || name.size() <= extension.size() + 1) return false;  // a name, not the extension alone
  size_t at = name.size() - extension.size() - 1;
  if (name[at] != '.') return false;
  for (size_t i = 0; i < extension.size(); ++i) {
    unsigned char a = uint8_t(name[at + 1 + i]), b = uint8_t(extension[i]);
    if (a != b && std::toupper(a) != std::toupper(b)) return false;
  }
  return true;
}

std::vector<std::string> TemplateRows(const std::vector<std::string>& entries, const std::string& extension) {
  std::vector<std::string> rows;
  for (const std::string& entry : entries) {
    if (entry.empty() || entry[0] == '.') continue;
    rows.push_back(HasDatabaseExtension(entry, extension) ? entry.substr(0, entry.size() - extension.size() - 1)
                                                          : entry);
  }
  // Sorted after the cut, so the order is that of the shown names. "Jobs" and "Jobs.TQ5" both
  // become "Jobs"; both rows stay, in the folder's order.
  std::stable_sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
    return XIUMagString(a.data(), b.data(), int32_t(a.size()), int32_t(b.size())) < 0;
  });
  return rows;
}

std::vector<std::string> TemplateCategories(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> categories;
  for (const FolderEntry& entry : entries)
    if (entry.folder && !entry.name.empty() && entry.name[0] != '.') categories.push_back(entry.name);
  return categories;
}

NewDatabaseButtons ButtonsOf(int chosenRadio, bool templateSelected) {
  NewDatabaseButtons buttons;
  const bool fromTemplate = chosenRadio == kFromTemplateItem;
  buttons.listEnabled = buttons.categoryEnabled = fromTemplate;
  // Only the template choice needs a selected row; with any other radio value OK is enabled
  // regardless.
  buttons.okEnabled = !fromTemplate || templateSelected;
  return buttons;
}

std::string FolderOfCopies(const std::string& chosenPath, const std::string& extension) {
  return HasDatabaseExtension(chosenPath, extension) ? chosenPath.substr(0, chosenPath.size() - extension.size() - 1)
                                                     : chosenPath;
}

}  // namespace tabulo::documents
