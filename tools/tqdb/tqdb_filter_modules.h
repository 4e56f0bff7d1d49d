// The import filter modules tqdb reads through: the spreadsheet module
// ("XLS "), linked in and asking nothing. A choice it would ask for comes
// from the command line: the sheet (by name, else the first) and whether the
// first row holds field names.
#pragma once
#include <memory>
#include <string>

#include "conn_profile.h"
#include "filter_module.h"
#include "import_run.h"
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

// The module reader of `source` (a file of `type`), its profile set by
// `choices` and kept with it, the file opened by the module; null after the
// alert (711 when tqdb has no module for the type). `newDatabase` tells the
// module that the records go into a file made from the source.
std::unique_ptr<tabulo::exchange::ImportReader> OpenModuleSource(
    tabulo::exchange::FileTypeCode type, const std::string& source, const std::string& displayName,
    const tabulo::exchange::ImportReaderSettings& settings, const ModuleChoices& choices,
    tabulo::exchange::ImportAlerts& alerts, bool newDatabase = false);

}  // namespace tqdb
