/*
 * Serves a host's import calls for spreadsheet workbooks, one selector at a time. An open builds
 * the state in `book_`: the stream, its reader, the chosen sheet and a grid that walks its cells;
 * the later selectors draw counts, field definitions and values from that state. Field names and
 * values are read through the same grid, so whoever moves it must put it back at the first data
 * row before values are read. Replies such as counts, definitions and short values are blocks the
 * module owns and reuses, so the host has to copy them before its next call.
 */
#include "ledger_module.h"

#include <cstring>

#include "os/os_file_layer.h"
#include "intl/xintl.h"

namespace tabulo::importers {
namespace {

constexpr int16_t kCancelled = 1;
// These are the codes of FieldDefinitionRecord::dataType, so a column's vote can be stored there
// unchanged.
constexpr uint8_t kTypeText = 1, kTypeNumber = 2, kTypeDate = 3, kTypeTime = 4;

std::string WindowsText(const uint8_t* macText, size_t length) {
  std::string text(reinterpret_cast<const char*>(macText), length);
  XMapText(reinterpret_cast<unsigned char*>(&text[0]), int32_t(text.size()), kXMapMacToWin, kXCharTabRoman);
  return text;
}

// Maps in place, so the length stays the same. Text of a script other than 0 keeps its bytes.
void ToStoredCharacters(uint8_t* text, size_t length, int16_t scriptCode) {
  if (scriptCode == 0) XMapText(text, int32_t(length), kXMapWinToMac, kXCharTabRoman);
}

// Ignores case for A to Z only; accented letters must match byte for byte.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The field type one cell argues for. 0 means no opinion: a blank cell must not influence its
// column's type.
uint8_t VoteOf(const GridValue& cell) {
  switch (cell.kind) {
    case CellKind::kText:
    case CellKind::kError: return kTypeText;
    case CellKind::kBoolean: return kTypeNumber;
    case CellKind::kNumber:
      return cell.format == FormatKind::kDate ? kTypeDate : cell.format == FormatKind::kTime ? kTypeTime : kTypeNumber;
    case CellKind::kBlank: break;
  }
  return 0;
}

}  // namespace

void LedgerModule::Call(TransCallRecord* record) {
  // Taken first, because the result is written over the selector in the same member.
  const int16_t selector = record->selector;
  switch (selector) {
    case kFilterNewProfile:
    case kFilterOpen:
    case kFilterNextFieldDefinition:
    case kFilterNextValue:
    case kFilterClose:
    case kFilterCounts:
    case kFilterRewind: break;
    default: return;  // not this module's: the record stays as it is
  }
  // A counts block lives only until the next selector handled here; the handle is cleared with it
  // so that the record does not keep a dangling address.
  if (counts_) counts_.reset(), record->returnedHandle = nullptr;
  if (selector == kFilterNewProfile) {
    record->selector = kFilterDone;
    // The address travels as a byte pointer, so it is first converted to the base class that the
    // receiver casts back to. The module keeps no pointer to the profile; deleting it is up to the
    // caller.
    record->transfer->text = reinterpret_cast<uint8_t*>(static_cast<CConnProfile*>(new CLedgerConnProfile()));
    return;
  }
  if (selector == kFilterOpen) return Open(record);
  // A failed open leaves `book_` in place but without a grid, so both are tested.
  if (!book_ || !book_->grid) {
    // Nothing open (or the open failed): nothing to give.
    record->selector = selector == kFilterNextValue ? kFilterNoValue
                       : selector == kFilterNextFieldDefinition ? kFilterNoDefinitions
                                                                : kFilterDone;
    if (selector == kFilterClose) book_.reset();
    return;
  }
  switch (selector) {
    case kFilterCounts: return Counts(record);
    case kFilterNextFieldDefinition: return NextFieldDefinition(record);
    case kFilterNextValue: return NextValue(record);
    case kFilterRewind: return Rewind(record);
    case kFilterClose:
      book_.reset();
      record->selector = kFilterDone;
      return;
  }
}

// Dropping the grid is what marks the book as not open for the later selectors. A negative file
// error belongs in `fileError`, a workbook error or the cancel code in `detail`.
void LedgerModule::FailOpen(TransCallRecord* record, int16_t detail, int16_t fileError) {
  if (book_) book_->grid.reset(), book_->rows = 0, book_->extent = SheetExtent();
  record->selector = kFilterFailed;
  record->errorDetail = detail;
  record->fileError = fileError;
}

void LedgerModule::Open(TransCallRecord* record) {
  // Starts from fresh state, so an earlier book that was never closed is released here and the
  // counters begin at zero.
  book_ = std::make_unique<OpenBook>();
  OpenBook& book = *book_;
  const QVFS& file = record->file;
  book.fileName = WindowsText(file.name, file.nameLength);
  char path[260];
  if (!ConvertQVFileSpec(&file, path)) return FailOpen(record, 0, kErrBadName);
  bool fromStorage = false;
  int16_t error = opener_(path, &book.stream, &fromStorage);
  // A file error is the open's; a compound file without a workbook stream is no workbook.
  if (error < 0) return FailOpen(record, 0, error);
  if (error != kWorkbookNoErr) return FailOpen(record, error);

  auto* profile = static_cast<CConnProfile*>(record->profile);
  // The type is checked before the unchecked cast. With no profile, or one of another type, the
  // module's default stands in, and the choices written back at the end go there too.
  auto* ledgerProfile = profile && profile->GetTypeID() == kLedgerTypeId ? static_cast<CLedgerConnProfile*>(profile)
                                                                         : &defaultProfile_;
  book.ask = ledgerProfile->GetFlag(kProfileMayAsk) != 0;
  book.report = ledgerProfile->GetFlag(kProfileReportMissing) != 0;
  book.wantTypes = record->newDatabase == 1;
  book.characterSet = record->characterSet;
  if (record->transfer) record->transfer->recordNumber = 1, record->transfer->fieldNumber = 0;

  book.reader = std::make_unique<WorkbookReader>(*book.stream, fromStorage, locale_);
  error = book.reader->Open();
  if (error != kWorkbookNoErr) return FailOpen(record, error);
  if (book.reader->isProtected()) return FailOpen(record, kWorkbookProtected);
  // A one-sheet BIFF3 or BIFF4 file's sheet goes by the file's name.
  for (const WorkbookSheet& sheet : book.reader->sheets())
    book.sheetNames.push_back(book.reader->kind() <= 4 && sheet.name.empty() ? book.fileName : sheet.name);
  if (!ChooseSheet(*ledgerProfile, record)) return;

  bool lie = false;
  // ChooseSheet has already settled the index. `lie` separates a sheet reported as unreadable from
  // a failure that has no detail number.
  if (!book.reader->LocateSheet(size_t(book.sheetIndex), &book.extent, &lie))
    return FailOpen(record, lie ? kWorkbookNotReadable : 0);
  book.sheetName = book.sheetNames[size_t(book.sheetIndex)];

  if (book.ask) {
    const int choice = dialogs_.ChooseFirstRow(book.sheetName, ledgerProfile->firstRowChoice);
    if (choice == 0) return FailOpen(record, kCancelled);
    book.firstRow = choice == 2 ? kFirstRowHoldsNames : kFirstRowIsData;
  } else {
    book.firstRow = ledgerProfile->firstRowChoice;  // 0, never chosen, reads the first row as data
  }
  // The names row is not a record: a sheet of 10 rows whose first holds names has 9. `extent.rows`
  // still counts all 10.
  book.rows = book.extent.rows;
  if (book.firstRow == kFirstRowHoldsNames && book.rows > 0) --book.rows;
  book.grid = std::make_unique<SheetGrid>(*book.reader, book.extent);
  if (book.firstRow == kFirstRowHoldsNames) book.grid->RewindTo({book.extent.cellsStart, 0}, 2);

  // The profile is written only once nothing can fail any more, so a cancelled or failed open
  // leaves the stored choices as they were.
  ledgerProfile->firstRowChoice = book.firstRow;
  ledgerProfile->sheetIndex = int16_t(book.sheetIndex);
  ledgerProfile->sheetName = book.sheetName.substr(0, kLedgerSheetNameLimit);
  ledgerProfile->displayName = book.fileName.substr(0, kProfileDisplayNameLimit);
  record->selector = kFilterDone;
  record->errorDetail = 0;
  record->fileError = 0;
}

// Settles `sheetIndex` or fails the open itself; on false the caller only has to return. When
// asking is allowed, the dialog appears only if there is more than one sheet.
bool LedgerModule::ChooseSheet(CLedgerConnProfile& profile, TransCallRecord* record) {
  OpenBook& book = *book_;
  const std::vector<std::string>& names = book.sheetNames;
  if (book.ask) {
    if (names.size() <= 1) {
      book.sheetIndex = 0;
      return true;
    }
    book.sheetIndex = dialogs_.ChooseSheet(book.fileName, names, profile.sheetIndex);
    if (book.sheetIndex < 0 || size_t(book.sheetIndex) >= names.size()) {
      book.sheetIndex = -1;
      FailOpen(record, kCancelled);
      return false;
    }
    return true;
  }
  // Silently: the stored index, unless a stored name names another sheet. An
  // index past the sheet list counts as a name no sheet has.
  int index = profile.sheetIndex;
  const bool indexFits = index >= 0 && size_t(index) < names.size();
  // The index test comes first, since the name lookup would otherwise read past the list. Example:
  // with index 1 and name "Costs" stored, and sheets "Costs" and "Sales", the name at 1 differs,
  // so the search settles on index 0.
  if (!indexFits || (!profile.sheetName.empty() && !SameName(names[size_t(index)], profile.sheetName))) {
    index = -1;
    for (size_t i = 0; i < names.size() && index < 0 && !profile.sheetName.empty(); ++i)
      if (SameName(names[i], profile.sheetName)) index = int(i);
  }
  // Without a match the open fails either way; the profile's report flag only decides whether the
  // detail is 1 or 0.
  if (index < 0) {
    FailOpen(record, book.report ? kCancelled : 0);
    return false;
  }
  book.sheetIndex = index;
  return true;
}

void LedgerModule::Counts(TransCallRecord* record) {
  OpenBook& book = *book_;
  counts_ = std::make_unique<FilterCountsRecord>();
  counts_->fields = int32_t(book.extent.columns);
  counts_->records = int32_t(book.rows);
  counts_->third = 0;
  record->returnedHandle = counts_.get();
  if (record->transfer) {
    // If neither case applies, the script code stays as the host set it. NextFieldDefinition reads
    // it later to decide whether names are mapped, so asking for counts first can change how names
    // come out.
    if (book.characterSet == 0)
      record->transfer->scriptCode = 0;
    else if (book.reader->country() == 81 || book.characterSet == 1)
      record->transfer->scriptCode = 1;
  }
  record->selector = kFilterDone;
}

// Finds each column's type from its stored cells. It walks a grid of its own, so the shared grid
// keeps its place. Fields count from 1, hence the extra element; entry 0 is unused.
void LedgerModule::TypeColumns() {
  OpenBook& book = *book_;
  book.columnTypes.assign(book.extent.columns + 1, 0);
  if (!book.wantTypes || book.rows == 0) return;
  SheetGrid walk(*book.reader, book.extent);
  const uint32_t firstDataRecord = book.firstRow == kFirstRowHoldsNames ? 2 : 1;
  GridValue cell;
  while (walk.NextStoredCell(&cell)) {
    if (cell.record < firstDataRecord || cell.record > book.extent.rows || cell.field > book.extent.columns)
      continue;
    const uint8_t vote = VoteOf(cell);
    uint8_t& type = book.columnTypes[cell.field];
    // Text is final: once a column is text, no later cell changes it. Otherwise the first vote
    // sets the type and a differing one in a later record makes it text, so date, blank, date
    // stays date, while date, number becomes text.
    if (vote == 0 || type == kTypeText || vote == type) continue;
    type = (cell.record == firstDataRecord || type == 0) ? vote : kTypeText;
  }
}

// Must be called for columns 1, 2, 3 and so on in order, because each call takes the next stored
// cell of the names row from the shared grid. The fallback is "f" and the column number.
std::string LedgerModule::FieldName(int column) {
  OpenBook& book = *book_;
  std::string name = "f" + std::to_string(column);
  if (book.firstRow != kFirstRowHoldsNames) return name;
  if (column == 1) book.grid->RewindTo({book.extent.cellsStart, 0}, 2);
  const CellPosition before = book.grid->position();
  GridValue cell;
  if (!book.grid->NextStoredCell(&cell) || cell.record != 1 || cell.field != uint32_t(column)) {
    // The cell read belongs to a later column or row, so it is put back for the call that needs
    // it. With names only in columns 1 and 3, column 2 reads the cell of 3, returns it and becomes
    // "f2"; column 3 then finds it again.
    book.grid->RewindTo(before, 2);
    return name;
  }
  if (cell.text.empty()) return name;
  std::string text = cell.text.substr(0, kFieldDefinitionNameLimit);
  for (char& c : text)
    if (c == '\r') c = ' ';
  return text;
}

// A counter steps through the replies. For 3 columns, call 1 reports the start, calls 2 to 4 give
// one definition each, call 5 reports completion and later calls find no more.
void LedgerModule::NextFieldDefinition(TransCallRecord* record) {
  OpenBook& book = *book_;
  if (!book.columnTypesMade) {
    TypeColumns();
    book.columnTypesMade = true;
  }
  const int counter = book.fieldCounter++;
  const int columns = int(book.extent.columns);
  // With neither names nor types to offer, the host is told at once that there are no definitions.
  if (!book.wantTypes && book.firstRow != kFirstRowHoldsNames) {
    record->selector = kFilterNoDefinitions;
    return;
  }
  if (counter == 0) {
    record->selector = kFilterDefinitionsStarted;
    return;
  }
  if (counter <= columns) {
    FieldDefinitionRecord& definition = book.definition;
    // One block serves all columns, so it is wiped to keep nothing of the previous column.
    definition = FieldDefinitionRecord();
    const uint8_t type = book.columnTypes[size_t(counter)];
    // A column without votes, or an import that wants no types, is declared text.
    definition.dataType = book.wantTypes && type != 0 ? type : kTypeText;
    definition.storageKind = 1;
    const std::string name = FieldName(counter);
    // FieldName returns at most 60 characters, so the length fits its byte and the text fits the
    // 66-byte member.
    definition.name[0] = uint8_t(name.size());
    std::memcpy(&definition.name[1], name.data(), name.size());
    const int16_t script = record->transfer ? record->transfer->scriptCode : 0;
    ToStoredCharacters(&definition.name[1], name.size(), script);
    record->returnedHandle = &definition;
    record->selector = kFilterFieldDefinition;
    return;
  }
  if (counter == columns + 1) {
    // FieldName has moved the shared grid along the names row; this sets it to the first data row,
    // 2 after names and 1 otherwise, for the values that follow.
    book.grid->RewindTo({book.extent.cellsStart, 0}, book.firstRow == kFirstRowHoldsNames ? 2 : 1);
    record->selector = kFilterDefinitionsComplete;
    return;
  }
  book.columnTypes.clear();
  record->selector = kFilterNoDefinitions;
}

void LedgerModule::NextValue(TransCallRecord* record) {
  OpenBook& book = *book_;
  HostTransferRecord* transfer = record->transfer;
  GridValue value;
  // The tests before Next keep the grid still when there are no records, as in a sheet with only a
  // names row, or no transfer record to fill.
  const bool more = book.rows != 0 && transfer && book.grid->Next(&value);
  if (more) book.replaced += value.replaced;
  // The count so far goes with every reply: the host reads it after the last.
  record->charactersReplaced = book.replaced;
  if (!more) {
    record->selector = kFilterNoValue;
    if (transfer && transfer->text) book.value[0] = 0, transfer->text = book.value;
    return;
  }
  const bool names = book.firstRow == kFirstRowHoldsNames;
  // Grid records are sheet rows, so after a names row, row 2 becomes record 1.
  transfer->recordNumber = int32_t(names ? value.record - 1 : value.record);
  transfer->fieldNumber = int32_t(value.field);
  // Exactly 255 characters still count as short. A text of 300 goes into the host's buffer with
  // `text` set to null and `textLength` 300; without a buffer, `text` points at the first 255.
  if (value.text.size() > kFilterShortTextLimit && transfer->longText != nullptr) {
    // A long text goes whole into the host's handle.
    const size_t length =
        value.text.size() < size_t(kFilterLongTextCapacity) ? value.text.size() : size_t(kFilterLongTextCapacity);
    auto* bytes = static_cast<uint8_t*>(transfer->longText);
    std::memcpy(bytes, value.text.data(), length);
    ToStoredCharacters(bytes, length, 0);
    transfer->text = nullptr;
    transfer->textLength = int32_t(length);
  } else {
    // A long text without a host handle is cut to 255 characters.
    const size_t length = value.text.size() < kFilterShortTextLimit ? value.text.size() : kFilterShortTextLimit;
    book.value[0] = uint8_t(length);
    std::memcpy(&book.value[1], value.text.data(), length);
    ToStoredCharacters(&book.value[1], length, 0);
    transfer->text = book.value;
    transfer->textLength = int32_t(length);
  }
  record->selector = kFilterDone;
}

// Allows a second pass over the values. The replacement count restarts so that the same cells are
// not counted twice; the definition counter is left alone, so definitions do not start over.
void LedgerModule::Rewind(TransCallRecord* record) {
  OpenBook& book = *book_;
  const bool names = book.firstRow == kFirstRowHoldsNames;
  book.grid->RewindTo({book.extent.cellsStart, 0}, names ? 2 : 1);
  book.replaced = 0;
  if (record->transfer) record->transfer->fieldNumber = 0, record->transfer->recordNumber = book.firstRow;
  record->selector = kFilterDone;
}

}  // namespace tabulo::importers
