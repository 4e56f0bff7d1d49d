// The pieces each text format writes. Every format ends a row with 13, 10;
// inside values a return becomes the line break character (11) in tab,
// comma and merge text, a space in SYLK and BASIC text.
#include "export_formats.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file_format.h"
#include "value_text.h"

namespace tabulo::exchange {
namespace {

constexpr uint8_t kReturn = 13;

std::string EightDigits(uint32_t count) {
  char text[16];
  std::snprintf(text, sizeof text, "%08u", unsigned(count));
  return text;
}

std::string Replaced(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

std::string QuotesDoubled(const std::string& text, char quote) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    out += c;
    if (c == quote) out += c;
  }
  return out;
}

// The field document's decimal separator as ".".
std::string WithDecimalPoint(const std::string& text, const TFileFormatRec* formats) {
  if (formats == nullptr || formats->decimalSeparator == '.' || formats->decimalSeparator == 0) return text;
  return Replaced(text, char(formats->decimalSeparator), '.');
}

// SYLK's number rule: read by strtod from the text's start; when that takes
// at least one character, the number printed with as many decimals as the
// text has characters after its first ".". Texts that read as infinity or
// "not a number" stay texts: no spreadsheet reads such a cell back.
bool SylkNumber(const std::string& text, std::string* number) {
  const char* start = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  if (end == start || !std::isfinite(value)) return false;
  const size_t point = text.find('.');
  const int decimals = point == std::string::npos ? 0 : int(text.size() - point - 1);
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  number->assign(size_t(length) + 1, '\0');
  std::snprintf(&(*number)[0], number->size(), "%.*f", decimals, value);
  number->resize(size_t(length));
  return true;
}

}  // namespace

