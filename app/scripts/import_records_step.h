// The Import Records step (code 35) as the import reads it: the step's
// options (0x08 its own file and type, 0x20 without dialogs, 0x40 the
// import settings kept with the script put first), the file its stored
// reference names (the second block), the type kept in its option block
// (four characters, or empty for the document's last import type), and
// what the script keeps below [17][5][id]: the import order [11] (an entry
// per source column, a mode byte and the field's key), the import setting
// [2][14] and the step's own filter module profile [2][21], under the keys
// the document keeps its own under.
//
// Stored steps are outside input: an option block that is neither empty
// nor four characters, or a file reference that is no key, reads as
// damaged (5).
#pragma once
#include "export_records_step.h"
#include "import_script_step.h"

namespace tabulo::scripts {

constexpr uint8_t kImportRecordsStep = 35;
constexpr uint16_t kImportRecordsCommand = 0xC3FA;

// The step's options and kept settings for the import into `target`: 0, or
// 5 for a damaged step, or 100 when the step names a file its reference
// does not lead to.
[[nodiscard]] int16_t ReadImportStep(core::DocRecord* scriptDocument, const ScriptId& id, const ScriptStep& step,
                                     core::DocRecord* target, const StepFileResolver& resolve,
                                     exchange::ImportScriptStep* out);

}  // namespace tabulo::scripts
