// Reading worksheet records and turning cells into text. Numbers are
// formatted on their decimal digits (never through binary rounding): the
// exponent applied by moving the point, then the decimals of the format
// rounded half up.
#include "wks_source_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tabulo::exchange {
namespace {

// Walks a little-endian run of records and hands each cell over as text. Count checks the opening
// record, walks the headers, keeps the first column and row of the range and leaves the reader on
// the first cell. NextValue then formats the current cell through CellText, numbers it relative to
// that range start and moves on, so Count has to succeed first. MoveToNextCell and CellText share
// cellRemaining_, the bytes of the current record not yet read, which must stay exact or the next
// header is read from the wrong place.
enum : uint16_t {
  kBeginRecord = 0,
  kEndRecord = 1,
  kRangeRecord = 6,
  kWindowRecord = 7,
  kBlankCell = 12,
  kIntegerCell = 13,
  kNumberCell = 14,
  kLabelCell = 15,
  kFormulaCell = 16,
};
constexpr uint16_t kOldestVersion = 0x0404, kNewestVersion = 0x0406;
constexpr uint8_t kGeneralFormat = 0x71;
constexpr uint8_t kDefaultFormatMark = 127;
// With this default, a cell of format 127 stays 127 and is written with all its digits, ungrouped.
constexpr uint8_t kUnsetDefault = 109;
// The engine's day count (1 January of year 1 is day 1) of worksheet day 0.
constexpr int32_t kWorksheetDayOffset = 693594;
// A formula of three integer constants and a date or time function.
constexpr size_t kDateFormulaLength = 11;
constexpr uint8_t kIntegerConstant = 5, kDateFunction = 0x36, kTimeFunction = 0x40, kFormulaEnd = 3;

// The sign is kept apart so that rounding and grouping work on bare digits.
struct DecimalText {
  bool negative = false;
  std::string integer;   // at least one digit
  std::string fraction;
};

// "-12.5e3" and the like; false for anything else ("NA", "ERR").
bool ParseDecimal(const std::string& text, DecimalText* number, int* exponent) {
  // Leading spaces are skipped; a trailing space is not, and makes the parse fail.
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return false;
  std::string digits;
  // The point is kept as the count of digits before it; npos means none was seen, and a second
  // point ends the digits.
  size_t point = std::string::npos;
  *exponent = 0;
  number->negative = text[at] == '-';
  if (text[at] == '-' || text[at] == '+') ++at;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') digits += c;
    else if (c == '.' && point == std::string::npos) point = digits.size();
    else break;
  }
  if (digits.empty()) return false;
  if (at < text.size()) {
    if (text[at] != 'e' && text[at] != 'E') return false;
    const std::string rest = text.substr(at + 1);
    // Four characters hold a sign and three digits, enough for any exponent of a double, and keep
    // the sum far from overflow.
    if (rest.empty() || rest.size() > 4) return false;
    size_t i = rest[0] == '-' || rest[0] == '+' ? 1 : 0;
    if (i == rest.size()) return false;
    for (; i < rest.size(); ++i) {
      if (rest[i] < '0' || rest[i] > '9') return false;
      *exponent = *exponent * 10 + (rest[i] - '0');
    }
    if (rest[0] == '-') *exponent = -*exponent;
  }
  if (point == std::string::npos) point = digits.size();
  // The exponent moves the point.
  const long position = long(point) + *exponent;
  // The integer part is limited to 253 digits, so a large exponent cannot ask for a huge run of
  // zeros.
  if (position >= 254) return false;
  // For 1.5e-3 the digits are 15 and the position is 1 - 3 = -2, so the fraction becomes 0015
  // after an integer of 0.
  if (position <= 0) {
    number->integer = "0";
    number->fraction = std::string(size_t(-position), '0') + digits;
  } else {
    // For 12.5e3 the digits 125 are padded to position 5, giving 12500 and an empty fraction.
    if (size_t(position) > digits.size()) digits.append(size_t(position) - digits.size(), '0');
    number->integer = digits.substr(0, size_t(position));
    number->fraction = digits.substr(size_t(position));
  }
  // Leading zeros go, but one digit always remains: 007 becomes 7 and 000 becomes 0.
  const size_t firstDigit = number->integer.find_first_not_of('0');
  number->integer = firstDigit == std::string::npos ? "0" : number->integer.substr(firstDigit);
  return true;
}

