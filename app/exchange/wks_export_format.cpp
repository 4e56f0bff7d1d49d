// Header block, cells and end record of the worksheet export.
#include "wks_export_format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "export_formats.h"
#include "export_number.h"
#include "value_text.h"

namespace tabulo::exchange {
namespace {

constexpr uint8_t kContainerType = 5;
constexpr size_t kLongestLabel = 240;
constexpr uint8_t kUnformatted = 0xff;
constexpr uint8_t kDateFormat = 0xf2;
constexpr uint8_t kTimeFormat = 0xf7;
constexpr uint8_t kLayoutTimeFormat = 0xf8;
// The byte of a number format the worksheet has no equal for.
constexpr uint8_t kGeneralFormat = 0x71;

// Number format flags of a layout style.
constexpr uint16_t kAsEntered = 0x0001, kThousands = 0x0002, kSymbol = 0x0004, kFixed = 0x0008,
                   kPercent = 0x0010, kBoolean = 0x0020, kSignFirst = 0x0040, kSignAfter = 0x0080,
                   kSymbolLeads = 0x0800, kZeroEmpty = 0x2000;
// Time format flags.
constexpr uint16_t kTimeSeconds = 0x04, kTimeAsEntered = 0x08;
constexpr size_t kNumberFormatAt = 18, kDecimalsAt = 18 + 18, kTimeFormatAt = 104;

uint16_t Word(const std::string& bytes, size_t at) {
  return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

std::string Bytes16(std::initializer_list<int> values) {
  std::string out;
  for (int value : values) {
    out += char(uint8_t(value));
    out += char(uint8_t(unsigned(value) >> 8));
  }
  return out;
}

std::string Double(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::string out;
  for (int i = 0; i < 8; ++i) out += char(uint8_t(bits >> (8 * i)));
  return out;
}

std::string Zeros(size_t count) { return std::string(count, '\0'); }

std::string EmptyRanges(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += std::string("\xff\xff\xff\xff\0\0\0\0", 8);
  return out;
}

std::string Pascal(const std::string& text, uint8_t* pascal) {
  const size_t length = std::min<size_t>(text.size(), 255);
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, text.data(), length);
  return text;
}

const TFileFormatRec* FormatsOr(const TFileFormatRec* formats, TFileFormatRec* plain) {
  if (formats != nullptr) return formats;
  *plain = TFileFormatRec{};
  plain->recordLength = sizeof *plain - 1;
  plain->dateSeparator = '/';
  plain->timeSeparator = ':';
  return plain;
}

}  // namespace

int32_t WksExportFormat::DaySerial(int year, int month, int day) {
  static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int years = year - 1900;
  int32_t serial = years * 365 + years / 4 + 1 + kDaysBefore[month - 1] + day;
  if (years % 4 == 0 && month <= 2) --serial;
  return serial;
}

void WksExportFormat::Record(uint16_t opcode, const std::string& data) {
  buffer_.WriteText(Bytes16({opcode, int(data.size())}) + data);
}

void WksExportFormat::WriteRowRanges(uint32_t rows) {
  const int n = int(fields_.size());
  Record(0x0006, Bytes16({0, 0, n - 1, int(rows) - 1}));
  std::string widths;
  for (int field = 1; field <= n; ++field) widths += Bytes16({field, 0, int(rows)});
  Record(0x0096, widths);
}

void WksExportFormat::WriteHeader(uint32_t recordCount) {
  Record(0x0000, "\x06\x04");
  WriteRowRanges(recordCount);
  Record(0x002F, "\x01");
  Record(0x0002, "\xff");
  Record(0x0003, Zeros(1));
  Record(0x0004, Zeros(1));
  Record(0x0005, "\xff");
  Record(0x0007, Zeros(4) + Bytes16({0x71, 9, 8, 0x14}) + Zeros(12) + Bytes16({4, 4, 0x48, 0}));
  Record(0x0064, Zeros(32));
  Record(0x0018, Zeros(1) + EmptyRanges(3));
  Record(0x0019, EmptyRanges(3) + Zeros(1));
  Record(0x001A, EmptyRanges(1));
  Record(0x0030, Zeros(1));
  Record(0x001C, EmptyRanges(1));
  Record(0x001B, EmptyRanges(1));
  Record(0x001D, EmptyRanges(1) + Zeros(1));
  Record(0x0023, EmptyRanges(1) + Zeros(1));
  Record(0x0067, EmptyRanges(3) + Zeros(1));
  Record(0x0069, EmptyRanges(5));
  Record(0x0020, EmptyRanges(2));
  Record(0x0066, EmptyRanges(2));
  Record(0x0024, Zeros(1));
  Record(0x0025, Zeros(242));
  Record(0x0026, Zeros(242));
  Record(0x0027, Zeros(40));
  Record(0x0028, Bytes16({4, 0x4c, 0x42, 2, 2}));
  Record(0x0029, "\x27");
  Record(0x0042, EmptyRanges(2));
  Record(0x002D, EmptyRanges(13) + std::string("\x04\0\0", 3) + std::string(6, '\x03') + Zeros(320) +
                     "\x71\x71\x01" + Zeros(1));
}

uint8_t WksExportFormat::NumberFormatByte(uint16_t flags, int16_t decimals) {
  const int d = (flags & kFixed) != 0 ? std::clamp<int>(decimals, 0, 15) : 0;
  if ((flags & kZeroEmpty) != 0 && (flags & kBoolean) == 0) return kGeneralFormat;
  if ((flags & kSymbol) != 0) {
    if ((flags & kPercent) != 0) return uint8_t(0xb0 + d);
    if ((flags & kSymbolLeads) != 0) return uint8_t(0xa0 + d);
    return uint8_t(0x80 + d);
  }
  if ((flags & kFixed) != 0) return uint8_t(0x80 + d);
  if ((flags & kThousands) == 0) return kGeneralFormat;
  if ((flags & (kSignFirst | kSignAfter)) == 0) return uint8_t(0xc0 + d);
  return kGeneralFormat;
}

// A number by the layout's number format: a boolean formula, an integer or
// a number cell; false when the number stays a label.
bool WksExportFormat::WriteNumber(int field, uint32_t row, const std::string& value, const ExportFieldFacts& facts) {
  if (facts.layoutStyle.size() < kDecimalsAt + 2) return false;
  const uint16_t flags = Word(facts.layoutStyle, kNumberFormatAt);
  std::string number;
  if ((flags & kAsEntered) != 0 || !ExportNumber(value, facts.formats, &number)) return false;
  const uint8_t format = NumberFormatByte(flags, int16_t(Word(facts.layoutStyle, kDecimalsAt)));
  const double parsed = std::strtod(number.c_str(), nullptr);
  if ((flags & kBoolean) != 0) {
    const bool truth = parsed != 0;
    Record(0x0010, char(kUnformatted) + Bytes16({field, int(row)}) + Double(truth ? 1.0 : 0.0) + Bytes16({2}) +
                       (truth ? "\x34\x03" : "\x33\x03"));
    return true;
  }
  if ((flags & kZeroEmpty) != 0 && parsed == 0) {
    Label(field, row, std::string());
    return true;
  }
  if (number.find('.') == std::string::npos && parsed >= -32768 && parsed <= 32767) {
    Record(0x000D, char(format) + Bytes16({field, int(row), int(parsed)}));
  } else {
    Record(0x000E, char(format) + Bytes16({field, int(row)}) + Double(parsed));
  }
  return true;
}

void WksExportFormat::Label(int field, uint32_t row, std::string text) {
  if (text.size() > kLongestLabel) {
    text.resize(kLongestLabel);
    losses_.Cut(field);
  }
  // Line breaks become spaces; other control characters end a label for
  // worksheet readers and are dropped. Both count as characters replaced.
  std::string kept;
  uint32_t replaced = 0;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      kept += ' ';
      ++replaced;
    } else if (uint8_t(c) < 32) {
      ++replaced;
    } else {
      kept += c;
    }
  }
  if (replaced > 0) losses_.CharactersReplaced(replaced);
  text = kept;
  Record(0x000F, char(kUnformatted) + Bytes16({field, int(row)}) + "'" + text + Zeros(1));
}

