// libFuzzer entry for the compound-file and workbook readers and the
// spreadsheet module. The first byte's low bit chooses how the rest is read:
// as a file (a compound file's workbook stream, or a plain BIFF file) or as
// a workbook stream taken from a compound file. Any input must open or be
// refused without a memory fault, and every sheet it locates must walk to
// its end within its grid: values inside the used range, in order, no more
// than the grid holds, no text past the 64 KB limit. Bits 1 to 3 then drive
// the module through its selectors without asking (a stored sheet index,
// the first row as names or data, column types or not): field definitions
// and values within their bounds, every value at a place of the counted grid.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ledger_module.h"
#include "sheet_grid.h"
#include "workbook_reader.h"
#include "workbook_stream.h"

// The module's workbooks come from memory here: the path it forms is not used.
bool ConvertQVFileSpec(const QVFS*, char* pathOut) {
  pathOut[0] = 0;
  return true;
}

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

class NoDialogs : public tabulo::importers::LedgerDialogs {
 public:
  int ChooseSheet(const std::string&, const std::vector<std::string>&, int) override { std::abort(); }
  int ChooseFirstRow(const std::string&, int) override { std::abort(); }
};

void ModuleSelectorLoop(uint8_t choices, const std::string& bytes) {
  using namespace tabulo::importers;
  NoDialogs dialogs;
  LedgerModule module(dialogs, WorkbookLocale(),
                      [&bytes](const std::string&, std::unique_ptr<WorkbookStream>* stream, bool* fromStorage) {
                        return OpenWorkbookBytes(bytes, stream, fromStorage);
                      });
  TransCallRecord record = {};
  HostTransferRecord transfer = {};
  record.transfer = &transfer;
  record.selector = kFilterNewProfile;
  module.Call(&record);
  std::unique_ptr<CConnProfile> profile(reinterpret_cast<CConnProfile*>(transfer.text));
  auto& ledger = static_cast<CLedgerConnProfile&>(*profile);
  profile->SetFlag(kProfileMayAsk, 0);
  ledger.sheetIndex = int16_t(choices >> 1 & 1);
  ledger.firstRowChoice = (choices & 4) ? kFirstRowHoldsNames : kFirstRowIsData;
  record.file.nameLength = 6;
  std::memcpy(record.file.name, "a.xls", 6);
  record.profile = profile.get();
  record.newDatabase = (choices & 8) ? 1 : 0;
  record.selector = kFilterOpen;
  module.Call(&record);
  if (record.selector == kFilterDone) {
    record.selector = kFilterCounts;
    module.Call(&record);
    Require(record.selector == kFilterDone && record.returnedHandle != nullptr);
    FilterCountsRecord counts;
    std::memcpy(&counts, record.returnedHandle, sizeof counts);
    Require(counts.fields >= 0 && counts.fields <= 256 && counts.records >= 0 && counts.records <= 65536);
    for (int call = 0; call < counts.fields + 3; ++call) {
      record.selector = kFilterNextFieldDefinition;
      module.Call(&record);
      if (record.selector != kFilterFieldDefinition) continue;
      FieldDefinitionRecord definition;
      std::memcpy(&definition, record.returnedHandle, sizeof definition);
      Require(definition.name[0] >= 1 && definition.name[0] <= kFieldDefinitionNameLimit);
      Require(definition.dataType >= 1 && definition.dataType <= 4);
    }
    std::string longText(size_t(kFilterLongTextCapacity), '\0');
    uint8_t shortText[256] = {};
    for (uint64_t values = 0;; ++values) {
      Require(values <= uint64_t(counts.fields) * uint64_t(counts.records));
      transfer.text = (values & 1) ? shortText : nullptr;
      transfer.longText = &longText[0];
      record.selector = kFilterNextValue;
      module.Call(&record);
      if (record.selector != kFilterDone) break;
      Require(transfer.recordNumber >= 1 && transfer.recordNumber <= counts.records);
      Require(transfer.fieldNumber >= 1 && transfer.fieldNumber <= counts.fields);
      Require(transfer.textLength >= 0 && transfer.textLength <= kFilterLongTextCapacity);
    }
  }
  record.selector = kFilterClose;
  module.Call(&record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tabulo::importers;
  if (size < 1) return 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::unique_ptr<WorkbookStream> stream;
  bool fromStorage = true;
  if (data[0] & 1) {
    stream = std::make_unique<MemoryWorkbookStream>(std::move(bytes));
  } else if (OpenWorkbookBytes(std::move(bytes), &stream, &fromStorage) != kWorkbookNoErr) {
    return 0;
  }
  WorkbookReader reader(*stream, fromStorage, WorkbookLocale());
  if (reader.Open() != kWorkbookNoErr) return 0;
  for (size_t sheet = 0; sheet < reader.sheets().size() && sheet < 4; ++sheet) {
    Require(reader.sheets()[sheet].name.size() <= kWorkbookSheetNameLimit);
    SheetExtent extent;
    bool lie = false;
    if (!reader.LocateSheet(sheet, &extent, &lie)) continue;
    Require(extent.rows <= 65536 && extent.columns <= 256);
    SheetGrid grid(reader, extent);
    GridValue value;
    uint64_t values = 0, last = 0;
    while (grid.Next(&value)) {
      Require(value.record >= 1 && value.record <= extent.rows && value.field >= 1 && value.field <= extent.columns);
      const uint64_t place = (uint64_t(value.record) - 1) * extent.columns + value.field;
      Require(place > last);
      last = place;
      Require(value.text.size() <= kWorkbookLongTextLimit);
      Require(++values <= uint64_t(extent.rows) * extent.columns);
    }
  }
  ModuleSelectorLoop(data[0], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
