// The import's file types as its open dialog lists them: first the nine
// built-in entries of the resource list (any file, this program's database
// files, tab-separated, comma-separated, SYLK, DIF, worksheet, BASIC and
// merge text), then one entry per import filter module in the order the
// modules were found. Entries are numbered from 1, as the dialog numbers
// its file types.
#pragma once
#include <string>
#include <vector>

#include "export_formats.h"
#include "filter_type_entry.h"
#include "import_type_setting.h"

namespace tabulo::exchange {

constexpr int kBuiltInImportEntries = 9;

// The dialog's filter text: the resource's description and pattern pairs
// (each NUL-terminated, up to the empty string that ends them; none when
// `resource` is null), then each module's description and its pattern made
// of its extensions ("*.xls;*.xlw"), ended by one more NUL.
std::string BuildImportFilterList(const char* resource, size_t resourceSize,
                                  const std::vector<FilterTypeEntry>& modules);
// The type of an entry; 'ALL ' for one out of range.
FileTypeCode ImportTypeFromIndex(int entry, const std::vector<FilterTypeEntry>& modules);
// The entry of a type; 1 (any file) for a type the list does not hold.
int ImportIndexFromType(FileTypeCode type, const std::vector<FilterTypeEntry>& modules);

}  // namespace tabulo::exchange
