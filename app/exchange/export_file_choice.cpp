// The export's choice of file and format.
#include "export_file_choice.h"

namespace tabulo::exchange {

// Settles the export's path and type from the script step when its file option is set, otherwise
// from the save dialog; a missing dialog counts as a cancelled one.
bool ChooseExportFile(const ExportScriptStep* step, const ExportSaveDialog& dialog, FileTypeCode* code,
                      std::string* path, ExchangeAlerts& alerts) {
  if (step != nullptr && (step->options & kExportScriptFileSpecified) != 0) {
    *path = step->storedPath;
    *code = step->storedType;
    return true;
  }
  if (!dialog || !dialog(code, path)) {
    alerts.Alert(kUserCancelledCode, std::string());
    return false;
  }
  return true;
}

}  // namespace tabulo::exchange
