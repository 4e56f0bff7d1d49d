// Checks the text a user typed into a number, date or time field before it is
// stored, with the file's format record. A date typed without a year is
// rewritten with the year that was filled in, so the stored text says what
// the value means.
#pragma once
#include <cstdint>

#include "file_format.h"

namespace tabulo::core {

constexpr int16_t kAlertBadDate = 500;
constexpr int16_t kAlertBadTime = 501;
constexpr int16_t kAlertBadNumber = 502;

// `text` is length-prefixed in a 256-byte buffer. Numbers and dates that are
// only not clean pass unless `strict`; an invalid time never passes. Other
// data types always pass. Returns 0 or one of the alerts above.
[[nodiscard]] int16_t ValidateValueText(int16_t dataType, uint8_t* text, const TFileFormatRec* format, bool strict);

}  // namespace tabulo::core
