// The SYLK reader. Fields of a record are introduced by ";" and a letter;
// in a K value ";;" is one ";" and a single ";" ends the value. ESC starts
// an encoded character: "ESC N" an accented letter from the accent table
// ("?" when it has none), ESC and a byte of high nibble 2 the byte made of
// that byte's and the next byte's low nibbles (so "ESC  :" is a line feed,
// which the value keeps as a return). A quoted value left open at its line's
// end goes on with the next line, the line break kept as a return.
#include "sylk_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "intl/xintl.h"

namespace tabulo::exchange {
namespace {

constexpr uint8_t kEscape = 27;
// A line longer than the longest value is cut: its rest cannot be stored.
constexpr size_t kLineLimit = kImportValueLimit + 1024;

// The fields of a record after its type, as (letter, text) pairs.
std::vector<std::pair<char, std::string>> RecordFields(const std::string& line) {
  std::vector<std::pair<char, std::string>> fields;
  size_t at = line.find(';');
  while (at != std::string::npos && at + 1 < line.size()) {
    const char letter = line[at + 1];
    if (letter == 'K') {  // the value runs to the line's end; FormatValue cuts it
      fields.push_back({letter, line.substr(at + 2)});
      break;
    }
    size_t end = at + 1;
    while ((end = line.find(';', end)) != std::string::npos && end + 1 < line.size() && line[end + 1] == ';')
      end += 2;
    fields.push_back({letter, line.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2)});
    at = end;
  }
  return fields;
}

std::string RecordType(const std::string& line) { return line.substr(0, line.find(';')); }

// Whether a cell's quoted K value is still open at the line's end: no quote
// after its opening one ends the line or comes before a ';'. Some programs
// write a line break inside a value as it is.
bool QuotedValueOpen(const std::string& line) {
  const size_t start = line.find(";K\"");
  if (start == std::string::npos) return false;
  for (size_t at = start + 3; at < line.size(); ++at)
    if (line[at] == '"' && (at + 1 == line.size() || line[at + 1] == ';')) return false;
  return true;
}

// Days from 1 January of year 1 (proleptic Gregorian) to a date.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t* year, int64_t* month, int64_t* day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  *day = dayOfYear - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = yearOfEra + era * 400 + (*month <= 2);
}

bool IsNumberText(const std::string& text) {
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '+' && c != ',' && c != '-' && c != '.' && c != 'E' && c != 'e') return false;
  }
  return digit;
}

}  // namespace

bool SylkReader::ReadRecordLine(std::string* line) {
  SourceCharacterInput& in = input();
  line->clear();
  in.ReadNextChar();
  if (in.atEnd()) return false;
  while (!in.atEnd() && in.current() != characters().recordEnd) {
    // A line feed inside the line is a line break of its value.
    if (line->size() < kLineLimit) *line += char(in.current() == '\n' ? '\r' : in.current());
    in.ReadNextChar();
  }
  return true;
}

void SylkReader::SkipToFirstRecord() {
  Rewind();
  currentFormat_ = -1;
  cellFormats_.clear();
  column_ = row_ = 1;
}

bool SylkReader::Count(ImportCounts* counts) {
  counts->fields = counts->records = -1;
  formats_.clear();
  column_ = row_ = 1;
  Rewind();
  std::string line;
  do {
    if (!ReadRecordLine(&line)) return false;
  } while (line.empty());
  if (line.rfind("ID", 0) != 0) return false;
  int32_t fields = 0, records = 0;
  while (ReadRecordLine(&line)) {
    const std::string type = RecordType(line);
    const auto recordFields = RecordFields(line);
    if (type == "P") {
      if (recordFields.empty() || recordFields[0].first != 'P') continue;
      const std::string& picture = recordFields[0].second;
      const char first = picture.empty() ? 0 : picture[0];
      formats_.push_back(first == 'd' || first == 'm' || first == 'y' ? kDateFormat
                         : first == 'h'                               ? kTimeFormat
                                                                      : kOtherFormat);
    } else if (type == "B") {
      int32_t x = 0, y = 0;
      for (const auto& field : recordFields) {
        if (field.first == 'X') x = std::atoi(field.second.c_str());
        if (field.first == 'Y') y = std::atoi(field.second.c_str());
      }
      if (x != 0 && y != 0) {
        fields = x, records = y;
        break;
      }
    } else if (type == "C") {
      for (const auto& field : recordFields) {
        if (field.first == 'X') column_ = std::atoi(field.second.c_str());
        if (field.first == 'Y') row_ = std::atoi(field.second.c_str());
      }
      fields = std::max(fields, column_);
      records = std::max(records, row_);
    }
  }
  counts->fields = fields;
  counts->records = records;
  return true;
}

bool SylkReader::ReadCellHeader(std::string* text) {
  currentFormat_ = -1;
  std::string line;
  while (ReadRecordLine(&line)) {
    const std::string type = RecordType(line);
    if (type != "F" && type != "C") continue;
    // The value goes on with the next line, after the return it held.
    std::string more;
    while (type == "C" && QuotedValueOpen(line) && line.size() < kLineLimit && ReadRecordLine(&more))
      line += char(characters().recordEnd) + more;
    int32_t format = -1;
    bool placed = false;
    for (const auto& field : RecordFields(line)) {
      if (field.first == 'P') format = std::atoi(field.second.c_str());
      else if (field.first == 'X') column_ = std::atoi(field.second.c_str()), placed = true;
      else if (field.first == 'Y') row_ = std::atoi(field.second.c_str()), placed = true;
      else if (field.first == 'K' && type == "C" && column_ >= 1 && row_ >= 1) {
        // A format given to this very cell earlier wins over the one given
        // to whichever cell follows.
        const auto given = cellFormats_.find({column_, row_});
        if (given != cellFormats_.end()) currentFormat_ = given->second;
        *text = field.second;
        return true;
      }
    }
    if (type == "F" && format >= 0) {
      currentFormat_ = format;
      // Some programs write every cell's format first, each at its place.
      if (placed) cellFormats_[{column_, row_}] = format;
    }
  }
  return false;
}