std::string FileTypeText(FileTypeCode code) {
  return std::string{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

bool IsWrittenFormat(FileTypeCode code) {
  return code == kTabsType || code == kComsType || code == kMergeType || code == kBasicType || code == kSylkType ||
         code == kDifType || code == kDbfType || code == kHtmlType || code == kWksType;
}

bool HasShortValues(FileTypeCode code) {
  return code == kDbfType || code == kDifType || code == kWksType || code == kSylkType;
}

std::string NormaliseNumber(const std::string& text, const TFileFormatRec* formats) {
  // Without a document's formats the number reads with "." and ",".
  TFileFormatRec plain{};
  plain.recordLength = sizeof plain - 1;
  plain.thousandsSeparator = ',';
  plain.decimalSeparator = '.';
  if (formats == nullptr) formats = &plain;
  uint8_t pascal[256];
  const size_t length = text.size() > 255 ? 255 : text.size();
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, text.data(), length);
  NumRec number{};
  Intl_NumStrToNRec(pascal, &number, formats);
  uint8_t printed[256] = {};
  Intl_NRecToNumStr(&number, printed, formats);
  return WithDecimalPoint(std::string(reinterpret_cast<char*>(printed + 1), printed[0]), formats);
}

ExportFormatWriter::ExportFormatWriter(FileTypeCode format, const ExchangeCharacters& characters, bool formatFlag,
                                       ExportBuffer& buffer, const std::vector<ExportFieldFacts>& fields)
    : format_(format == kEditionType ? kTabsType : format),
      characters_(characters),
      formatFlag_(formatFlag),
      buffer_(buffer),
      fields_(fields),
      dbf_(buffer, fields),
      html_(buffer, fields),
      wks_(buffer, fields),
      newDatabase_(fields) {}

void ExportFormatWriter::WriteHeader(const ExportHeaderFacts& facts) {
  header_ = facts;
  if (format_ == kOwnFormatType) {
    newDatabase_.WriteHeader();
  } else if (format_ == kDbfType) {
    dbf_.WriteHeader(facts.recordCount, facts.today);
  } else if (format_ == kHtmlType) {
    html_.WriteHeader();
  } else if (format_ == kWksType) {
    wks_.WriteHeader(facts.recordCount);
  } else if (format_ == kMergeType) {
    for (size_t field = 0; field < fields_.size(); ++field) {
      if (field > 0) buffer_.WriteByte(characters_.mergeSeparator);
      std::string name = fields_[field].qualifiedName;
      for (char& c : name)
        if (c == ' ' || uint8_t(c) == characters_.mergeSeparator) c = '_';
      buffer_.WriteText(name);
    }
    buffer_.WriteLine();
  } else if (format_ == kSylkType) {
    buffer_.WriteTextLine("ID;PTabulo Pro");
    buffer_.WriteTextLine("B;Y" + EightDigits(facts.recordCount) + ";X" + std::to_string(fields_.size()));
  } else if (format_ == kDifType) {
    WriteDifHeaderItems(facts.recordCount);
    for (size_t field = 0; field < fields_.size(); ++field) {
      if (fields_[field].ownName.empty()) continue;
      buffer_.WriteTextLine("LABEL");
      buffer_.WriteTextLine(std::to_string(field + 1) + ",0");
      buffer_.WriteTextLine(char(characters_.quote) + fields_[field].ownName + char(characters_.quote));
    }
    buffer_.WriteTextLine("DATA");
    buffer_.WriteTextLine("0,0");
    buffer_.WriteTextLine(std::string(2, char(characters_.quote)));
  }
}

void ExportFormatWriter::WriteDifHeaderItems(uint32_t rows) {
  const std::string quotes(2, char(characters_.quote));
  buffer_.WriteTextLine("TABLE");
  buffer_.WriteTextLine("0,1");
  buffer_.WriteTextLine(char(characters_.quote) + header_.documentName + char(characters_.quote));
  buffer_.WriteTextLine("VECTORS");
  buffer_.WriteTextLine("0," + std::to_string(fields_.size()));
  buffer_.WriteTextLine(quotes);
  buffer_.WriteTextLine("TUPLES");
  buffer_.WriteTextLine("0," + EightDigits(rows));
  buffer_.WriteTextLine(quotes);
}

void ExportFormatWriter::BeginRow() {
  ++row_;
  sylkStartsRow_ = true;
  if (format_ == kOwnFormatType) {
    newDatabase_.BeginRow(row_);
  } else if (format_ == kDbfType) {
    dbf_.BeginRow();
  } else if (format_ == kHtmlType) {
    buffer_.WriteTextLine("<TR>");
  } else if (format_ == kDifType) {
    buffer_.WriteTextLine("-1,0");
    buffer_.WriteTextLine("BOT");
  }
}

void ExportFormatWriter::FieldSeparator() {
  if (format_ == kTabsType) buffer_.WriteByte(characters_.tab);
  else if (format_ == kComsType || format_ == kBasicType) buffer_.WriteByte(characters_.comma);
  else if (format_ == kMergeType) buffer_.WriteByte(characters_.mergeSeparator);
}

void ExportFormatWriter::BeginField(int field) {
  if (format_ == kComsType || format_ == kMergeType) buffer_.WriteByte(characters_.quote);
  else if (format_ == kDifType) difCellOpen_ = false;
  else if (format_ == kDbfType) dbf_.BeginField();
  else if (format_ == kHtmlType) html_.BeginField(field);
}

// A DIF cell's type line, before its first value (or separator).
void ExportFormatWriter::OpenDifCell(int field) {
  if (difCellOpen_) return;
  difCellOpen_ = true;
  buffer_.WriteText(fields_[size_t(field)].dataType == kExportNumberType ? "0," : "1,0\r\n");
}

void ExportFormatWriter::RepetitionSeparator(int field) {
  // The table formats write only first repetitions.
  if (format_ == kDbfType || format_ == kWksType) return;
  if (format_ == kHtmlType) return html_.RepetitionSeparator();
  if (format_ == kDifType) OpenDifCell(field);
  if (format_ != kSylkType) buffer_.WriteByte(characters_.repetitionSeparator);
}

bool ExportFormatWriter::WriteValue(int field, const std::string& value, int repetition) {
  const ExportFieldFacts& facts = fields_[size_t(field)];
  const bool number = facts.dataType == kExportNumberType;
  const char lineBreak = char(characters_.lineBreak);
  const char quote = char(characters_.quote);
  switch (format_) {
    case kTabsType:
      buffer_.WriteText(Replaced(Replaced(value, char(kReturn), lineBreak), '\t', ' '));
      break;
    case kComsType: {
      std::string text = number && !formatFlag_ ? NormaliseNumber(value, facts.formats) : value;
      buffer_.WriteText(QuotesDoubled(Replaced(text, char(kReturn), lineBreak), quote));
      break;
    }
    case kMergeType:
      buffer_.WriteText(QuotesDoubled(Replaced(value, char(kReturn), lineBreak), quote));
      break;
    case kBasicType:
      if (number) {
        buffer_.WriteText(NormaliseNumber(value, facts.formats));
      } else {
        std::string text = value.size() > 255 ? value.substr(0, 255) : value;
        buffer_.WriteText(quote + Replaced(Replaced(text, '"', '\''), char(kReturn), ' ') + quote);
      }
      break;
    case kSylkType:
      if (repetition == 1) WriteSylkCell(field, value);
      break;
    case kDbfType:
      if (repetition == 1) dbf_.WriteValue(field, value);
      break;
    case kHtmlType:
      html_.WriteValue(value);
      break;
    case kWksType:
      return repetition != 1 || wks_.WriteValue(field, value, row_);
    case kOwnFormatType:
      newDatabase_.WriteValue(field, value, repetition);
      break;
    case kDifType: {
      OpenDifCell(field);
      std::string text = Replaced(Replaced(value, char(kReturn), lineBreak), quote, '\'');
      if (number) buffer_.WriteText(WithDecimalPoint(text, facts.formats));
      else buffer_.WriteText(quote + text + quote);
      break;
    }
    default:
      break;
  }
  return true;
}

void ExportFormatWriter::WriteSylkCell(int field, const std::string& value) {
  const ExportFieldFacts& facts = fields_[size_t(field)];
  std::string text = value.size() > 255 ? value.substr(0, 255) : value;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == char(kReturn)) {
      text[i] = ' ';
    } else if (text[i] == ';') {
      if (text.size() >= 255) {
        text.resize(254);
        if (i >= text.size()) break;
      }
      text.insert(i, 1, ';');
      ++i;
    }
  }
  std::string cell;
  std::string number;
  if (facts.dataType == kExportNumberType && SylkNumber(WithDecimalPoint(text, facts.formats), &number)) {
    cell = number;
  } else {
    if (text.size() > 253) text.resize(253);
    cell = char(characters_.quote) + text + char(characters_.quote);
  }
  std::string record = sylkStartsRow_ ? "C;Y" + std::to_string(row_) + ";X" : "C;X";
  sylkStartsRow_ = false;
  buffer_.WriteTextLine(record + std::to_string(field + 1) + ";K" + cell);
}

