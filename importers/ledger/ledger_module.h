// The spreadsheet import filter module's answers to the host's selectors:
// 100 a new profile; 200 open a workbook (sheet choice, first-row choice,
// profile written back); 250 the counts; 201 the field definitions one by
// one (names from the first row or "f1", "f2", ...; column types when the
// import builds a new database); 202 the grid's values one by one, missing
// cells as empty values; 260 back to the first value; 203 close. Only one
// workbook is open at a time. The reading is the workbook reader's; the
// questions are the dialogs' (a seam).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ledger_dialogs.h"
#include "ledger_profile.h"
#include "sheet_grid.h"
#include "trans_call_record.h"
#include "workbook_reader.h"
#include "workbook_stream.h"

namespace tabulo::importers {


// Opens the workbook stream of a path (OpenWorkbookStream; the fuzzer's
// gives bytes in memory).
using WorkbookOpener =
    std::function<int16_t(const std::string& path, std::unique_ptr<WorkbookStream>* stream, bool* fromStorage)>;

class LedgerModule {
 public:
  LedgerModule(LedgerDialogs& dialogs, const WorkbookLocale& locale, WorkbookOpener opener = OpenWorkbookStream)
      : dialogs_(dialogs), locale_(locale), opener_(std::move(opener)) {}

  // QVTransCallProc: the selector's work, its result over the selector.
  void Call(TransCallRecord* record);

 private:
  struct OpenBook {
    std::unique_ptr<WorkbookStream> stream;
    std::unique_ptr<WorkbookReader> reader;
    SheetExtent extent;
    std::unique_ptr<SheetGrid> grid;
    std::string fileName;   // Windows character set
    std::vector<std::string> sheetNames;
    std::string sheetName;  // of the chosen sheet (the file name for a one-sheet BIFF3 or BIFF4 file)
    int sheetIndex = 0;
    uint8_t firstRow = kFirstRowIsData;
    bool ask = false;
    bool report = false;
    bool wantTypes = false;
    int16_t characterSet = 0;
    uint32_t rows = 0;
    std::vector<uint8_t> columnTypes;  // 1..N; 0 unknown, 1 text, 2 number, 3 date, 4 time
    bool columnTypesMade = false;
    int fieldCounter = 0;
    FieldDefinitionRecord definition = {};
    uint8_t value[256] = {};  // the current short value (length byte and text)
    // Characters made "?" in the values given since the last rewind.
    uint32_t replaced = 0;
  };

  void Open(TransCallRecord* record);
  void Counts(TransCallRecord* record);
  void NextFieldDefinition(TransCallRecord* record);
  void NextValue(TransCallRecord* record);
  void Rewind(TransCallRecord* record);
  // Fails an open: result 8 with its detail, rows and columns 0.
  void FailOpen(TransCallRecord* record, int16_t detail, int16_t fileError = 0);
  [[nodiscard]] bool ChooseSheet(CLedgerConnProfile& profile, TransCallRecord* record);
  void TypeColumns();
  std::string FieldName(int column);

  LedgerDialogs& dialogs_;
  WorkbookLocale locale_;
  WorkbookOpener opener_;
  std::unique_ptr<OpenBook> book_;
  std::unique_ptr<FilterCountsRecord> counts_;
  CLedgerConnProfile defaultProfile_;
};

}  // namespace tabulo::importers
