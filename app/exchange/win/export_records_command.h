// The Export Records command of the program (Windows build): the export's
// save dialog with its eleven file types, the export order confirmed, and
// the export driver run over the front document's found set.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "exchange_file_errors.h"
#include "export_file_choice.h"
#include "new_database_export.h"

namespace tabulo::core {
struct DocRecord;
}
namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::exchange {

// What the command needs of the program: its alerts, the new database file
// of an export to the program's own format, and a trace line for tests that
// drive it.
class ExportCommandHost : public ExchangeAlerts {
 public:
  virtual void Trace(const std::string& line) { (void)line; }
  // A question alert (the order dialog's 3352): true when the user agreed.
  virtual bool Ask(int16_t code) { return false; }
  // Milliseconds each walked record waits (a test reading the progress
  // windows asks for it); none by default.
  virtual uint32_t StepPause() { return 0; }
  // A new document at `path` for the export's fields and records, its values
  // converted from `source`; null when it cannot be made (after an alert).
  virtual std::unique_ptr<NewDatabaseTarget> NewDatabase(const std::string& path, core::DocRecord* source) {
    return nullptr;
  }
};

// The export's save dialog ("Export Records to"), opening on the type
// `*code` and answering the type and file chosen; false when cancelled.
// `trace` gets the dialog's types and the entry it opens on.
bool RunExportSaveDialog(FileTypeCode* code, std::string* path, const std::function<void(const std::string&)>& trace);

// `ExportRecordsCommand`: false to the dispatcher in every case. A running
// script step hands its options, stored file and stored order.
bool ExportRecordsCommand(shell::DocRecord* document, ExportCommandHost& host,
                          const ExportScriptStep* script = nullptr);

}  // namespace tabulo::exchange
