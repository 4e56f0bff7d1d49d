// Readers for the values of request headers that need more than a token:
// the three date forms of If-Modified-Since and the Base64 text of Basic
// credentials.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
  kWhole,          // no range, or one that is not understood: the whole file (200)
  kPart,           // the ranges' bytes (206)
  kUnsatisfiable,  // every range wholly past the end (416)
};
struct ByteRange {
  int64_t first = 0;
  int64_t last = 0;  // included
};
// Reads a list of "first-last", "first-" or "-suffix" after "bytes="
// (blanks around the parts allowed), in the order given; a last past the
// end is cut to it and a range wholly past the end is left out. A list that
// is not understood, of more than `max_ranges`, or whose ranges together
// ask for more than the file (overlaps a client could use to multiply the
// reply) is answered with the whole file.
RangeAnswer ParseByteRanges(const std::string& value, int64_t size, size_t max_ranges, std::vector<ByteRange>& ranges);
// One range alone: several are the whole file.
RangeAnswer ParseByteRange(const std::string& value, int64_t size, int64_t& first, int64_t& last);

// Decodes Base64 (RFC 2045 alphabet, '=' padding, blanks ignored); false on
// any other character.
bool DecodeBase64(const std::string& text, std::string& out);

}  // namespace tabulo::web
