// Where an export goes: the file and format chosen in the export's save
// dialog, or, when a script step has its file specified, the step's stored
// file and type without a dialog. A cancelled dialog calls the alert
// function with code 1, which shows nothing but tells a script that the
// user cancelled.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "exchange_file_errors.h"
#include "export_order.h"

namespace tabulo::exchange {

// Options of the Export Records script step.
enum ExportScriptOption : uint16_t {
  kExportScriptFileSpecified = 0x0008,  // the step's stored file and type are used
  kExportScriptWithoutDialog = 0x0020,  // no order dialog
  kExportScriptRestoreOrder = 0x0040,   // the step's stored setting and order replace the document's
};

// What a running script step hands the export.
struct ExportScriptStep {
  uint16_t options = 0;
  std::string storedPath;
  FileTypeCode storedType = kTabsType;
  ExportFormatSetting storedSetting;
  std::vector<std::string> storedOrder;  // packed field references
};

constexpr int16_t kUserCancelledCode = 1;

// The save dialog: in, the type it opens on; out, the chosen type and file.
// False when cancelled.
using ExportSaveDialog = std::function<bool(FileTypeCode* code, std::string* path)>;

// `ChooseExportFile`: the code is in the last export's, out the chosen one.
bool ChooseExportFile(const ExportScriptStep* step, const ExportSaveDialog& dialog, FileTypeCode* code,
                      std::string* path, ExchangeAlerts& alerts);

}  // namespace tabulo::exchange
