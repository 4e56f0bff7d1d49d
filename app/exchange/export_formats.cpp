// The pieces each text format writes. Every format ends a row with 13, 10;
// inside values a line break (a return, a line feed, or both) becomes the
// line break character (11) in tab, comma, merge and DIF text, SYLK's
// escape for a line feed (ESC, space, colon) and a space in BASIC text, so
// that no value ends its row early.
#include "export_formats.h"

#include <algorithm>
#include <cstdio>

#include "export_number.h"
#include "file_format.h"

namespace tabulo::exchange {
namespace {

// Turns the driver's calls for header, rows, fields and values into the bytes of one output
// format, chosen by a branch on `format_` in each method. The text formats write straight to the
// shared buffer, while DBF, HTML, worksheet and new-database output is passed on to its own
// object. `BeginRow` has to come before a row's values, because it advances the row number that
// SYLK cells and the worksheet use. A DIF cell is gathered between `BeginField` and `EndField` and
// written only at the end. Whatever a text format replaces, cuts or drops is counted in `losses_`,
// which the DBF, HTML and worksheet objects share.
constexpr uint8_t kReturn = 13;
constexpr uint8_t kLineFeed = 10;
const std::string kSylkLineBreak = "\x1b :";

std::string EightDigits(uint32_t count) {
  // 42 becomes "00000042". The width is a minimum: a count above 99,999,999 takes more digits, and
  // a header rewrite then keeps its length only if both counts have equally many.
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
  std::string number;
  return ExportNumber(text, formats, &number) ? number : text;
}

// `fields` and `buffer` are kept by reference, so both must outlive the writer. `losses_` is
// declared before the format objects that are handed a reference to it, and that order has to
// stay. The edition code is mapped to tabs here, so no later branch needs to test for it.
ExportFormatWriter::ExportFormatWriter(FileTypeCode format, const ExchangeCharacters& characters, bool formatFlag,
                                       ExportBuffer& buffer, const std::vector<ExportFieldFacts>& fields)
    : format_(format == kEditionType ? kTabsType : format),
      characters_(characters),
      formatFlag_(formatFlag),
      buffer_(buffer),
      fields_(fields),
      dbf_(buffer, fields, losses_),
      html_(buffer, fields, losses_),
      wks_(buffer, fields, losses_),
      newDatabase_(fields) {
  losses_.SetFieldCount(fields.size());
}

void ExportFormatWriter::WriteHeader(const ExportHeaderFacts& facts) {
  // Kept because a DIF header rewrite writes the document name again, and it must have the same
  // length as the first time.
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
      // Names on this line are not quoted, so a separator inside one would split it in two: "Last
      // Name" is written as "Last_Name".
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
      // A field without a name gets no label, but the numbering still follows the field's
      // position, so later labels stay with their own columns.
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

// Serves both the first header and its rewrite. Up to the row count the output depends only on the
// stored header and the field list, so a second call with another count of up to eight digits
// covers exactly the same bytes, and the labels after it stay untouched.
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
  // The other formats need no separator byte: a SYLK cell, for example, names its column, and each
  // DIF cell takes lines of its own.
  if (format_ == kTabsType) buffer_.WriteByte(characters_.tab);
  else if (format_ == kComsType || format_ == kBasicType) buffer_.WriteByte(characters_.comma);
  else if (format_ == kMergeType) buffer_.WriteByte(characters_.mergeSeparator);
}

void ExportFormatWriter::BeginField(int field) {
  // The quote opened here is closed in `EndField`, so all repetitions of a field share one pair
  // and a field without values still leaves an empty quoted string. BASIC text instead quotes each
  // value in `WriteValue`.
  if (format_ == kComsType || format_ == kMergeType) buffer_.WriteByte(characters_.quote);
  else if (format_ == kDifType) {
    difCell_.clear();
    difFirstValue_.clear();
    difValues_ = 0;
    difSeparators_ = 0;
  }
  else if (format_ == kDbfType) dbf_.BeginField();
  else if (format_ == kHtmlType) html_.BeginField(field);
}

void ExportFormatWriter::RepetitionSeparator(int field) {
  // The table formats write only first repetitions.
  if (format_ == kDbfType || format_ == kWksType || format_ == kSylkType) return;
  if (format_ == kHtmlType) return html_.RepetitionSeparator();
  if (format_ == kDifType) {
    // The separator joins the cell's text and is also counted, because a cell with several
    // repetitions cannot be written as one number, even if only one of them holds a value.
    difCell_ += char(characters_.repetitionSeparator);
    ++difSeparators_;
    return;
  }
  buffer_.WriteByte(characters_.repetitionSeparator);
}

std::string ExportFormatWriter::CountedReplaced(const std::string& text, char from, char to) {
  const auto count = std::count(text.begin(), text.end(), from);
  if (count > 0) losses_.CharactersReplaced(uint32_t(count));
  return Replaced(text, from, to);
}

// A return directly followed by a line feed gives one mark and counts once, whichever way
// `returnsCount` is set. A lone return counts only when it is set, a lone line feed in both cases.
// A line feed followed by a return is two breaks and gives two marks.
std::string ExportFormatWriter::LineBreaksMarked(const std::string& text, const std::string& mark, bool returnsCount) {
  std::string out;
  out.reserve(text.size());
  uint32_t replaced = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = uint8_t(text[i]);
    if (c == kReturn) {
      if (returnsCount) ++replaced;
      if (i + 1 < text.size() && uint8_t(text[i + 1]) == kLineFeed) {
        ++i;
        if (!returnsCount) ++replaced;
      }
      out += mark;
    } else if (c == kLineFeed) {
      ++replaced;
      out += mark;
    } else {
      out += char(c);
    }
  }
  if (replaced > 0) losses_.CharactersReplaced(replaced);
  return out;
}

bool ExportFormatWriter::WriteValue(int field, const std::string& value, int repetition) {
  const ExportFieldFacts& facts = fields_[size_t(field)];
  const bool number = facts.dataType == kExportNumberType;
  const std::string lineBreak(1, char(characters_.lineBreak));
  const char quote = char(characters_.quote);
  // The formats of one cell per field hold the first repetition only.
  if (repetition != 1 && (format_ == kSylkType || format_ == kDbfType || format_ == kWksType)) {
    losses_.RepetitionDropped();
    return true;
  }
  switch (format_) {
    case kTabsType:
      // A tab inside the value would read as the start of the next field, so it becomes a space
      // and is counted as a loss.
      buffer_.WriteText(CountedReplaced(LineBreaksMarked(value, lineBreak, false), '\t', ' '));
      break;
    case kComsType: {
      // With the format flag set the number keeps the text it arrived with; otherwise it is
      // reduced to plain digits, and text that holds no number passes unchanged.
      std::string text = number && !formatFlag_ ? NormaliseNumber(value, facts.formats) : value;
      buffer_.WriteText(QuotesDoubled(LineBreaksMarked(text, lineBreak, false), quote));
      break;
    }
    case kMergeType:
      buffer_.WriteText(QuotesDoubled(LineBreaksMarked(value, lineBreak, false), quote));
      break;
    case kBasicType: {
      std::string numberText;
      // Only a number field whose text reads as a number goes out without quotes; any other value
      // is written as a quoted string.
      if (number && ExportNumber(value, facts.formats, &numberText)) {
        buffer_.WriteText(numberText);
      } else {
        std::string text = value;
        // The cut comes before the replacements, which never lengthen the text, so at most 255
        // characters stand between the quotes. A value of 300 characters loses its last 45.
        if (text.size() > 255) {
          text.resize(255);
          losses_.Cut(field);
        }
        // Double quotes inside the value become single ones, so that they do not end the string.
        // Returns are counted here because a space does not read back as a line break.
        buffer_.WriteText(quote + LineBreaksMarked(CountedReplaced(text, '"', '\''), " ", true) + quote);
      }
      break;
    }
    case kSylkType:
      WriteSylkCell(field, value);
      break;
    case kDbfType:
      dbf_.WriteValue(field, value);
      break;
    case kHtmlType:
      html_.WriteValue(value);
      break;
    case kWksType:
      // The only format here that can refuse a value; its false is passed on to stop the walk.
      return wks_.WriteValue(field, value, row_);
    case kOwnFormatType:
      newDatabase_.WriteValue(field, value, repetition);
      break;
    case kDifType:
      // The cell is written whole at the field's end, when it is known
      // whether it holds one number.
      if (difValues_++ == 0) difFirstValue_ = value;
      // A DIF value is one line: its returns become the line break character
      // readers do not read as one.
      difCell_ += CountedReplaced(LineBreaksMarked(value, lineBreak, true), quote, '\'');
      break;
    default:
      break;
  }
  return true;
}

void ExportFormatWriter::WriteSylkCell(int field, const std::string& value) {
  const ExportFieldFacts& facts = fields_[size_t(field)];
  std::string cell;
  if (facts.dataType != kExportNumberType || !ExportNumber(value, facts.formats, &cell)) {
    // Each character is written whole or not at all: a ";" doubled, a line
    // break as the escape; the quoted text holds at most 253 characters.
    constexpr size_t kQuotedLimit = 253;
    // The value is cut to 255 characters before the breaks are marked. Each mark takes three
    // characters, so the marked text can be longer than that again, and the loop below applies the
    // final limit.
    const std::string marked = LineBreaksMarked(value.size() > 255 ? value.substr(0, 255) : value, kSylkLineBreak, false);
    bool cut = value.size() > 255;
    std::string text;
    for (size_t i = 0; i < marked.size(); ++i) {
      // The three characters of an escape are taken as one piece, so the limit cannot split them.
      // The same sequence already present in the value is treated alike.
      const bool escape = uint8_t(marked[i]) == 27 && marked.compare(i, kSylkLineBreak.size(), kSylkLineBreak) == 0;
      const std::string piece = escape ? kSylkLineBreak : marked[i] == ';' ? std::string(";;") : std::string(1, marked[i]);
      // With 252 characters gathered, a ";" needs two more, which would make 254, so the text ends
      // at 252 rather than with half a pair.
      if (text.size() + piece.size() > kQuotedLimit) {
        cut = true;
        break;
      }
      text += piece;
      // Skips the rest of the escape; the loop's own step moves past its last character.
      if (escape) i += kSylkLineBreak.size() - 1;
    }
    if (cut) losses_.Cut(field);
    cell = char(characters_.quote) + text + char(characters_.quote);
  }
  // Only the first cell written in a row names the row, whichever field it belongs to. In row 3,
  // fields 1 and 2 start with "C;Y3;X1;K" and "C;X2;K", the second relying on the row set by the
  // first.
  std::string record = sylkStartsRow_ ? "C;Y" + std::to_string(row_) + ";X" : "C;X";
  sylkStartsRow_ = false;
  buffer_.WriteTextLine(record + std::to_string(field + 1) + ";K" + cell);
}

// A DIF cell: one number as a numeric value; anything else (a text, a
// number field's value that is no number, every repetition joined by the
// separator) as one string value, so that readers read every row.
void ExportFormatWriter::WriteDifCell(int field) {
  const ExportFieldFacts& facts = fields_[size_t(field)];
  std::string number;
  // All four conditions must hold. A number field with the single value 12.5 gives "0,12.5" and
  // "V"; two repetitions, or text that is no number, fall through to the string form.
  if (facts.dataType == kExportNumberType && difValues_ == 1 && difSeparators_ == 0 &&
      ExportNumber(difFirstValue_, facts.formats, &number)) {
    buffer_.WriteTextLine("0," + number);
    buffer_.WriteTextLine("V");
    return;
  }
  // An empty cell is an empty quoted string: an empty value line, or "0,"
  // without a number, ends spreadsheet readers' reading (or reads as 0).
  buffer_.WriteTextLine("1,0");
  buffer_.WriteTextLine(char(characters_.quote) + difCell_ + char(characters_.quote));
}

void ExportFormatWriter::EndField(int field) {
  if (format_ == kDbfType) {
    dbf_.EndField(field);
  } else if (format_ == kHtmlType) {
    html_.EndField(field);
  } else if (format_ == kComsType || format_ == kMergeType) {
    buffer_.WriteByte(characters_.quote);
  } else if (format_ == kDifType) {
    WriteDifCell(field);
  }
}

void ExportFormatWriter::EndRow() {
  // SYLK, DIF, DBF and worksheet rows write nothing at their end. A DIF row, for instance, is
  // closed by the "-1,0" that opens the next row or the trailer.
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
    // The same marker that opens a row, followed by "EOD" instead of "BOT", ends the DIF data.
    buffer_.WriteTextLine("-1,0");
    buffer_.WriteTextLine("EOD");
  }
}

// Must come after the last row and the trailer: for SYLK and DIF it leaves the buffer's position
// inside the header, so anything written next would overwrite what follows. The other text formats
// announce no row count and return untouched.
void ExportFormatWriter::RewriteHeader(uint32_t rows) {
  if (format_ == kDbfType) return dbf_.RewriteCount(rows);
  if (format_ == kWksType) return wks_.RewriteRows(rows);
  if (format_ != kSylkType && format_ != kDifType) return;
  buffer_.Seek(0);
  if (format_ == kSylkType) {
    buffer_.WriteTextLine("ID;PTabulo Pro");
    // Written without a line end, because the ";X" and field count after the eight digits are
    // still in place. With 120 records found and 118 rows written, only "00000120" changes, to
    // "00000118".
    buffer_.WriteText("B;Y" + EightDigits(rows));
  } else {
    WriteDifHeaderItems(rows);
  }
}

}  // namespace tabulo::exchange
