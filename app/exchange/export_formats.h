// The output of the text export formats: tab-separated ("TABS", also the
// stored code "EDTN"), comma-separated ("COMS"), merge ("MRGE"), BASIC data
// ("BASC"), SYLK ("SYLK") and DIF ("DIF "), and through their own classes the DBF and HTML
// tables and the worksheet. The driver calls the pieces of
// one row in order (header; per row begin row, per field a separator, begin
// field, repetition separators and values, end field; end row; trailer;
// header rewrite) and each format writes its own bytes for them through the
// buffered writer. Values arrive fetched and in the output character set.
//
// SYLK and DIF announce the number of rows in their header before the rows
// are known; it is written with 8 digits so that it can be rewritten in
// place with the number of rows actually written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dbf_export_format.h"
#include "exchange_characters.h"
#include "export_losses.h"
#include "html_export_format.h"
#include "new_database_export.h"
#include "wks_export_format.h"
#include "export_output.h"

struct TFileFormatRec;

namespace tabulo::exchange {

using FileTypeCode = uint32_t;  // four characters in reading order
constexpr FileTypeCode MakeFileTypeCode(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
         uint32_t(uint8_t(text[3]));
}
constexpr FileTypeCode kTabsType = MakeFileTypeCode("TABS");
constexpr FileTypeCode kComsType = MakeFileTypeCode("COMS");
constexpr FileTypeCode kMergeType = MakeFileTypeCode("MRGE");
constexpr FileTypeCode kBasicType = MakeFileTypeCode("BASC");
constexpr FileTypeCode kSylkType = MakeFileTypeCode("SYLK");
constexpr FileTypeCode kDifType = MakeFileTypeCode("DIF ");
constexpr FileTypeCode kWksType = MakeFileTypeCode("WKS ");
constexpr FileTypeCode kDbfType = MakeFileTypeCode("DBF ");
constexpr FileTypeCode kHtmlType = MakeFileTypeCode("HTML");
constexpr FileTypeCode kOwnFormatType = MakeFileTypeCode("QVPR");
constexpr FileTypeCode kEditionType = MakeFileTypeCode("EDTN");

std::string FileTypeText(FileTypeCode code);
// The formats this build writes to a file of their own (the new-database
// export writes through a new document instead).
bool IsWrittenFormat(FileTypeCode code);
// Formats whose values travel in the 256-byte buffer only (cut to 255 bytes).
bool HasShortValues(FileTypeCode code);

// Field data types that change how a value is written.
constexpr uint8_t kExportNumberType = 2;
constexpr uint8_t kExportDateType = 3;
constexpr uint8_t kExportTimeType = 4;

// What a format needs to know of an exported field.
struct ExportFieldFacts {
  uint8_t dataType = 1;
  bool summary = false;  // a summary field's value
  int16_t repetitions = 1;
  // The field's name as users see it ("relationship::name" for a related
  // field) for the merge names line, and its own name for DIF labels; empty
  // when the name cannot be given. Both in the output character set.
  std::string qualifiedName;
  std::string ownName;
  // The formats of the field's document, for numbers.
  const TFileFormatRec* formats = nullptr;
  // With output formatted by the current layout: the style record (166
  // bytes, memory order) of the field's object on that layout, which carries
  // its number, date and time formats; empty when the field has none there.
  std::string layoutStyle;
  uint8_t storageKind = 1;
  // A summary exported by a break field (group-by): that field's name as
  // users see it; empty otherwise.
  std::string breakFieldName;
};

// Everything the headers need.
struct ExportHeaderFacts {
  uint32_t recordCount = 0;  // the found set's
  std::string documentName;  // DIF's table name, in the output character set
  ExportDate today;          // DBF's date of the export
};

// A number field's text as the number it holds ("-", digits, "."), read as
// calculations read it; the text itself when it holds no number.
std::string NormaliseNumber(const std::string& text, const TFileFormatRec* formats);

class ExportFormatWriter {
 public:
  ExportFormatWriter(FileTypeCode format, const ExchangeCharacters& characters, bool formatFlag,
                     ExportBuffer& buffer, const std::vector<ExportFieldFacts>& fields);

  // Whether the format measures every row before its header (DBF): the
  // driver then hands every row's first repetitions to `Measure` first.
  bool MeasuresFirst() const { return format_ == kDbfType; }
  // The new file of an export into a new database and the text that joins a
  // summary's name to its break field's.
  void SetNewDatabase(NewDatabaseTarget* target, const std::string& summaryByText) {
    newDatabase_.SetTarget(target, summaryByText);
  }
  void StartMeasuring() { dbf_.StartMeasuring(); }
  void Measure(int field, const std::string& value) { dbf_.Measure(field, value); }
  // How many leading fields the format can hold.
  size_t FinishMeasuring() { return dbf_.FinishMeasuring(); }

  void WriteHeader(const ExportHeaderFacts& facts);
  void BeginRow();
  void FieldSeparator();
  void BeginField(int field);
  void RepetitionSeparator(int field);
  // One non-empty value (or an empty one the driver hands on) of a field's
  // repetition (from 1). False stops the walk before the row (a worksheet
  // past its last row).
  bool WriteValue(int field, const std::string& value, int repetition);
  void EndField(int field);
  void EndRow();
  void WriteTrailer();
  // Rewrites the header's row count in place.
  void RewriteHeader(uint32_t rows);

  // What the format could not hold so far.
  ExportLosses& losses() { return losses_; }

 private:
  void WriteSylkCell(int field, const std::string& value);
  void WriteDifHeaderItems(uint32_t rows);
  void WriteDifCell(int field);
  // `from` made `to`, each counted as a character replaced.
  std::string CountedReplaced(const std::string& text, char from, char to);
  // The value with each line break (a return, a line feed, or the two in
  // that order) written as `mark`. A stored line break is a return, so a
  // line feed reads back as one: it counts as replaced, and so does a
  // return when `returnsCount` (the mark does not read back as a return).
  std::string LineBreaksMarked(const std::string& text, const std::string& mark, bool returnsCount);

  FileTypeCode format_;
  ExchangeCharacters characters_;
  bool formatFlag_;
  ExportBuffer& buffer_;
  const std::vector<ExportFieldFacts>& fields_;
  ExportHeaderFacts header_;
  uint32_t row_ = 0;             // rows begun so far
  bool sylkStartsRow_ = true;    // the next SYLK cell starts a row
  std::string difCell_;          // the DIF cell's string value so far
  std::string difFirstValue_;    // its first value as it arrived
  int difValues_ = 0;            // values and separators in the cell
  int difSeparators_ = 0;
  ExportLosses losses_;
  DbfExportFormat dbf_;
  HtmlExportFormat html_;
  WksExportFormat wks_;
  NewDatabaseExport newDatabase_;
};

}  // namespace tabulo::exchange
