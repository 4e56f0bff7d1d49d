// What a running Import Records script step hands the import: its options
// (0x08 its own file and type, 0x20 without dialogs, 0x40 the import
// settings kept with the script put first), the file its reference names
// with the type kept in its option block, and what the script keeps: the
// import order (one entry per source column), the import setting (action,
// type, options, character set) and the filter module's profile of the
// step.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "import_state.h"
#include "import_type_setting.h"

namespace tabulo::exchange {

enum ImportScriptOption : uint16_t {
  kImportScriptFileSpecified = 0x0008,  // the step's stored file and type are used
  kImportScriptWithoutDialog = 0x0020,  // no file, mapping or options dialog, no questions
  kImportScriptRestoreOrder = 0x0040,   // the kept order and setting replace the document's
};

struct ImportScriptStep {
  uint16_t options = 0;
  std::string storedPath;
  FileTypeCode storedType = kAnyFileType;
  std::vector<ImportOrderEntry> keptOrder;  // empty: the script keeps none
  bool settingKept = false;
  ImportTypeSetting keptSetting;
  std::string keptProfile;  // the step's own profile's bytes; empty without one
  bool errorCapture = false;

  bool withoutDialogs() const { return (options & kImportScriptWithoutDialog) != 0; }
  bool fileSpecified() const { return (options & kImportScriptFileSpecified) != 0; }
  bool restoresOrder() const { return (options & kImportScriptRestoreOrder) != 0; }
};

}  // namespace tabulo::exchange
