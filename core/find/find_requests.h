// Running the find requests of find mode into a record list. Within one
// request the criteria of all its fields must hold; the records of the find
// requests add up, and the records of omit requests are taken away.
// Criteria on indexed fields go through the field's index; criteria on
// fields without an index of their own (unstored calculations, fields that
// refuse indexing, files opened read-only) test every record.
//
// Stored requests, below a requests key: one sub-tree per request, in key
// order. Inside a request, the key (0) without value marks an omit request;
// every other key is a field value key (relationship part, field key,
// repetition) whose value is the criterion text (a long text counts with its
// first 255 bytes; an empty text is no criterion).
//
// Scratch lists of a run, in the document's scratch slot: (254, 1) the
// current request's records, (254, 2) a later criterion's records, and
// (254, 5) the scratch file part of a record-by-record test.
#pragma once
#include <cstdint>

#include "records/record_set.h"

namespace tabulo::core {

enum : int16_t {
  kFindRunDone = 0,          // the list may be empty
  kFindRunCancelled = 1,
  kFindRunFailed = 400,      // no request held a criterion, or a criterion failed
};

// String lists of the run's progress display.
enum : int16_t {
  kFindProgressTitle = 1284,
  kFindProgressMessages = 1016,
  kFindProgressMessageItem = 17,
};

// The requests at `requestsKey` and the result list at `resultListKey` lie
// below `slot`. The result list is made anew; the document's open record
// sets on it are brought up to date.
[[nodiscard]] int16_t RunFindRequests(DocRecord* document, int16_t slot, const uint8_t* requestsKey,
                                      const uint8_t* resultListKey);
// The run itself, over storage cursors standing on the requests and on an
// (empty) result list.
[[nodiscard]] int16_t RunFindRequestsCore(DocRecord* document, int16_t requests, int16_t resultList);

}  // namespace tabulo::core
