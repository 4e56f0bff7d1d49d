// The fields whose shown values follow a stored change: those computed from
// a changed field, in the document's own file and, for a field of a related
// file, in that file and through the relationship. Keys are returned with
// their length byte first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_set.h"
#include "usage_index.h"

namespace tabulo::browse {

// The fields of the document's own file whose values follow `fieldKey`: the
// calculations its dependency lists name (kind 4 entries name
// relationships), and the summary fields over it or over one of those.
std::vector<std::string> FieldsComputedFrom(core::DocRecord* document, const uint8_t* fieldKey);

// The fields whose shown values follow a stored change of `fieldKey`, of the
// document's own file when `relationKey` is null or empty, else of the file
// related through it. For a related field: the fields of the related file
// computed from it (shown through the relationship), and the fields of the
// document computed from any of these through the relationship (its
// calculations over related fields, the fields depending on those, the
// summaries over them). A relationship of the document to itself may reach
// the record the window shows: the field and its dependents in the
// document's own file follow too. The changed field itself is not listed.
std::vector<ShownField> FieldsFollowing(core::DocRecord* document, const uint8_t* relationKey,
                                        const uint8_t* fieldKey);

}  // namespace tabulo::browse
