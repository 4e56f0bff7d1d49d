// Merge fields as a file stores them: a typed "<<Name>>" (or
// "<<Relationship::Name>>") is kept as its field's value key between the
// brackets, so that drawing shows the field's value and a renamed field's
// texts follow it; a name of no field stays as typed.
#pragma once
#include <cstdint>
#include <string>

#include "records/record_set.h"

namespace tabulo::browse {

// The value key (repetition 1) of the field a merge field's name names in
// the document; false when it names none.
bool MergeFieldValueKey(core::DocRecord* document, const std::string& name, uint8_t* valueKey);
// A typed text as it is stored.
std::string StoredMergeFields(core::DocRecord* document, const std::string& typed);
// A stored text as it is typed again: each merge field holding a value key
// the document knows shows that field's name.
std::string TypedMergeFields(core::DocRecord* document, const std::string& stored);

}  // namespace tabulo::browse
