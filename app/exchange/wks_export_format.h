// The worksheet ("WKS ") the export writes: records of a 16-bit opcode, a
// 16-bit length and data, all little-endian. A fixed block of worksheet
// settings, one cell per non-empty first repetition (rows are output rows,
// columns exported fields, from 0), then the end record. Texts are labels;
// dates and times are formula cells that keep their serial values. Numbers
// are labels (the number as calculations read it; the text when it holds
// none) unless the export is formatted by the current layout and the
// field's object there has a number format other than "as entered": then
// integer, number or boolean cells whose format byte follows that format. A
// field without an object of its own on the layout is written unformatted.
// Times are the signed fraction of a day worksheets count in. Texts go out
// in DOS code page 437, the one worksheet readers assume. At most 8,192
// rows are written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "export_losses.h"
#include "export_output.h"

namespace tabulo::exchange {

struct ExportFieldFacts;

class WksExportFormat {
 public:
  static constexpr uint32_t kMostRows = 8192;

  WksExportFormat(ExportBuffer& buffer, const std::vector<ExportFieldFacts>& fields, ExportLosses& losses)
      : buffer_(buffer), fields_(fields), losses_(losses) {}

  // The day serial of a date (1 January 1900 is 1).
  static int32_t DaySerial(int year, int month, int day);
  // A number cell's format byte for a layout number format's flags and
  // decimals; forms the worksheet cannot show take its general format 0x71.
  static uint8_t NumberFormatByte(uint16_t flags, int16_t decimals);

  void WriteHeader(uint32_t recordCount);
  // A cell of the row (from 1); false past the last row a worksheet holds.
  bool WriteValue(int field, const std::string& value, uint32_t row);
  void WriteTrailer();
  void RewriteRows(uint32_t rows);

 private:
  void Record(uint16_t opcode, const std::string& data);
  void WriteRowRanges(uint32_t rows);
  void Label(int field, uint32_t row, std::string text);
  bool WriteNumber(int field, uint32_t row, const std::string& value, const ExportFieldFacts& facts);

  ExportBuffer& buffer_;
  const std::vector<ExportFieldFacts>& fields_;
  ExportLosses& losses_;
};

}  // namespace tabulo::exchange
