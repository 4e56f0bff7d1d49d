// Widths, header, descriptors and rows of the DBF export.
#include "dbf_export_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "export_formats.h"
#include "export_number.h"
#include "export_order.h"
#include "value_text.h"
#include "intl/xintl.h"

namespace tabulo::exchange {
namespace {

// Turns field values, already text, into the fixed-width bytes of a dBASE III table.
// StartMeasuring sizes the width and decimal lists, Measure widens them value by value, and
// FinishMeasuring caps them and sets kept_, on which the header depends. Every row then goes out
// column by column as BeginField, WriteValue and EndField, with written_ carrying the byte count
// from the value to its padding. RewriteCount replaces the record count in the header once the
// rows written are known.
constexpr int16_t kWidestNumber = 19;
constexpr int16_t kMostDecimals = 15;
// Has to stay below 256, since a descriptor stores the width in one byte.
constexpr int16_t kWidestColumn = 254;
// A name starts at byte 0 of its descriptor and the type stands at byte 11, so ten characters
// leave a zero byte to end the name.
constexpr size_t kNameLength = 10;
constexpr size_t kLanguageDriverAt = 29;

// The language driver byte readers take a table's code page from.
uint8_t LanguageDriver(uint8_t characterSet) {
  switch (characterSet) {
    case kExportDos437: return 0x01;
    case kExportDos850: return 0x02;
    case kExportWindows: return 0x57;
    default: return 0;
  }
}

// Lowest byte first; bits above the given byte count are dropped. 4001 (0x0FA1) in two bytes
// becomes A1 0F.
void PutLittle(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

// A date text as YYYYMMDD when the document's formats read it; empty when
// they do not (a D column holds nothing else).
std::string DbfDate(const std::string& text, const TFileFormatRec* formats) {
  TFileFormatRec plain{};
  plain.recordLength = sizeof plain - 1;
  plain.dateSeparator = '/';
  if (formats == nullptr) formats = &plain;
  uint8_t pascal[256];
  // A Pascal string has one length byte, so text beyond 255 bytes is left off.
  const size_t length = std::min<size_t>(text.size(), 255);
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, text.data(), length);
  DateRec date{};
  Intl_DateStrToDRec(pascal, &date, formats, 1, 0);
  if (date.status != kDateValid && date.status != kDateValidCurrentYear) return std::string();
  if (date.year < 0 || date.year > 9999) return std::string();
  char out[16];
  // The remainders bound the digits of each part, so the result is eight bytes, the width
  // StartMeasuring gives a date column: 7 March 1998 becomes 19980307.
  std::snprintf(out, sizeof out, "%04d%02d%02d", int(date.year) % 10000, int(date.month) % 100, int(date.day) % 100);
  return out;
}

std::string NameOf(const std::string& fieldName) {
  uint8_t pascal[256];
  const size_t length = std::min<size_t>(fieldName.size(), 255);
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, fieldName.data(), length);
  XUpperString(pascal, 1);
  std::string name(reinterpret_cast<char*>(pascal + 1), length);
  // The X goes in before the cut, so it counts towards the ten characters: "2ND PRICE" becomes
  // "X2ND PRICE" and then "X2ND_PRICE". An empty name becomes "X".
  if (name.empty() || name[0] < 'A' || name[0] > 'Z') name.insert(0, 1, 'X');
  if (name.size() > kNameLength) name.resize(kNameLength);
  for (char& c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
  return name;
}

}  // namespace

std::vector<std::string> DbfExportFormat::ColumnNames(const std::vector<std::string>& names) {
  std::vector<std::string> columns;
  for (const std::string& fieldName : names) {
    const std::string base = NameOf(fieldName);
    std::string name = base;
    for (int number = 1; number <= 1000 && std::find(columns.begin(), columns.end(), name) != columns.end();
         ++number) {
      const std::string digits = std::to_string(number);
      // The number replaces the end of the base name, not of the last attempt, so the result stays
      // within ten characters: a second "CUSTOMERNA" becomes "CUSTOMERN1", and two digits would
      // give "CUSTOMER10".
      name = base.substr(0, std::min(base.size(), kNameLength - digits.size())) + digits;
    }
    columns.push_back(name);
  }
  return columns;
}

// All three arguments are held by reference and must outlive this object. The field list may still
// be filled after construction, as its size is first read in StartMeasuring.
DbfExportFormat::DbfExportFormat(ExportBuffer& buffer, const std::vector<ExportFieldFacts>& fields,
                                 ExportLosses& losses)
    : buffer_(buffer), fields_(fields), losses_(losses) {}

void DbfExportFormat::StartMeasuring() {
  // A column whose values are all empty still takes one byte.
  widths_.assign(fields_.size(), 1);
  decimals_.assign(fields_.size(), 0);
  for (size_t field = 0; field < fields_.size(); ++field) {
    if (fields_[field].dataType == kExportDateType) widths_[field] = 8;
    else if (fields_[field].dataType == kExportTimeType && fields_[field].summary) widths_[field] = 16;
  }
}

void DbfExportFormat::Measure(int field, const std::string& value) {
  const ExportFieldFacts& facts = fields_[size_t(field)];
  if (facts.dataType == kExportDateType || value.empty()) return;
  int16_t& width = widths_[size_t(field)];
  if (facts.dataType != kExportNumberType) {
    // The cap keeps a long text within int16_t; FinishMeasuring lowers the width further.
    width = int16_t(std::max<size_t>(size_t(width), std::min<size_t>(value.size(), 0x7fff)));
    return;
  }
  // A number is measured as it is written; one that is no number or too
  // long for the column is written blank.
  std::string number;
  if (!ExportNumber(value, facts.formats, &number) || number.size() > size_t(kWidestNumber)) return;
  width = int16_t(std::max<size_t>(size_t(width), number.size()));
  const size_t point = number.find('.');
  if (point == std::string::npos) return;
  // Counted against the column's width so far, which already covers this number, so the result is
  // never less than the number's own decimals, up to the limit of 15. With a width of 6, "1.5"
  // gives 6 - 2 = 4.
  const int16_t after = int16_t(std::min<int>(std::max<int>(width - int(point + 1), 0), kMostDecimals));
  decimals_[size_t(field)] = std::max(decimals_[size_t(field)], after);
}

size_t DbfExportFormat::FinishMeasuring() {
  // The byte that marks the record as live.
  size_t length = 1;
  kept_ = fields_.size();
  for (size_t field = 0; field < fields_.size(); ++field) {
    widths_[field] = std::min(widths_[field], kWidestColumn);
    // While kept_ equals the field count, no column has overflowed. The first one that does fixes
    // kept_, and narrower columns after it are not tried: with columns of 254, fifteen take 3811
    // bytes and the sixteenth would make 4065.
    if (kept_ == fields_.size() && length + size_t(widths_[field]) > kLongestRecord) kept_ = field;
    if (kept_ == fields_.size()) length += size_t(widths_[field]);
  }
  return kept_;
}

void DbfExportFormat::WriteHeader(uint32_t recordCount, ExportDate today) {
  uint32_t recordLength = 1;
  for (size_t field = 0; field < kept_; ++field) recordLength += uint32_t(widths_[field]);
  uint8_t header[32] = {3};
  // The year fits its byte as an offset: 1998 is stored as 98 and 2004 as 4.
  header[1] = uint8_t(today.year < 2000 ? today.year - 1900 : today.year - 2000);
  header[2] = today.month;
  header[3] = today.day;
  PutLittle(header + 4, recordCount, 4);
  // Where the first record starts: 32 bytes of header, 32 for each column and the closing byte 13.
  // Fifteen columns give 513.
  PutLittle(header + 8, uint32_t(32 * kept_ + 33), 2);
  PutLittle(header + 10, recordLength, 2);
  // Must agree with the character set ExportRecords forces for this format, or readers decode the
  // text wrongly.
  header[kLanguageDriverAt] = LanguageDriver(kExportDos850);
  buffer_.Write(header, sizeof header);
  std::vector<std::string> names;
  for (size_t field = 0; field < kept_; ++field) names.push_back(fields_[field].qualifiedName);
  const std::vector<std::string> columns = ColumnNames(names);
  for (size_t field = 0; field < kept_; ++field) {
    uint8_t descriptor[32] = {};
    std::memcpy(descriptor, columns[field].data(), columns[field].size());
    const uint8_t type = fields_[field].dataType;
    descriptor[11] = type == kExportNumberType ? 'N' : type == kExportDateType ? 'D' : 'C';
    descriptor[16] = uint8_t(widths_[field]);
    descriptor[17] = uint8_t(decimals_[field]);
    buffer_.Write(descriptor, sizeof descriptor);
  }
  buffer_.WriteByte(13);
}

void DbfExportFormat::WriteValue(int field, const std::string& value) {
  const ExportFieldFacts& facts = fields_[size_t(field)];
  const size_t width = size_t(widths_[size_t(field)]);
  const int16_t decimals = decimals_[size_t(field)];
  std::string text = value;
  const auto tabs = std::count(text.begin(), text.end(), '\t');
  if (tabs > 0) {
    // One byte replaces one byte, so the measured width still holds.
    std::replace(text.begin(), text.end(), '\t', ' ');
    losses_.CharactersReplaced(uint32_t(tabs));
  }
  // Readers refuse a whole table for one D or N column holding anything
  // but a date or a number: such a value is written blank.
  if (facts.dataType == kExportDateType) {
    text = DbfDate(text, facts.formats);
    if (text.empty()) losses_.WrittenBlank();
  } else if (facts.dataType == kExportNumberType) {
    std::string number;
    // A number longer than kWidestNumber did not widen the column in Measure, so it can fail here.
    if (!ExportNumber(text, facts.formats, &number) || number.size() > width) {
      losses_.WrittenBlank();
      text.clear();
    } else {
      text = number;
      if (decimals > 0) {
        size_t point = text.find('.');
        if (point == std::string::npos) {
          point = text.size();
          text += '.';
        }
        while (text.size() - point - 1 < size_t(decimals)) text += '0';
        // Comes before the alignment below, which would shift the text and make the position of
        // the point stale.
        if (text.size() > point + 1 + size_t(kMostDecimals)) text.resize(point + 1 + size_t(kMostDecimals));
        // Lines up the points: with width 6 and 2 decimals, "3.5" becomes "3.50" and then two
        // spaces and "3.50".
        if (text.size() < width) text.insert(0, width - text.size(), ' ');
      }
      // Zeros added for the column's decimals may be cut; the number's own
      // digits count as a value cut.
      const size_t digitsEnd = text.find_first_not_of(' ') + number.size();
      if (std::min(text.size(), width) < digitsEnd) losses_.Cut(field);
    }
  } else if (text.size() > width) {
    losses_.Cut(field);
  }
  if (text.size() > width) text.resize(width);
  buffer_.WriteText(text);
  written_ = text.size();
}

void DbfExportFormat::EndField(int field) {
  const size_t width = size_t(widths_[size_t(field)]);
  // An empty value leaves its column blank, which readers take as no value.
  const char fill = written_ > 0 && decimals_[size_t(field)] > 0 ? '0' : ' ';
  // Readers find columns and records by offset, so a short column would shift everything after it.
  if (written_ < width) buffer_.WriteText(std::string(width - written_, fill));
}

void DbfExportFormat::RewriteCount(uint32_t rows) {
  // The count stands at byte 4, where WriteHeader put it. Nothing moves the position back
  // afterwards, so this follows the last row.
  buffer_.Seek(4);
  uint8_t count[4];
  PutLittle(count, rows, 4);
  buffer_.Write(count, sizeof count);
}

}  // namespace tabulo::exchange
