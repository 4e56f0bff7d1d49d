// The rules of the Standard File dialogs that need no platform: reading a
// common-dialog filter list, the default extension a selected filter gives,
// and the completion of a typed file name with that extension.
//
// A filter list is pairs of zero-terminated texts (description, patterns
// separated by ";") ended by an empty text. Filters are counted from 1, as
// the common dialogs count them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace toolbox {

struct FileFilter {
  std::string description;
  std::string patterns;
};

// The pairs of a filter list; reading stops at the empty text, at a pair
// left incomplete, or after limit bytes.
std::vector<FileFilter> ReadFilterList(const char* list, size_t limit);

enum class DialogShell { kNew, kOld };

// The default extension of filter `index` (from 1): at most 4 characters of
// its first pattern after the first ".", cut at ";". A pattern with "?" or
// "*" there gives none with the new shell; with the old shell it gives none
// unless the list has exactly two filters, in which case the current
// extension stays when one is set, else the other filter's is taken.
std::string DefaultExtensionOf(const std::vector<FileFilter>& filters, size_t index, DialogShell shell,
                               const std::string& current);

// What a search for the typed name found.
enum class TypedNameFound { kNothing, kFile, kFolder };
using LeadByteTest = bool (*)(unsigned char byte);

// The typed name completed on OK: with the default extension appended
// (after a ".") when its last component has no "."; unchanged for names with
// "?" or "*", for found folders and for names ending with "\" or ":" that
// were not found. False when nothing changes.
bool CompleteTypedName(const std::string& typed, const std::string& defaultExtension, TypedNameFound found,
                       LeadByteTest isLeadByte, std::string* completed);

}  // namespace toolbox
