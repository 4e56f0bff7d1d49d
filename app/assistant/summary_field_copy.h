// The assistant's work area lists the file's summary fields under (241, 9):
// the keys of the field area's summary-type list (3, 2, 7), without values,
// for the totals pages to offer. A file that never had a summary field has
// no such list, and is sound for it: its copy is simply empty.
#pragma once
#include <cstdint>

#include "fields/field_area.h"

namespace tabulo::assistant {

constexpr uint8_t kSummaryFieldsList = 9;

// Makes (241, 9) below the root anew with the file's summary field keys;
// false only when the work area cannot be written.
[[nodiscard]] bool CopySummaryFieldIndex(core::FieldDocument* fields, int16_t rootSlot);

}  // namespace tabulo::assistant
