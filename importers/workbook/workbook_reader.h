// The reader of a workbook's BIFF records (BIFF3 to BIFF8) over its stream:
// it finds the workbook's first BOF, reads the globals (sheets, number
// formats, cell formats, date mode, protection, country), locates one
// worksheet's cells by its DIMENSIONS and reads them one at a time as text.
//
// Records are a u16 type and a u16 length, little-endian; the reader
// dispatches on the type's low byte, so one case serves every version of a
// record. Before it gives anything it walks every record of the stream and
// refuses the workbook (kWorkbookNotReadable) when a stated length runs past
// the stream, a MULRK's column range disagrees with its length, a sheet
// position lies outside the stream, or the shared-string table's counts and
// lengths lie: a lie is found before any value is imported.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "workbook_stream.h"
#include "workbook_values.h"

namespace tabulo::importers {

struct WorkbookSheet {
  uint32_t position = 0;  // where the sheet's records are searched from
  std::string name;       // Windows ANSI, at most 63 characters
};

// The used range of a sheet: its rows counted from its first used row, its
// columns from column 0.
struct SheetExtent {
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint32_t firstRow = 0;
  uint32_t cellsStart = 0;
};

enum class CellKind : uint8_t { kBlank, kText, kNumber, kBoolean, kError };

struct WorkbookCell {
  uint32_t row = 0;     // as stored (0-based)
  uint32_t column = 0;  // as stored (0-based)
  CellKind kind = CellKind::kBlank;
  FormatKind format = FormatKind::kNumber;  // of a number
  std::string text;     // Windows ANSI; a long shared or formula string whole (up to 65,535 bytes)
  uint32_t replaced = 0;  // characters of `text` the stored set lacks, made "?"
};

// Where the next cell is read from: a record, and within a MULRK its member.
struct CellPosition {
  uint32_t record = 0;
  uint16_t member = 0;
};

constexpr size_t kWorkbookSheetNameLimit = 63;
constexpr size_t kWorkbookLabelLimit = 255;
constexpr uint32_t kWorkbookLongTextLimit = 0xFFFF;

class WorkbookReader {
 public:
  WorkbookReader(WorkbookStream& stream, bool fromStorage, const WorkbookLocale& locale)
      : stream_(stream), fromStorage_(fromStorage), locale_(locale) {}

  // Finds the start, checks every record, reads the globals, the sheet list,
  // the country and the shared strings. 0, or kWorkbookNotReadable,
  // kWorkbookSheetPositions, kWorkbookOutOfMemory, the stream's error.
  [[nodiscard]] int16_t Open();

  uint8_t kind() const { return kind_; }          // 0 BIFF2, 2 BIFF3, 4 BIFF4, 8 BIFF5 to BIFF8
  uint16_t version() const { return version_; }   // 0x0500 or 0x0600 for kind 8, else 0
  bool isProtected() const { return protected_; }
  bool dateMode1904() const { return dateMode1904_; }
  int16_t country() const { return country_; }
  const std::vector<WorkbookSheet>& sheets() const { return sheets_; }
  size_t sharedStringCount() const { return sharedOffsets_.size(); }

  // The used range of sheet `index`; false when it cannot be located (no
  // DIMENSIONS before a FILEPASS or the end, no used rows, a kind this
  // reader does not read) or its DIMENSIONS exceed the format (`*lie` set).
  [[nodiscard]] bool LocateSheet(size_t index, SheetExtent* extent, bool* lie);

  // The next cell from `*position`, which moves past it; false when the
  // sheet's cells are exhausted (its EOF, the next BOF or the stream's end).
  [[nodiscard]] bool NextCell(CellPosition* position, WorkbookCell* cell);

 private:
  struct Record {
    uint8_t type = 0;      // low byte of the type
    uint8_t high = 0;      // high byte of the type
    uint32_t position = 0; // of the header
    uint32_t next = 0;     // of the next record
    std::vector<uint8_t> data;
  };
  struct FormatEntry {
    uint16_t index = 0;
    FormatKind kind = FormatKind::kNumber;
  };

  [[nodiscard]] bool ReadRecord(uint32_t position, Record* record);
  [[nodiscard]] int16_t FindStart();
  [[nodiscard]] int16_t CheckRecords();
  void ScanGlobals();
  [[nodiscard]] int16_t BuildSheetList();
  void ReadBiff4SheetFormats(uint32_t position);
  [[nodiscard]] int16_t LoadSharedStrings();
  void AddFormat(const Record& record);
  void AddXf(const Record& record);
  FormatKind KindOfXf(uint16_t xf) const;
  std::string TextOf(const std::vector<uint8_t>& data, size_t at, bool biff8) const;
  std::string SharedString(uint32_t index) const;
  std::string FormulaString(uint32_t position);
  void NumberCell(double value, uint16_t xf, WorkbookCell* cell) const;

  WorkbookStream& stream_;
  bool fromStorage_;
  WorkbookLocale locale_;
  uint8_t kind_ = 0;
  uint16_t version_ = 0;
  bool protected_ = false;
  bool dateMode1904_ = false;
  int16_t country_ = 0;
  uint32_t globalsEnd_ = 0;  // after the globals' EOF
  std::vector<WorkbookSheet> sheets_;
  std::vector<FormatEntry> formats_;
  std::vector<FormatEntry> xfs_;
  std::string sharedPool_;
  std::vector<std::pair<uint32_t, uint32_t>> sharedOffsets_;  // offset and length in the pool
  std::vector<uint32_t> sharedReplaced_;                      // each shared string's characters made "?"
  // Characters made "?" of the texts read so far; each cell takes its share.
  mutable uint32_t charactersReplaced_ = 0;
};

}  // namespace tabulo::importers