bool WksExportFormat::WriteValue(int field, const std::string& value, uint32_t row) {
  if (row > kMostRows) return false;
  const ExportFieldFacts& facts = fields_[size_t(field)];
  const uint32_t cellRow = row - 1;
  uint8_t pascal[256];
  TFileFormatRec plain;
  const TFileFormatRec* formats = FormatsOr(facts.formats, &plain);
  if (facts.dataType == kContainerType) return true;
  if (facts.dataType == kExportDateType) {
    Pascal(value, pascal);
    DateRec date{};
    Intl_DateStrToDRec(pascal, &date, formats, 1, 0);
    if ((date.status == kDateValid || date.status == kDateValidCurrentYear) && date.year >= 1900 &&
        date.year <= 2099) {
      const std::string formula = "\x05" + Bytes16({date.year - 1900}) + "\x05" + Bytes16({date.month}) + "\x05" +
                                  Bytes16({date.day}) + "\x36\x03";
      Record(0x0010, char(kDateFormat) + Bytes16({field, int(cellRow)}) +
                         Double(DaySerial(date.year, date.month, date.day)) + Bytes16({int(formula.size())}) + formula);
      return true;
    }
  } else if (facts.dataType == kExportTimeType) {
    Pascal(value, pascal);
    TimeRec time{};
    Intl_TimeStrToTRec(pascal, &time, formats, 0);
    if (time.status <= kTimeClock24) {
      // A worksheet counts time in days; a negative duration is the time
      // function of its parts, negated.
      const int seconds = Intl_TRecToSeconds(&time);
      const std::string formula = "\x05" + Bytes16({std::abs(time.hours)}) + "\x05" +
                                  Bytes16({std::abs(time.minutes)}) + "\x05" + Bytes16({std::abs(time.seconds)}) +
                                  (seconds < 0 ? "\x40\x08\x03" : "\x40\x03");
      // Times shown as typed or with seconds keep the worksheet's long time form.
      uint8_t timeFormat = kTimeFormat;
      if (facts.layoutStyle.size() >= kTimeFormatAt + 2 &&
          (Word(facts.layoutStyle, kTimeFormatAt) & (kTimeAsEntered | kTimeSeconds)) == 0)
        timeFormat = kLayoutTimeFormat;
      Record(0x0010, char(timeFormat) + Bytes16({field, int(cellRow)}) + Double(seconds / 86400.0) +
                         Bytes16({int(formula.size())}) + formula);
      return true;
    }
  }
  if (facts.dataType == kExportNumberType) {
    if (WriteNumber(field, cellRow, value, facts)) return true;
    std::string number;
    if (ExportNumber(value, facts.formats, &number)) {
      Label(field, cellRow, number);
      return true;
    }
  }
  Label(field, cellRow, value);
  return true;
}

void WksExportFormat::WriteTrailer() { Record(0x0001, ""); }

void WksExportFormat::RewriteRows(uint32_t rows) {
  buffer_.Seek(6);  // the 0x0006 record, after the 0x0000 one
  WriteRowRanges(rows);
}

}  // namespace tabulo::exchange
