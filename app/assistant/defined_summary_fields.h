// Summary fields the totals page defines while the assistant runs: kept
// under (241, 9) at provisional field keys (the file's next field key,
// counted up for each), with the name at (1) and the summary options
// record at (5), until the report build creates them in the file.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fields/field_area.h"
#include "report_work.h"

namespace tabulo::assistant {

// The n-th provisional key (from 0): the file's next field key + n; false
// when the file has no field counter.
bool ProvisionalFieldKey(core::FieldDocument* fields, uint32_t n, KeyBytes* key);

// Keeps a field the assistant defines (options: the 34-byte summary record).
[[nodiscard]] bool StoreDefinedSummaryField(int16_t rootSlot, const KeyBytes& provisional, const std::string& name,
                                            const uint8_t* options);

// Creates each field defined in the assistant as a summary field of the
// file, with its name and options; made gets each provisional key with the
// key the field got. A name the file refuses (already used) creates
// nothing for that entry. False when the file refused a write.
[[nodiscard]] bool CreateDefinedSummaryFields(core::FieldDocument* fields, int16_t rootSlot,
                                              std::vector<std::pair<KeyBytes, KeyBytes>>* made);

}  // namespace tabulo::assistant
