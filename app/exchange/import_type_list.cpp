// The entries of the import's type list and the dialog's filter text.
#include "import_type_list.h"

#include <cstring>

namespace tabulo::exchange {
namespace {

// Converts between the type list's entry numbers and file type codes, and builds the text that
// lists them. The order of this array is the numbering: entry 1 is index 0, and modules follow
// from entry 10. All three functions need the modules in the same order, or a chosen number would
// give another type.
constexpr FileTypeCode kBuiltInTypes[kBuiltInImportEntries] = {kAnyFileType, kOwnFormatType, kTabsType,
                                                               kComsType,    kSylkType,      kDifType,
                                                               kWksType,     kBasicType,     kMergeType};

}  // namespace

std::string BuildImportFilterList(const char* resource, size_t resourceSize,
                                  const std::vector<FilterTypeEntry>& modules) {
  std::string list;
  // The resource's strings up to the empty one; a resource without that end
  // is taken to its last whole string.
  size_t at = 0;
  while (resource != nullptr && at < resourceSize && resource[at] != '\0') {
    const void* end = std::memchr(resource + at, '\0', resourceSize - at);
    if (end == nullptr) break;
    const size_t length = size_t(static_cast<const char*>(end) - (resource + at));
    list.append(resource + at, length + 1);
    at += length + 1;
  }
  for (const FilterTypeEntry& module : modules) {
    std::string pattern;
    for (const std::string& extension : module.extensions) pattern += (pattern.empty() ? "*." : ";*.") + extension;
    // The NULs are added as characters; as a string literal "\0" would append nothing.
    list += module.description + '\0' + pattern + '\0';
  }
  list += '\0';
  return list;
}

FileTypeCode ImportTypeFromIndex(int entry, const std::vector<FilterTypeEntry>& modules) {
  if (entry >= 1 && entry <= kBuiltInImportEntries) return kBuiltInTypes[entry - 1];
  // Entry 10 gives module 0. An entry below 10 wraps to a huge index, which the test of `entry`
  // below keeps from being used.
  const size_t module = size_t(entry - kBuiltInImportEntries - 1);
  if (entry > kBuiltInImportEntries && module < modules.size()) return modules[module].type;
  return kAnyFileType;
}

// The first match wins, so a module that shares a built-in type gets the built-in entry's number.
int ImportIndexFromType(FileTypeCode type, const std::vector<FilterTypeEntry>& modules) {
  for (int i = 0; i < kBuiltInImportEntries; ++i)
    if (kBuiltInTypes[i] == type) return i + 1;
  for (size_t i = 0; i < modules.size(); ++i)
    if (modules[i].type == type) return kBuiltInImportEntries + int(i) + 1;
  return 1;
}

}  // namespace tabulo::exchange
