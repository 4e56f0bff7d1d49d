// `WksSourceReader`: binary worksheets (WKS and WK1). The file is a run of
// records: type (u16), data length (u16), data, little-endian. Type 0 opens
// the file (version 0x0404 to 0x0406), 6 gives the used range (first and
// last column and row), 7 the window with the default format byte, 1 ends
// the file; cells are 12 blank, 13 integer, 14 number, 15 label and 16
// formula, each starting with a format byte, its column and its row. A
// cell is one value: its row (from the range's first) the record number,
// its column the field number. Numbers, dates and times arrive as text
// already formatted by the cell's format byte in the target's
// international settings.
//
// Damage is found before anything is imported: the count walks every
// record header to the end record, and a record that runs past the end of
// the file fails the count.
#pragma once
#include <cstdint>
#include <string>

#include "import_reader.h"

namespace tabulo::exchange {

// A number as a worksheet cell of format byte `format` shows it (the
// default format stands for 127); `text` is the number as decimal text.
std::string FormatWorksheetNumber(const std::string& text, uint8_t format, uint8_t defaultFormat,
                                  const ImportTextFormats& formats);

class WksSourceReader : public ImportReader {
 public:
  explicit WksSourceReader(const ImportReaderSettings& settings)
      : ImportReader(settings, SourceCharacters::kTranslated) {}

  void SkipToFirstRecord() override;
  [[nodiscard]] bool Count(ImportCounts* counts) override;
  [[nodiscard]] bool NextValue(HostTransferRecord* value) override;

 private:
  bool ReadBytes(uint8_t* into, size_t count);
  bool ReadWord(uint16_t* word);
  bool Skip(size_t count);
  // To the next cell record (its format, column and row read); false at
  // the end of the file.
  bool MoveToNextCell();
  std::string CellText();

  int16_t firstColumn_ = 0, firstRow_ = 0;
  uint8_t defaultFormat_ = 0x71;
  uint16_t cellType_ = 0;
  uint16_t cellRemaining_ = 0;
  uint8_t cellFormat_ = 0;
  int16_t cellColumn_ = 0, cellRow_ = 0;
  bool ended_ = true;
};

}  // namespace tabulo::exchange
