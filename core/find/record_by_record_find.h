// Testing a find criterion or a match record by record, for a field that has
// no index of its own or a file whose index only its host can search: each
// record's values of the field are indexed alone in a scratch part of the
// document's scratch file, and the criterion or match runs against that
// one-record index.
#pragma once
#include <cstdint>

#include "records/record_set.h"
#include "startup/engine_callbacks.h"

namespace tabulo::core {

// Adds the ids of the records whose field value meets `request` (a find
// request, length-prefixed) to the list `target` stands on. Answers a find
// result code: 1 something found, 0 nothing, 5 the request cannot be tested
// so (the duplicates operator, or a syntax error), 6 cancelled, 3 the field
// or the scratch file cannot be used.
uint8_t FindRecordByRecord(DocRecord* document, const uint8_t* fieldKey, const uint8_t* request, int16_t target,
                           ProgressHandle progress);

// Adds the ids of the records whose value of the field has the same first
// line as `value` (length-prefixed), as the field's index matches related
// records, to the list `target` stands on. Answers 1 something found, 0
// nothing (always for the empty value), 6 cancelled, 3 the field or the
// scratch file cannot be used.
uint8_t MatchRecordByRecord(DocRecord* document, const uint8_t* fieldKey, const uint8_t* value, int16_t target,
                            ProgressHandle progress);

}  // namespace tabulo::core