// Leaves exactly `decimals` digits in the fraction, padding a shorter one with zeros.
void RoundHalfUp(DecimalText* number, size_t decimals) {
  if (number->fraction.size() <= decimals) {
    number->fraction.append(decimals - number->fraction.size(), '0');
    return;
  }
  // Only the first dropped digit decides, so 0.45 to no decimals gives 0, not 1.
  const bool up = number->fraction[decimals] >= '5';
  number->fraction.resize(decimals);
  if (!up) return;
  // Both parts are joined so that a carry can cross the point: 9.96 to one decimal is cut to 99,
  // which turns to 00 and gains a leading 1, and 100 splits into 10 and 0.
  std::string all = number->integer + number->fraction;
  size_t i = all.size();
  while (i > 0 && all[i - 1] == '9') all[--i] = '0';
  if (i == 0) all.insert(all.begin(), '1');
  else ++all[i - 1];
  number->integer = all.substr(0, all.size() - decimals);
  number->fraction = all.substr(all.size() - decimals);
}

std::string WithThousands(const std::string& integer) {
  std::string grouped;
  for (size_t i = 0; i < integer.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: 1234567 gets one before the 2
    // and one before the 5.
    if (i > 0 && (integer.size() - i) % 3 == 0) grouped += ',';
    grouped += integer[i];
  }
  return grouped;
}

// Pads to two digits but never cuts a longer number.
std::string TwoDigits(long number) {
  char text[24];
  std::snprintf(text, sizeof text, "%02ld", number);
  return text;
}

// The three parts of a date in the order the formats give.
std::string DateText(long year, long month, long day, const ImportTextFormats& formats) {
  const std::string y = std::to_string(year), m = TwoDigits(month), d = TwoDigits(day);
  const std::string s(1, formats.dateSeparator);
  // Orders other than 1 to 5 fall back to month, day, year.
  switch (formats.dateOrder) {
    case 1: return d + s + m + s + y;
    case 2: return y + s + m + s + d;
    case 3: return m + s + y + s + d;
    case 4: return d + s + y + s + m;
    case 5: return y + s + d + s + m;
    default: return m + s + d + s + y;
  }
}

std::string TimeText(long hour, long minute, long second, const ImportTextFormats& formats) {
  const std::string s(1, formats.timeSeparator);
  return std::to_string(hour) + s + TwoDigits(minute) + s + TwoDigits(second);
}

// The civil date of a count of days from 1 January of year 1.
void CivilDate(long days, long* year, long* month, long* day) {
  // Days from 1 March of year 0 in 400-year eras.
  long z = days + 306;
  // Each era of 400 years has 146097 days. For 1 January 2000 days is 730119 and z is 730425,
  // which gives era 4 and day 146037 of it.
  const long era = z / 146097;
  const long dayOfEra = z - era * 146097;
  // The divisions take out the leap days before dividing by 365; in the example (146037 - 100 + 3
  // - 0) / 365 gives year 399 of the era.
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Years start in March here, so the leap day falls last and month lengths follow one formula.
  // Day 306 gives shifted month 10, which is January, and the year below goes up by one to 2000.
  const long shiftedMonth = (5 * dayOfYear + 2) / 153;
  *day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  *month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

bool IsDateFormat(uint8_t format) { return (format >= 114 && format <= 116) || format == 121 || format == 122; }
bool IsTimeFormat(uint8_t format) { return format == 119 || format == 120 || format == 123 || format == 124; }

// Replaces both separators in one pass, since they may be each other's characters: with a point
// for thousands and a comma for decimals, 1,234.5 becomes 1.234,5.
std::string Localised(const std::string& text, const ImportTextFormats& formats) {
  std::string out = text;
  for (char& c : out) {
    if (c == ',') c = formats.thousandsSeparator;
    else if (c == '.') c = formats.decimalSeparator;
  }
  return out;
}

// The cast through 16 bits brings back the sign: the bytes FF FF give -1, which Count takes as an
// empty range.
int16_t SignedWord(const uint8_t* bytes) { return int16_t(uint16_t(bytes[0] | bytes[1] << 8)); }

}  // namespace

