// Date and Base64 readers of request headers; see header_values.h.
#include "header_values.h"

#include <cctype>
#include <cstring>
#include <tuple>

namespace tabulo::web {
namespace {

// Reads an unsigned number at pos; false when there is no digit.
bool ReadNumber(const std::string& text, size_t& pos, int& value, size_t max_digits = 4) {
  size_t digits = 0;
  value = 0;
  // Stops after max_digits and leaves the rest unread: with a limit of 2, "1994" gives 19 and pos
  // stands at "94", so the caller's next check fails on the leftover digits.
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && digits < max_digits) {
    value = value * 10 + (text[pos++] - '0');
    ++digits;
  }
  return digits > 0;
}

// Moves pos only on a match; the end of the text counts as a mismatch.
bool Expect(const std::string& text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

void SkipBlanks(const std::string& text, size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

bool ReadMonth(const std::string& text, size_t& pos, int& month) {
  if (pos + 3 > text.size()) return false;
  // The names lie packed, three letters each, so month m starts at 3 * m: "Mar" matches at offset
  // 6 and gives 3. The comparison is case-sensitive.
  for (int m = 0; m < 12; ++m)
    if (std::memcmp(kEnglishMonthNames + 3 * m, text.data() + pos, 3) == 0) {
      month = m + 1;
      pos += 3;
      return true;
    }
  return false;
}

bool ReadTime(const std::string& text, size_t& pos, int& h, int& m, int& s) {
  return ReadNumber(text, pos, h, 2) && Expect(text, pos, ':') && ReadNumber(text, pos, m, 2) &&
         Expect(text, pos, ':') && ReadNumber(text, pos, s, 2);
}

bool Fill(int year, int month, int day, int h, int m, int s, HttpDateParts& out) {
  // Second 60 is let through for leap seconds. The fields cannot be negative, as ReadNumber takes
  // digits only, and out is written only once all checks pass.
  if (month < 1 || month > 12 || day < 1 || day > 31 || h > 23 || m > 59 || s > 60) return false;
  out = HttpDateParts{uint16_t(year), uint16_t(month), 0, uint16_t(day), uint16_t(h), uint16_t(m), uint16_t(s)};
  return true;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

// Tells three layouts apart by punctuation: comma and dash ("Sunday, 06-Nov-94 08:49:37"), comma
// alone ("Sun, 06 Nov 1994 08:49:37"), or no comma ("Sun Nov  6 08:49:37 1994"). Text after the
// last field read, such as a zone, is ignored, and out stays untouched on failure.
bool ParseHttpDate(const std::string& text, HttpDateParts& out) {
  int year = 0, month = 0, day = 0, h = 0, m = 0, s = 0;
  const size_t comma = text.find(',');
  size_t pos;
  if (text.find('-') != std::string::npos && comma != std::string::npos) {
    pos = comma + 1;
    SkipBlanks(text, pos);
    if (!(ReadNumber(text, pos, day, 2) && Expect(text, pos, '-') && ReadMonth(text, pos, month) &&
          Expect(text, pos, '-') && ReadNumber(text, pos, year, 2)))
      return false;
    // Two-digit years up to 90 fall in the 2000s: 24 becomes 2024, 94 becomes 1994.
    year += year <= 90 ? 2000 : 1900;
    SkipBlanks(text, pos);
    if (!ReadTime(text, pos, h, m, s)) return false;
  } else if (comma != std::string::npos) {
    pos = comma + 1;
    SkipBlanks(text, pos);
    if (!ReadNumber(text, pos, day, 2)) return false;
    SkipBlanks(text, pos);
    if (!ReadMonth(text, pos, month)) return false;
    SkipBlanks(text, pos);
    if (!ReadNumber(text, pos, year)) return false;
    SkipBlanks(text, pos);
    if (!ReadTime(text, pos, h, m, s)) return false;
  } else {
    pos = 0;
    SkipBlanks(text, pos);
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) ++pos;  // weekday
    SkipBlanks(text, pos);
    if (!ReadMonth(text, pos, month)) return false;
    SkipBlanks(text, pos);
    if (!ReadNumber(text, pos, day, 2)) return false;
    SkipBlanks(text, pos);
    if (!ReadTime(text, pos, h, m, s)) return false;
    SkipBlanks(text, pos);
    if (!ReadNumber(text, pos, year)) return false;
  }
  return Fill(year, month, day, h, m, s, out);
}

// Tuples compare from the year down to the second, so the first differing field decides.
int CompareHttpDates(const HttpDateParts& a, const HttpDateParts& b) {
  const auto ka = std::make_tuple(a.year, a.month, a.day, a.hour, a.minute, a.second);
  const auto kb = std::make_tuple(b.year, b.month, b.day, b.hour, b.minute, b.second);
  return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

// Any syntax error answers kWhole, even after good ranges, and ranges may then still hold entries;
// use them only on kPart.
RangeAnswer ParseByteRanges(const std::string& value, int64_t size, size_t max_ranges,
                            std::vector<ByteRange>& ranges) {
  ranges.clear();
  size_t pos = 0;
  SkipBlanks(value, pos);
  if (value.compare(pos, 6, "bytes=") != 0) return RangeAnswer::kWhole;
  pos += 6;
  // A number of up to 18 digits; -1 when there is none, -2 when it is too long.
  const auto number = [&]() -> int64_t {
    SkipBlanks(value, pos);
    int64_t n = 0;
    size_t digits = 0;
    // Eighteen digits always fit in int64_t, so n cannot overflow.
    for (; pos < value.size() && std::isdigit(static_cast<unsigned char>(value[pos])); ++pos)
      if (++digits > 18) return -2;
      else n = n * 10 + (value[pos] - '0');
    SkipBlanks(value, pos);
    return digits > 0 ? n : -1;
  };
  int64_t asked = 0;
  for (size_t count = 0;; ++count) {
    // Reached only when a further range follows the allowed number.
    if (count == max_ranges) return RangeAnswer::kWhole;
    const int64_t from = number();
    if (from == -2 || !Expect(value, pos, '-')) return RangeAnswer::kWhole;
    const int64_t to = number();
    // At least one end must be given, and a range must not run backwards.
    if (to == -2 || (from < 0 && to < 0) || (from >= 0 && to >= 0 && to < from)) return RangeAnswer::kWhole;
    ByteRange range;
    if (from < 0) {
      // The last `to` bytes.
      range = ByteRange{to >= size ? 0 : size - to, size - 1};
    } else {
      // An open or too large end is cut to the last byte: with size 1000, both "500-" and
      // "500-4000" give 500 to 999.
      range = ByteRange{from, to < 0 || to >= size ? size - 1 : to};
    }
    // Ranges outside the content are skipped, not refused; "-0" and any range of empty content
    // count as such.
    const bool satisfiable = from < 0 ? to > 0 && size > 0 : from < size;
    if (satisfiable) {
      ranges.push_back(range);
      // Overlapping ranges could ask for more than the content itself: "0-599,400-999" of 1000
      // bytes sums to 1200, so the whole is sent instead.
      if ((asked += range.last - range.first + 1) > size) return RangeAnswer::kWhole;
    }
    if (pos == value.size()) break;
    if (!Expect(value, pos, ',')) return RangeAnswer::kWhole;
  }
  return ranges.empty() ? RangeAnswer::kUnsatisfiable : RangeAnswer::kPart;
}

// With a limit of one, a list of several ranges answers kWhole. first and last are set only on
// kPart.
RangeAnswer ParseByteRange(const std::string& value, int64_t size, int64_t& first, int64_t& last) {
  std::vector<ByteRange> ranges;
  const RangeAnswer answer = ParseByteRanges(value, size, 1, ranges);
  if (answer == RangeAnswer::kPart) {
    first = ranges[0].first;
    last = ranges[0].last;
  }
  return answer;
}

// Padding may be missing, but no digit may follow it. On failure out keeps what was decoded so
// far.
bool DecodeBase64(const std::string& text, std::string& out) {
  out.clear();
  unsigned bits = 0;
  int count = 0;
  bool padding = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const int value = Base64Value(c);
    if (value < 0 || padding) return false;
    bits = (bits << 6) | unsigned(value);
    count += 6;
    // count is the number of bits not yet written out. "TWE=" brings it to 6, 12 (writes "M",
    // leaves 4) and 10 (writes "a", leaves 2); the last 2 bits are dropped. Older bits shift out
    // of the top of the unsigned value harmlessly.
    if (count >= 8) {
      count -= 8;
      out += char((bits >> count) & 0xff);
    }
  }
  return true;
}

}  // namespace tabulo::web
