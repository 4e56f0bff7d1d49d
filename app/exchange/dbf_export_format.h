// The dBASE III table ("DBF ") the export writes: version byte 3, no memo
// file. A table's header fixes every column's width before the first
// record, so the driver first walks the found set handing every value to
// `Measure`; `FinishMeasuring` then settles the widths and decimals and the
// number of columns that fit in a 4,001-byte record. Rows are a space (the
// record is live) and each column's first repetition padded to its width.
// Byte 29 of the header names the code page (DOS 850) for readers; a D or N
// column's value that is no date or number, or a number too long for its
// column, is written blank and counted as a loss.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "export_losses.h"
#include "export_output.h"

struct TFileFormatRec;

namespace tabulo::exchange {

struct ExportFieldFacts;

// A calendar day as the header stores it.
struct ExportDate {
  int16_t year = 0;  // 0: not given
  uint8_t month = 0;
  uint8_t day = 0;
};

class DbfExportFormat {
 public:
  static constexpr size_t kLongestRecord = 4001;

  DbfExportFormat(ExportBuffer& buffer, const std::vector<ExportFieldFacts>& fields, ExportLosses& losses);

  void StartMeasuring();
  void Measure(int field, const std::string& value);
  // Limits the widths and returns how many leading columns fit in a record.
  size_t FinishMeasuring();

  void WriteHeader(uint32_t recordCount, ExportDate today);
  void BeginRow() { buffer_.WriteByte(' '); }
  void BeginField() { written_ = 0; }
  void WriteValue(int field, const std::string& value);
  void EndField(int field);
  void RewriteCount(uint32_t rows);

  int16_t width(int field) const { return widths_[size_t(field)]; }
  int16_t decimals(int field) const { return decimals_[size_t(field)]; }

  // Column names: upper case, "X" before a first character that is not a
  // letter, cut to 10 characters, other characters "_"; a name equal to an
  // earlier one gets a number at its end, since readers key columns by name.
  static std::vector<std::string> ColumnNames(const std::vector<std::string>& names);

 private:
  ExportBuffer& buffer_;
  const std::vector<ExportFieldFacts>& fields_;
  ExportLosses& losses_;
  std::vector<int16_t> widths_;
  std::vector<int16_t> decimals_;
  size_t kept_ = 0;
  size_t written_ = 0;  // bytes of the current column written
};

}  // namespace tabulo::exchange