std::string FormatWorksheetNumber(const std::string& text, uint8_t format, uint8_t defaultFormat,
                                  const ImportTextFormats& formats) {
  // The top bit plays no part in the choice of format.
  format &= 0x7F;
  if (format == kDefaultFormatMark && defaultFormat != kUnsetDefault) format = defaultFormat & 0x7F;
  DecimalText number;
  int exponent = 0;
  if (!ParseDecimal(text, &number, &exponent)) {
    // Text that is no number, or a point too far out to write.
    return text.find_first_of("0123456789") == std::string::npos ? text : "?";
  }
  const std::string sign = number.negative ? "-" : "";
  if (format < 0x50) {
    // Below 0x50 the high bits choose the kind of number and the low four bits the decimals, 0 to
    // 15.
    const int kind = format & 0x70;
    int decimals = format & 0x0F;
    // Kinds 0x10 and 0x30 count their decimals from the written exponent, so small values keep
    // their digits: 1.2345e-10 with two decimals is rounded to 12 places and shows 0.000000000123.
    // A large positive exponent stops at zero decimals.
    if (kind & 0x10) decimals = decimals - exponent < 0 ? 0 : decimals - exponent;
    if (kind == 0x30) decimals += 2;  // percent: two more places, the value itself kept
    RoundHalfUp(&number, size_t(decimals));
    std::string integer = number.integer;
    if (kind == 0x20 || kind == 0x40) integer = WithThousands(integer);
    std::string shown = sign + integer + (decimals > 0 ? "." + number.fraction : "");
    // The currency goes in front of the sign, as in $-5.00.
    if (kind == 0x20) shown = formats.currency + shown;
    return Localised(shown, formats);
  }
  if (IsDateFormat(format) || IsTimeFormat(format)) {
    const double value = std::strtod(text.c_str(), nullptr);
    if (IsDateFormat(format)) {
      const double whole = std::floor(value);
      // The bounds are tested before the conversion to long and keep the day count small enough
      // for CivilDate.
      if (whole < 0 || whole > 3e6) return "?";
      long year = 0, month = 0, day = 0;
      // CivilDate counts from 0 while the offset counts from 1, hence the 1 taken off: day 36526
      // gives 730119, 1 January 2000.
      CivilDate(long(whole) + kWorksheetDayOffset - 1, &year, &month, &day);
      if (year < 200) year += 1900;
      return DateText(year, month, day, formats);
    }
    // Half a second is added so that the floors below round to the nearest second. For 0.75 the
    // hour is 18, the minute 0, and the half second left over is floored away.
    double part = (value - std::floor(value) + 0.5 / 86400.0) * 24.0;
    const long hour = long(std::floor(part));
    part = (part - double(hour)) * 60.0;
    const long minute = long(std::floor(part));
    part = (part - double(minute)) * 60.0;
    return TimeText(hour, minute, long(std::floor(part)), formats);
  }
  std::string shown = sign + number.integer + (number.fraction.empty() ? "" : "." + number.fraction);
  // The test for a point protects whole numbers: 12.500 becomes 12.5 and 3.000 becomes 3, but 100
  // keeps its zeros.
  if (format == kGeneralFormat && shown.find('.') != std::string::npos) {
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
  }
  return Localised(shown, formats);
}

// Read may deliver fewer bytes than asked, so it is repeated until the count is met; false means
// the file ended first.
bool WksSourceReader::ReadBytes(uint8_t* into, size_t count) {
  size_t got = 0;
  while (got < count) {
    const size_t read = source().Read(into + got, count - got);
    if (read == 0) return false;
    got += read;
  }
  return true;
}

