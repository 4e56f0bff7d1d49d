// The Export Records step (code 36) as the export reads it: the step's
// options (0x08 its own file and type, 0x20 without dialog, 0x40 the export
// settings kept with the script put first), the file its stored reference
// names (the second block), the type kept in its option block (four
// characters, or empty for the document's last export type), and the export
// settings the script keeps: the export order below [17][5][id][12][1] and
// the 7-byte export setting below [17][5][id][2][15], under the keys the
// document keeps its own under.
//
// Stored steps are outside input: an option block that is neither empty nor
// four characters, or a kept order entry that is no packed field reference,
// reads as damaged (5).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "export_file_choice.h"
#include "stored_steps.h"

namespace tabulo::scripts {

constexpr uint8_t kExportRecordsStep = 36;
constexpr uint16_t kExportRecordsCommand = 0xC3F7;

// Where a stored file reference leads: the output file's path; false when
// the reference cannot be read.
using StepFileResolver = std::function<bool(const uint8_t* referenceKey, std::string* path)>;

// The type kept in a step's option block (four characters; `lastType` when
// it is empty) and, with flag 0x08, the path its file reference leads to:
// 0, 5 for a damaged block or reference, 100 for a file not found.
[[nodiscard]] int16_t ReadStepFileAndType(const ScriptStep& step, uint32_t lastType, const StepFileResolver& resolve,
                                          std::string* path, uint32_t* type);

// The step's options and kept settings for the export over `target` (the
// document whose found set is exported): 0, or 5 for a damaged step or kept
// setting, or 100 when the step names a file its reference does not lead
// to. A script that keeps no export setting gives the target's own.
[[nodiscard]] int16_t ReadExportStep(core::DocRecord* scriptDocument, const ScriptId& id, const ScriptStep& step,
                                     core::DocRecord* target, const StepFileResolver& resolve,
                                     exchange::ExportScriptStep* out);

}  // namespace tabulo::scripts
