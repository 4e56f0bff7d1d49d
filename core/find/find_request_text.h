// Checks and rewrites of find request texts: whether a request typed into a
// field of a given type is well formed, the request moved to a file with
// other date conventions, and whether it asks for duplicates.
#pragma once
#include <cstdint>

#include "file_format.h"

namespace tabulo::core {

// Alert numbers of requests that are not well formed.
enum : int16_t {
  kAlertFindDate = 500,
  kAlertFindTime = 501,
  kAlertFindNumber = 502,
  kAlertFindSyntax = 508,
};

// 0 or the alert number of the first operand that fails. `strict` asks for
// clean numbers and four-digit years.
[[nodiscard]] int16_t ValidateFindRequest(uint8_t dataType, const TFileFormatRec* format, const uint8_t* request,
                                          bool strict);
// Rewrites the date operands of a date field's request (in place, a 256-byte
// buffer) from the source conventions to the target's; an operand that is
// not a date is left alone. 0 when done, 3 for other types (unchanged), 508
// when the rewritten request would be longer than 255 bytes (unchanged).
[[nodiscard]] int16_t TranslateFindRequest(uint8_t dataType, const TFileFormatRec* source, const TFileFormatRec* target,
                                           uint8_t* request, bool twoDigitYears1900);
bool FindRequestHasDuplicates(bool isText, const uint8_t* request);

}  // namespace tabulo::core
