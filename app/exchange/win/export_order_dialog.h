// The export order dialog and its summary dialog (Windows build): the
// windows of `ExportOrderChoices` and `ExportSummaryChoices` over the
// document's stored order, setting and group-by list (`CoreExportOrder`).
// The source list shows the fields of the file the popup chose, the order
// list the fields to export in their order, summary-by rows in italics.
#pragma once
#include <cstdint>
#include <string>

#include "export_order.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::exchange {

class ExportOrderDialogHost {
 public:
  virtual ~ExportOrderDialogHost() = default;
  virtual void Alert(int16_t code) = 0;
  // A question alert: true when the user agreed.
  virtual bool Ask(int16_t code) = 0;
  virtual void Trace(const std::string& line) = 0;
};

// Runs the dialog modally for `format`; `setting` holds the setting it opens
// on and, after OK or Cancel, the choices of the radio buttons and the
// character set popup. OK stores the setting and the order in the document
// (false when the disk refused them, after the alert). `restoring`: a script
// restores its stored setting, whose character set then stays. The
// relationship popup names the document `documentName` first.
bool RunExportOrderDialog(core::DocRecord* document, const std::string& documentName, FileTypeCode format,
                          bool restoring, ExportFormatSetting* setting, ExportOrderDialogHost& host);

}  // namespace tabulo::exchange
