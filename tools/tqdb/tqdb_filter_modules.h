// The import filter modules tqdb reads through: the spreadsheet module
// ("XLS "), linked in and asking nothing. A choice it would ask for comes
// from the command line: the sheet (by name, else the first) and whether the
// first row holds field names.
#pragma once
#include <memory>
#include <string>

#include "conn_profile.h"
#include "filter_module.h"
#include "workbook_values.h"

namespace tqdb {

struct ModuleChoices {
  std::string sheet;        // empty: the first sheet
  bool firstRowNames = false;
  std::string storedProfile;  // when given, the profile's bytes stored with the file, the choices ignored
};

// The module of `type`, or null when tqdb has none for it.
std::unique_ptr<tabulo::exchange::FilterModule> LinkedFilterModule(tabulo::exchange::FileTypeCode type,
                                                                   const tabulo::importers::WorkbookLocale& locale);
// The module's new profile, set to read silently by `choices` (or loaded from
// the stored bytes: a refused form keeps its defaults).
std::unique_ptr<tabulo::importers::CConnProfile> SilentProfile(tabulo::exchange::FilterModule& module,
                                                               const ModuleChoices& choices);

}  // namespace tqdb
