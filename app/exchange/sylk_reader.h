// `SylkReader`: symbolic link spreadsheet text, one record a line ("ID"
// first; P format pictures, F formats of the following cells, or of the
// cell at the X and Y they name, B bounds, C cells with X column, Y row and
// K value). A cell's value goes to field X of
// record Y. Cells whose format picture is a date or a time are written as
// dates and times in the target's formats; numbers get the target's decimal
// separator; quoted values are text.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "import_reader.h"

namespace tabulo::exchange {

class SylkReader : public ImportReader {
 public:
  explicit SylkReader(const ImportReaderSettings& settings)
      : ImportReader(settings, SourceCharacters::kTranslated) {}

  void SkipToFirstRecord() override;
  [[nodiscard]] bool Count(ImportCounts* counts) override;
  [[nodiscard]] bool NextValue(HostTransferRecord* value) override;

  enum FormatKind : uint8_t { kOtherFormat = 1, kDateFormat = 3, kTimeFormat = 4 };

 private:
  // One record's line, its end consumed; false at the end of the input.
  bool ReadRecordLine(std::string* line);
  // The K text of the next cell, with its format, column and row set.
  bool ReadCellHeader(std::string* text);
  // Escapes made characters: ESC N accent letter, ESC and two nibbles. An
  // accent and letter the accent table has no character for become "?",
  // counted in `*unknown`.
  std::string Unescape(const std::string& raw, uint32_t* unknown) const;
  std::string FormatValue(const std::string& raw) const;

  std::vector<FormatKind> formats_;
  // The formats F records gave to cells at their places, by (column, row).
  std::map<std::pair<int32_t, int32_t>, int32_t> cellFormats_;
  int32_t currentFormat_ = -1;
  int32_t column_ = 1;
  int32_t row_ = 1;
};

}  // namespace tabulo::exchange