bool WksSourceReader::ReadWord(uint16_t* word) {
  uint8_t bytes[2];
  if (!ReadBytes(bytes, 2)) return false;
  *word = uint16_t(bytes[0] | bytes[1] << 8);
  return true;
}

// Skips by reading, so a record that runs past the end of the file is noticed.
bool WksSourceReader::Skip(size_t count) {
  uint8_t scratch[512];
  while (count > 0) {
    const size_t step = count < sizeof scratch ? count : sizeof scratch;
    if (!ReadBytes(scratch, step)) return false;
    count -= step;
  }
  return true;
}

bool WksSourceReader::Count(ImportCounts* counts) {
  // Both counts stay at -1 when a check of the records fails.
  counts->fields = counts->records = -1;
  source().Rewind();
  uint16_t type = 0, length = 0, version = 0;
  if (!ReadWord(&type) || !ReadWord(&length) || type != kBeginRecord || length != 2 || !ReadWord(&version) ||
      version < kOldestVersion || version > kNewestVersion)
    return false;
  // Every record up to the end record must lie within the file.
  bool haveRange = false;
  int16_t lastColumn = 0, lastRow = 0;
  for (;;) {
    uint8_t header[4];
    // The first byte is read alone to tell a file that ends between records from one cut off
    // within a header.
    const size_t read = source().Read(header, 1);
    if (read == 0) break;  // the file ends at a record boundary
    if (!ReadBytes(header + 1, 3)) return false;
    type = uint16_t(header[0] | header[1] << 8);
    length = uint16_t(header[2] | header[3] << 8);
    if (type == kEndRecord) break;
    // Only the first range record counts; a later one is skipped like any other record.
    if (type == kRangeRecord && !haveRange) {
      uint8_t range[8];
      if (length != 8 || !ReadBytes(range, 8)) return false;
      firstColumn_ = SignedWord(range);
      firstRow_ = SignedWord(range + 2);
      lastColumn = SignedWord(range + 4);
      lastRow = SignedWord(range + 6);
      haveRange = true;
      continue;
    }
    if (!Skip(length)) return false;
  }
  if (!haveRange) return false;
  // Both ends are included, so columns 2 to 5 make 4 fields; the sum is done in 32 bits, where
  // 16-bit ends cannot overflow.
  counts->fields = firstColumn_ == -1 ? 0 : int32_t(lastColumn) - firstColumn_ + 1;
  counts->records = firstColumn_ == -1 ? 0 : int32_t(lastRow) - firstRow_ + 1;
  // A range whose end lies before its start is refused.
  if (counts->fields < 0 || counts->records < 0) return false;
  SkipToFirstRecord();
  return true;
}

void WksSourceReader::SkipToFirstRecord() {
  source().Rewind();
  // Must be cleared before the move, which returns at once while ended_ is set.
  ended_ = false;
  cellRemaining_ = 0;
  MoveToNextCell();
}

bool WksSourceReader::MoveToNextCell() {
  if (ended_) return false;
  // What CellText left of the current cell is passed over first, so that the next read starts at a
  // header.
  if (cellRemaining_ > 0 && !Skip(cellRemaining_)) return ended_ = true, false;
  cellRemaining_ = 0;
  for (;;) {
    uint16_t type = 0, length = 0;
    if (!ReadWord(&type) || !ReadWord(&length) || type == kEndRecord) return ended_ = true, false;
    // The default format applies to the cells that come after this record.
    if (type == kWindowRecord && length >= 5) {
      uint8_t window[5];
      if (!ReadBytes(window, 5) || !Skip(length - 5u)) return ended_ = true, false;
      defaultFormat_ = window[4] & 0x7F;
      continue;
    }
    // A cell record too short for its format, column and row is skipped like an unknown one.
    if (type >= kBlankCell && type <= kFormulaCell && length >= 5) {
      uint8_t cell[5];
      if (!ReadBytes(cell, 5)) return ended_ = true, false;
      cellType_ = type;
      cellFormat_ = cell[0] & 0x7F;
      cellColumn_ = SignedWord(cell + 1);
      cellRow_ = SignedWord(cell + 3);
      cellRemaining_ = uint16_t(length - 5);
      return true;
    }
    if (!Skip(length)) return ended_ = true, false;
  }
}

