// `ChooseImportFile`: where an import's records come from. The open dialog
// lists the import's types (the built-in ones, then one per import filter
// module) and opens on the entry of the type chosen last; the entry chosen
// gives the type ('ALL ' for any file, which the import then detects). A
// script step that names its file hands it in: an existing file is taken
// without a dialog, a missing one is alerted (100, its name) and the dialog
// follows.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "exchange_file_errors.h"
#include "export_formats.h"
#include "filter_type_entry.h"

namespace tabulo::exchange {

struct ImportStoredFile {
  std::string path;
  FileTypeCode type = 0;
};

struct ImportFileChoice {
  std::string path;
  FileTypeCode type = 0;  // in: the type chosen last; out: the type chosen
};

// The file dialogs' type pop-up: the resource library's import types, then
// each filter module's of the SYSTEM folder (listed into `modules`).
std::string ImportFilterText(std::vector<FilterTypeEntry>* modules);

// False when the user cancelled. `stored` is the running step's file, or
// null; `trace` (may be empty) hears "import-dialog entry N" as the dialog
// opens.
bool ChooseImportFile(ImportFileChoice* choice, const ImportStoredFile* stored, ExchangeAlerts& alerts,
                      const std::function<void(const std::string&)>& trace);

}  // namespace tabulo::exchange