void ExportFormatWriter::EndField(int field) {
  if (format_ == kDbfType) {
    dbf_.EndField(field);
  } else if (format_ == kHtmlType) {
    html_.EndField(field);
  } else if (format_ == kComsType || format_ == kMergeType) {
    buffer_.WriteByte(characters_.quote);
  } else if (format_ == kDifType) {
    // An empty cell is an empty quoted string: an empty value line, or "0,"
    // without a number, ends spreadsheet readers' reading (or reads as 0).
    const bool number = fields_[size_t(field)].dataType == kExportNumberType;
    if (!difCellOpen_) {
      buffer_.WriteText("1,0\r\n" + std::string(2, char(characters_.quote)));
      difCellOpen_ = true;
    } else if (number) {
      buffer_.WriteLine();
      buffer_.WriteText("V");
    }
    buffer_.WriteLine();
  }
}

void ExportFormatWriter::EndRow() {
  if (format_ == kTabsType || format_ == kComsType || format_ == kMergeType || format_ == kBasicType)
    buffer_.WriteLine();
  else if (format_ == kHtmlType)
    buffer_.WriteTextLine("</TR>");
  else if (format_ == kOwnFormatType)
    newDatabase_.EndRow();
}

void ExportFormatWriter::WriteTrailer() {
  if (format_ == kWksType) {
    wks_.WriteTrailer();
  } else if (format_ == kHtmlType) {
    html_.WriteTrailer();
  } else if (format_ == kSylkType) {
    buffer_.WriteTextLine("E");
  } else if (format_ == kDifType) {
    buffer_.WriteTextLine("-1,0");
    buffer_.WriteTextLine("EOD");
  }
}

void ExportFormatWriter::RewriteHeader(uint32_t rows) {
  if (format_ == kDbfType) return dbf_.RewriteCount(rows);
  if (format_ == kWksType) return wks_.RewriteRows(rows);
  if (format_ != kSylkType && format_ != kDifType) return;
  buffer_.Seek(0);
  if (format_ == kSylkType) {
    buffer_.WriteTextLine("ID;PTabulo Pro");
    buffer_.WriteText("B;Y" + EightDigits(rows));
  } else {
    WriteDifHeaderItems(rows);
  }
}

}  // namespace tabulo::exchange
