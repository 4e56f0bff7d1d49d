// What a new database file holds beside its keys when its window first
// shows: one blank layout (the generation's: a header, a body and a
// footer, no objects) made the file's current layout, and one empty
// record, so the new window is in browse mode on record 1 of 1 at once.
#pragma once
#include <cstdint>
#include <string>

#include "records/record_core.h"

namespace tabulo::documents {

// The name of a file's next layout: the prefix followed by the number of
// layouts it has plus one ("Layout #1" for the first).
std::string DefaultLayoutName(const std::string& prefix, int layoutCount);

// Makes a layout under `name`, has the layout generation fill it as a
// blank layout and stores its key as the current layout ([2][1]); false
// when the file refuses.
[[nodiscard]] bool GenerateFirstLayout(int16_t slot, const std::string& name);

// Adds one empty record to the document's records; 0 or the core's code.
int16_t CreateFirstRecord(core::DocRecord* document);

}  // namespace tabulo::documents
