// What a run of field definitions changed, for the layouts: the fields as
// they stood before (key, name, storage kind, data type, repetitions),
// compared with the fields afterwards. A field gone is deleted; one of
// another name renamed; one of another storage kind or data type retyped;
// one with fewer repetitions cut. A field may be renamed and retyped in
// one run; a deleted field gives nothing else.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "field_change_layouts.h"
#include "records/record_set.h"

namespace tabulo::layout {

struct FieldState {
  uint8_t fieldKey[6] = {};
  std::string name;
  uint8_t storageKind = 0, dataType = 0;
  int16_t repetitions = 1;
};

// The fields of the document in their order.
std::vector<FieldState> TakeFieldStates(core::DocRecord* document);
// The changes from `before` to the document's fields now.
std::vector<FieldChange> FieldChangesSince(const std::vector<FieldState>& before, core::DocRecord* document);

}  // namespace tabulo::layout
