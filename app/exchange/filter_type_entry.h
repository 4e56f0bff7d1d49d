// A filter module's file-type entry (its string 9110): a description, then
// "; ", the four-character type and the extensions, separated by commas
// ("Ledger Workbook Files (*.xls;*.xlw); XLS , xls, xlw"). The entry is the
// module's (outside input): one that does not follow the grammar is no entry.
#pragma once
#include <string>
#include <vector>

#include "export_formats.h"

namespace tabulo::exchange {

struct FilterTypeEntry {
  std::string description;
  FileTypeCode type = 0;
  std::vector<std::string> extensions;  // lower case, without the dot
  std::string moduleFile;               // the module's file name in the SYSTEM folder
};

// False when `text` is not an entry.
[[nodiscard]] bool ParseFilterTypeEntry(const std::string& text, FilterTypeEntry* entry);
// Whether `fileName` ends in one of the entry's extensions (letter case aside).
bool FilterTypeTakes(const FilterTypeEntry& entry, const std::string& fileName);

}  // namespace tabulo::exchange
