// What a new database file holds beside its keys when its window first
// shows: one blank layout (a header of 19, a body of 234 and a footer of
// 18 points, no objects) made the file's current layout, and one empty
// record, so the new window is in browse mode on record 1 of 1 at once.
#pragma once
#include <cstdint>
#include <string>

#include "records/record_core.h"

namespace tabulo::documents {

// Part heights of the blank layout, top to bottom.
constexpr int16_t kBlankHeaderHeight = 19, kBlankBodyHeight = 234, kBlankFooterHeight = 18;

// The name of a file's next layout: the prefix followed by the number of
// layouts it has plus one ("Layout #1" for the first).
std::string DefaultLayoutName(const std::string& prefix, int layoutCount);

// Makes the blank layout under `name` and stores its key as the current
// layout ([2][1]); false when the file refuses.
bool WriteFirstLayout(int16_t slot, const std::string& name);

// Adds one empty record to the document's records; 0 or the core's code.
int16_t CreateFirstRecord(core::DocRecord* document);

}  // namespace tabulo::documents
