// The Export Records command of the program (Windows build): the export's
// save dialog with its eleven file types, the export order confirmed, and
// the export driver run over the front document's found set.
#pragma once
#include <string>

#include "exchange_file_errors.h"
#include "export_file_choice.h"

namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::exchange {

// What the command needs of the program: its alerts, and a trace line for
// tests that drive it.
class ExportCommandHost : public ExchangeAlerts {
 public:
  virtual void Trace(const std::string& line) { (void)line; }
};

// `ExportRecordsCommand`: false to the dispatcher in every case. A running
// script step hands its options, stored file and stored order.
bool ExportRecordsCommand(shell::DocRecord* document, ExportCommandHost& host,
                          const ExportScriptStep* script = nullptr);

}  // namespace tabulo::exchange