std::string WksSourceReader::CellText() {
  const ImportTextFormats& formats = settings().formats;
  uint8_t data[512];
  // At most 512 bytes are taken; the rest stays counted in cellRemaining_ for MoveToNextCell.
  const size_t length = cellRemaining_ < sizeof data ? cellRemaining_ : sizeof data;
  if (!ReadBytes(data, length)) {
    cellRemaining_ = 0;
    return std::string();
  }
  cellRemaining_ = uint16_t(cellRemaining_ - length);
  char number[40];
  switch (cellType_) {
    case kIntegerCell:
      if (length < 2) return std::string();
      return FormatWorksheetNumber(std::to_string(SignedWord(data)), cellFormat_, defaultFormat_, formats);
    case kNumberCell:
    case kFormulaCell: {
      if (length < 8) return std::string();
      uint16_t words[4];
      // The words let the two special values be told by their bits, before any floating-point
      // work.
      for (int i = 0; i < 4; ++i) words[i] = uint16_t(data[2 * i] | data[2 * i + 1] << 8);
      if (cellType_ == kFormulaCell && length >= 10) {
        // A formula cell holds its 8-byte value, a 2-byte code length, then the code.
        const size_t formulaLength = size_t(data[8] | data[9] << 8);
        const uint8_t* code = data + 10;
        if (formulaLength == kDateFormulaLength && length >= 10 + kDateFormulaLength) {
          // Each constant is a marker byte and a word, so the markers lie at 0, 3 and 6, the
          // function at 9 and the end at 10.
          const bool constants = code[0] == kIntegerConstant && code[3] == kIntegerConstant &&
                                 code[6] == kIntegerConstant && code[10] == kFormulaEnd;
          const long a = SignedWord(code + 1), b = SignedWord(code + 4), c = SignedWord(code + 7);
          // Years below 500 count from 1900, so 99 shows as 1999.
          if (constants && code[9] == kDateFunction) return DateText(a < 500 ? a + 1900 : a, b, c, formats);
          if (constants && code[9] == kTimeFunction) return TimeText(a, b, c, formats);
          return "?";
        }
      }
      if (words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0xFFF0) return "NA";
      if (words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0x7FF0) return "ERR";
      double value = 0;
      std::memcpy(&value, data, 8);  // little-endian IEEE, as the build's doubles
      if (!std::isfinite(value)) return "ERR";
      // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written 0.3. The longest result
      // is well under 40 characters.
      std::snprintf(number, sizeof number, "%.15g", value);
      return FormatWorksheetNumber(number, cellFormat_, defaultFormat_, formats);
    }
    case kLabelCell: {
      size_t end = 0;
      while (end < length && end < 255 && data[end] != 0) ++end;
      // One leading quote or caret is taken as an alignment mark and dropped; a second one stays
      // in the text.
      size_t start = end > 0 && (data[0] == '\'' || data[0] == '"' || data[0] == '^') ? 1 : 0;
      std::string text;
      for (size_t i = start; i < end; ++i) text += char(TranslateImportByte(data[i], settings().characterSet));
      return text;
    }
    default:
      return std::string();
  }
}

// The reader already stands on the cell to return. Its text, column and row must be taken before
// MoveToNextCell overwrites them, and that move also decides whether the next call finds a value.
bool WksSourceReader::NextValue(HostTransferRecord* value) {
  if (ended_) return false;
  StartValue(value);
  for (char c : CellText()) Append(value, uint8_t(c));
  value->fieldNumber = int32_t(cellColumn_) - firstColumn_ + 1;
  value->recordNumber = int32_t(cellRow_) - firstRow_ + 1;
  value->repetition = 1;
  MoveToNextCell();
  return true;
}

}  // namespace tabulo::exchange
