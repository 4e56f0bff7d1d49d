// The import field mapping dialog (Windows build): the window of
// `ImportMappingModel` and `ImportSampleRecords`. List 100 shows the source
// record (or the source's field names), list 101 the target fields with a
// mark each; the user clicks or presses the space bar to change a mark and
// drags a row by its handle (or moves it with Ctrl and the arrow keys) to
// stand against another source column. The two lists scroll together.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "import_mapping_model.h"
#include "import_sample_records.h"

namespace tabulo::exchange {

// What the dialog asks of the import command.
class ImportMappingDialogHost {
 public:
  virtual ~ImportMappingDialogHost() = default;
  virtual void Alert(int16_t code) = 0;
  virtual void Trace(const std::string& line) = 0;
  // The source read again from its start in another character set; null
  // when it cannot be (the alert shown).
  virtual ImportReader* ReopenSource(uint8_t characterSet) = 0;
  // Runs Define Fields on the target; false when it did not run. `fields`
  // then holds the target's fields as they are.
  virtual bool DefineFields(std::vector<MappingTargetField>* fields) = 0;
};

struct ImportMappingOptions {
  std::string sourceName;        // display names, cut to their texts' width
  std::string targetName;
  uint8_t characterSet = 0;      // in and out
  bool characterSetShown = true;
  bool characterSetEnabled = true;
  bool defineFieldsEnabled = false;
};

// Runs the dialog modally; true on OK, the model then holding the rows and
// the action to store.
bool RunImportMappingDialog(ImportMappingModel& model, ImportSampleRecords& samples, ImportMappingOptions& options,
                            ImportMappingDialogHost& host);

}  // namespace tabulo::exchange
