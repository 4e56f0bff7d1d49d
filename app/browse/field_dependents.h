// The fields whose shown values follow a stored change: those computed from
// a changed field. Keys are returned with their length byte first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_set.h"

namespace tabulo::browse {

// The fields of the document's own file whose values follow `fieldKey`: the
// calculations its dependency lists name (kind 4 entries name
// relationships), and the summary fields over it or over one of those.
std::vector<std::string> FieldsComputedFrom(core::DocRecord* document, const uint8_t* fieldKey);

}  // namespace tabulo::browse
