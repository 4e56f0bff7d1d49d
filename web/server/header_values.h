// Readers for the values of request headers that need more than a token:
// the three date forms of If-Modified-Since and the Base64 text of Basic
// credentials.
#pragma once
#include <cstdint>
#include <string>

#include "http_date.h"

namespace tabulo::web {

// A date in the RFC 1123 form ("Sun, 06 Nov 1994 08:49:37 GMT"), the RFC 850
// form ("Sunday, 06-Nov-94 08:49:37 GMT"; a two-digit year of 90 or less is
// 2000 plus it, else 1900 plus it) or the asctime form ("Sun Nov  6 08:49:37
// 1994"). The zone is not read. False when the text is none of them. The
// day of the week is left 0.
bool ParseHttpDate(const std::string& text, HttpDateParts& out);

// -1, 0 or 1 as a is earlier than, equal to or later than b (day of the
// week ignored).
int CompareHttpDates(const HttpDateParts& a, const HttpDateParts& b);

// What a Range header asks of a file of `size` bytes.
enum class RangeAnswer {
  kWhole,          // no range, one that is not understood, or several: the whole file (200)
  kPart,           // bytes first to last, both included (206)
  kUnsatisfiable,  // a range wholly past the end (416)
};
// Reads "bytes=first-last", "bytes=first-" or "bytes=-suffix" (blanks
// around the parts allowed); a last past the end is cut to it.
RangeAnswer ParseByteRange(const std::string& value, int64_t size, int64_t& first, int64_t& last);

// Decodes Base64 (RFC 2045 alphabet, '=' padding, blanks ignored); false on
// any other character.
bool DecodeBase64(const std::string& text, std::string& out);

}  // namespace tabulo::web
