// The status numbers of the web publishing core's records, and the exception
// thrown when the client of a request has gone. Both the exception and the
// allocation failure (std::bad_alloc) are caught where the HTTP request is
// handled.
#pragma once
#include <cstdint>

namespace tabulo::web {

enum WebStatus : int16_t {
  kWebNoError = 0,
  kWebNoValidAction = 4,        // no action the dispatcher knows
  kWebBadSkipOrMaximum = 5,     // a negative skip or maximum in the request
  kWebBadRecordId = 101,        // a record ID that names no record key
  kWebFieldOutOfRange = 102,    // a field or record index out of range, or an unknown field name
  kWebLayoutFieldsUnavailable = 105,  // the layout's field list cannot be opened
  kWebLayoutMissing = 105,            // no layout of the request's name
  kWebNoRecordsFound = 401,     // the found set is empty
};

// Thrown by the long loops when the client of the request is no longer connected.
struct session_dropped {};

}  // namespace tabulo::web