bool SylkReader::NextValue(HostTransferRecord* value) {
  std::string raw;
  if (!ReadCellHeader(&raw)) return false;
  StartValue(value);
  uint32_t unknown = 0;
  for (char c : FormatValue(Unescape(raw, &unknown))) Append(value, uint8_t(c));
  CharactersReplaced(unknown);
  value->recordNumber = row_;
  value->fieldNumber = column_;
  value->repetition = 1;
  return true;
}

std::string SylkReader::Unescape(const std::string& raw, uint32_t* unknown) const {
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    const uint8_t c = uint8_t(raw[i]);
    if (c != kEscape || i + 1 >= raw.size()) {
      text += char(c);
      continue;
    }
    const uint8_t next = uint8_t(raw[++i]);
    if (next == 'N' && i + 1 < raw.size()) {
      uint8_t accent = 0, letter = uint8_t(raw[++i]);
      if (letter >= 0x40 && letter <= 0x4F && i + 1 < raw.size()) accent = letter, letter = uint8_t(raw[++i]);
      char made = 0;
      const std::string& table = settings().accentTable;
      for (size_t entry = 0; entry + 2 < table.size() && made == 0; entry += 3)
        if (uint8_t(table[entry]) == accent && uint8_t(table[entry + 1]) == letter) made = table[entry + 2];
      if (made == 0) made = '?', ++*unknown;
      text += made;
    } else if ((next >> 4) == 2 && i + 1 < raw.size()) {
      const uint8_t made = uint8_t((next & 0x0F) << 4 | (uint8_t(raw[++i]) & 0x0F));
      text += made == '\n' || made == '\r' ? char(characters().recordEnd) : char(TranslateImportByte(made, kImportWindows));
    } else {
      text += char(next);
    }
  }
  return text;
}

std::string SylkReader::FormatValue(const std::string& raw) const {
  std::string dateArguments;
  const size_t date = raw.find("EDATE(");
  if (date != std::string::npos) {
    const size_t close = raw.find(')', date);
    if (close != std::string::npos) dateArguments = raw.substr(date + 6, close - date - 6);
  }
  const bool isText = !raw.empty() && uint8_t(raw[0]) == characters().quote;
  std::string text;
  for (size_t i = isText ? 1 : 0; i < raw.size(); ++i) {
    if (raw[i] == ';') {
      if (i + 1 < raw.size() && raw[i + 1] == ';') {
        text += ';';
        ++i;
        continue;
      }
      break;
    }
    text += raw[i];
  }
  if (isText) {
    if (!text.empty() && uint8_t(text.back()) == characters().quote) text.pop_back();
    return text;
  }
  const ImportTextFormats& formats = settings().formats;
  const FormatKind kind =
      currentFormat_ >= 0 && size_t(currentFormat_) < formats_.size() ? formats_[currentFormat_] : kOtherFormat;
  if (kind == kDateFormat && (IsNumberText(text) || !dateArguments.empty())) {
    int64_t year = 0, month = 0, day = 0;
    if (!dateArguments.empty()) {
      char* end = nullptr;
      year = std::strtol(dateArguments.c_str(), &end, 10);
      if (*end == ',') month = std::strtol(end + 1, &end, 10);
      if (*end == ',') day = std::strtol(end + 1, &end, 10);
    } else {
      const double serial = std::strtod(text.c_str(), nullptr);
      if (!(std::fabs(serial) < 3e6)) return text;
      CivilFromDays(DaysFromCivil(1899, 12, 30) + int64_t(std::floor(serial)), &year, &month, &day);
    }
    if (year < 200) year += 1900;
    const int64_t parts[3][3] = {{month, day, year}, {day, month, year}, {year, month, day}};
    const int64_t* order = parts[formats.dateOrder < 3 ? formats.dateOrder : 0];
    char made[80];
    std::snprintf(made, sizeof made, "%lld%c%lld%c%lld", (long long)order[0], formats.dateSeparator,
                  (long long)order[1], formats.dateSeparator, (long long)order[2]);
    return made;
  }
  if (!IsNumberText(text)) return text;
  if (kind == kTimeFormat) {
    const double serial = std::strtod(text.c_str(), nullptr);
    if (!(std::fabs(serial) < 3e6)) return text;
    const int64_t seconds = int64_t(std::floor((serial - std::floor(serial)) * 86400.0 + 0.5));
    char made[40];
    std::snprintf(made, sizeof made, "%lld%c%02lld%c%02lld", (long long)(seconds / 3600 % 24), formats.timeSeparator,
                  (long long)(seconds / 60 % 60), formats.timeSeparator, (long long)(seconds % 60));
    return made;
  }
  if (text.find_first_of("Ee") != std::string::npos) {
    const double number = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(number) || std::fabs(number) > 1e30) return text;
    char made[80];
    std::snprintf(made, sizeof made, "%.15g", number);
    text = made;
    if (text.find_first_of("Ee") != std::string::npos) {
      std::snprintf(made, sizeof made, "%.15f", number);
      text = made;
      while (!text.empty() && text.back() == '0') text.pop_back();
      if (!text.empty() && text.back() == '.') text.pop_back();
    }
  }
  for (char& c : text)
    if (c == '.') c = formats.decimalSeparator;
  return text;
}

}  // namespace tabulo::exchange
