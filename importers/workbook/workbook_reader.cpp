// Records the reader takes, by the low byte of their type: 0x09 BOF (the high
// byte is the BIFF kind), 0x0A EOF, 0x00 DIMENSIONS, 0x01 BLANK, 0x03 NUMBER,
// 0x04 LABEL, 0xD6 RSTRING, 0x05 BOOLERR, 0x06 FORMULA, 0x07 STRING, 0x7E RK,
// 0xBD MULRK, 0xBC SHRFMLA, 0xFD LABELSST, 0xFC SST, 0x3C CONTINUE, 0x1E
// FORMAT, 0xE0 and 0x43 XF, 0x22 DATEMODE, 0x2F FILEPASS, 0x85 BOUNDSHEET,
// 0x8C COUNTRY. Cell records start with a u16 row, a u16 column and a u16
// cell format (XF) index.
#include "workbook_reader.h"

#include <cstring>
#include <new>

#include "continued_text.h"

namespace tabulo::importers {
namespace {

// Only the low byte is compared, so the same record written by different BIFF kinds lands on one
// name: 0x001E and 0x041E are both kFormat, 0x0209 and 0x0809 both kBof. Where the high byte
// matters it has to be tested separately through Record::high.
enum : uint8_t {
  kDimensions = 0x00,
  kBlank = 0x01,
  kNumber = 0x03,
  kLabel = 0x04,
  kBoolErr = 0x05,
  kFormula = 0x06,
  kString = 0x07,
  kBof = 0x09,
  kEof = 0x0A,
  kFormat = 0x1E,
  kArray = 0x21,
  kDateMode = 0x22,
  kFilePass = 0x2F,
  kContinue = 0x3C,
  kXfBiff4 = 0x43,
  kRk = 0x7E,
  kBoundSheet = 0x85,
  kCountry = 0x8C,
  kSharedFormula = 0xBC,
  kMulRk = 0xBD,
  kSharedStrings = 0xFC,
  kLabelSst = 0xFD,
  kRString = 0xD6,
  kXf = 0xE0,
};

constexpr int kRecordsBeforeBof = 100;
constexpr uint16_t kBiff8Version = 0x0600;
constexpr uint16_t kLastBuiltInFormat = 59;
constexpr uint32_t kColumnLimit = 256;
constexpr uint32_t kBiff8RowLimit = 65536;
constexpr uint32_t kOlderRowLimit = 16384;
// Room the record buffer always has past a record's data, so that fixed
// fields of a short record read as zeros ("a record that ends early yields
// what was read").
constexpr size_t kFieldSlack = 16;

// Little-endian and without a bounds check: callers rely on the zeroed slack ReadRecord leaves
// after the data, or on a length they have tested first.
uint16_t Get16(const std::vector<uint8_t>& data, size_t at) { return uint16_t(data[at] | data[at + 1] << 8); }
uint32_t Get32(const std::vector<uint8_t>& data, size_t at) {
  return uint32_t(Get16(data, at)) | uint32_t(Get16(data, at + 2)) << 16;
}
// The eight bytes are copied as they stand, which is right only where the host stores doubles
// little-endian like the file. memcpy avoids an unaligned read, since cell values start at offset
// 6.
double GetDouble(const std::vector<uint8_t>& data, size_t at) {
  double value;
  std::memcpy(&value, &data[at], sizeof value);
  return value;
}

void ReturnsForLineFeeds(std::string* text) {
  for (char& c : *text)
    if (c == '\n') c = '\r';
}

}  // namespace

// Returns false for a failed read, a header of fewer than four bytes or data shorter than its
// stated length, so loops over records can use the result as their end condition. When not even
// the header can be read, the record keeps its earlier contents, which is why callers test its
// type after such a loop with care.
bool WorkbookReader::ReadRecord(uint32_t position, Record* record) {
  uint8_t header[4];
  uint32_t got = 0;
  if (stream_.ReadAt(position, header, 4, &got) != kWorkbookNoErr || got < 4) return false;
  const uint16_t length = uint16_t(header[2] | header[3] << 8);
  record->type = header[0];
  record->high = header[1];
  record->position = position;
  record->next = position + 4 + length;
  // The sum is 32-bit unsigned; a position near the top of the range would wrap to a small one and
  // send a walk backwards, perhaps without end.
  if (record->next < position) return false;
  // Fixed fields are read without testing the length, the furthest being byte 13 of a FORMULA, so
  // the 16 spare bytes cover them even in an empty record. A new fixed field must also end within
  // the first 16 bytes; the real length is next - position - 4, never data.size().
  record->data.assign(length + kFieldSlack, 0);
  if (length == 0) return true;
  return stream_.ReadAt(position + 4, record->data.data(), length, &got) == kWorkbookNoErr && got == length;
}

// The order matters: FindStart sets the kind and version every later step branches on,
// CheckRecords vets the whole stream before anything is taken from it, and ScanGlobals finds
// globalsEnd_, from which BuildSheetList looks for BIFF4 sheets. Shared strings exist only in
// BIFF8 and come last. Running out of memory in any step becomes a result code here.
int16_t WorkbookReader::Open() {
  try {
    int16_t error = FindStart();
    if (error == kWorkbookNoErr) error = CheckRecords();
    if (error != kWorkbookNoErr) return error;
    ScanGlobals();
    error = BuildSheetList();
    if (error == kWorkbookNoErr && kind_ == 8 && version_ >= kBiff8Version) error = LoadSharedStrings();
    return error;
  } catch (const std::bad_alloc&) {
    return kWorkbookOutOfMemory;
  }
}

int16_t WorkbookReader::FindStart() {
  Record record;
  uint32_t position = 0;
  // The bound is inclusive, so 101 records are tried: a BOF after exactly 100 others is still
  // found, one after 101 is not.
  for (int count = 0; count <= kRecordsBeforeBof; ++count) {
    if (!ReadRecord(position, &record)) return kWorkbookNotReadable;
    if (record.type == kBof) {
      kind_ = record.high;
      if (kind_ != 0 && kind_ != 2 && kind_ != 4 && kind_ != 8) return kWorkbookNotReadable;
      // Only kind 8 carries a version worth telling apart: below 0x0600 the text and DIMENSIONS
      // layouts are the older ones, from 0x0600 on they are BIFF8's. The other kinds are told
      // apart by kind_ alone.
      if (kind_ == 8) version_ = Get16(record.data, 0);
      // A BIFF5-or-later workbook is only read from a compound file's stream.
      if (kind_ > 4 && !fromStorage_) return kWorkbookNotReadable;
      return kWorkbookNoErr;
    }
    position = record.next;
  }
  return kWorkbookNotReadable;
}

int16_t WorkbookReader::CheckRecords() {
  // Every record's length within the stream, and every MULRK's columns
  // agreeing with its length; a few zero bytes of padding may end the stream.
  const uint32_t size = stream_.size();
  uint32_t position = 0;
  Record record;
  // The subtraction cannot wrap, because a record ending past the stream is refused before
  // position moves on. Each pass advances by at least the four header bytes, so the walk ends even
  // over empty records.
  while (size - position >= 4) {
    if (!ReadRecord(position, &record) || record.next > size) return kWorkbookNotReadable;
    if (record.type == kMulRk) {
      const size_t length = record.next - record.position - 4;
      // A MULRK holds row and first column (4 bytes), six bytes for each member and the last
      // column (2 bytes), so its length is 6 + 6n with n at least 1. With 18 bytes and first
      // column 0 there are two members and the last column must be 1. NextCell divides by the same
      // layout without checking again.
      if (length < 12 || (length - 6) % 6 != 0) return kWorkbookNotReadable;
      const uint32_t members = uint32_t((length - 6) / 6);
      if (uint32_t(Get16(record.data, length - 2)) != uint32_t(Get16(record.data, 2)) + members - 1)
        return kWorkbookNotReadable;
    }
    position = record.next;
  }
  // At most three bytes are left here, too few for a header. Four or more zeros would already have
  // passed in the loop as empty records of type 0.
  uint8_t tail[4] = {};
  uint32_t got = 0;
  if (stream_.ReadAt(position, tail, size - position, &got) != kWorkbookNoErr) return kWorkbookStreamFailed;
  for (uint32_t i = 0; i < got; ++i)
    if (tail[i] != 0) return kWorkbookNotReadable;
  return kWorkbookNoErr;
}

// Walks from the start of the stream to the first EOF, or to a FILEPASS, after which no formats
// are collected. BIFF4 formats are left out on purpose: they belong to each sheet and are read by
// ReadBiff4SheetFormats when the sheet is located.
void WorkbookReader::ScanGlobals() {
  Record record;
  bool countryRead = false;
  for (uint32_t position = 0; ReadRecord(position, &record); position = record.next) {
    // Updated for each record, so that after the EOF it points just behind the globals, where a
    // BIFF4 workbook's sheets begin.
    globalsEnd_ = record.next;
    switch (record.type) {
      case kEof: return;
      case kFormat:
        if (kind_ > 4) AddFormat(record);
        break;
      case kXf:
        if (kind_ == 8) AddXf(record);
        break;
      case kDateMode: dateMode1904_ = Get16(record.data, 0) == 1; break;
      case kFilePass: protected_ = true; return;
      case kCountry:
        if (!countryRead) country_ = int16_t(Get16(record.data, 0)), countryRead = true;
        break;
      default: break;
    }
  }
}

// Fills sheets_ from the BOUNDSHEET records before the first EOF. A kind 8 record carries its
// sheet's position; a BIFF4 one has only a name, and its position is matched up afterwards; older
// kinds list no names and get a single unnamed sheet.
int16_t WorkbookReader::BuildSheetList() {
  Record record;
  const bool biff8 = kind_ == 8 && version_ >= kBiff8Version;
  uint32_t position = 0;
  for (; ReadRecord(position, &record); position = record.next) {
    if (record.type == kEof) break;
    if (record.type != kBoundSheet) continue;
    const size_t length = record.next - record.position - 4;
    WorkbookSheet sheet;
    if (kind_ == 8) {
      // Only worksheets: the sheet type (second byte of the options) low nibble 0.
      if ((record.data[5] & 0x0F) != 0) continue;
      sheet.position = Get32(record.data, 0);
      const uint8_t characters = record.data[6];
      if (biff8) {
        const bool sixteenBit = (record.data[7] & 1) != 0;
        // The stated count, the name limit and the record's end each stop the copy, so a count
        // that is too large shortens the name rather than reading the slack. 16-bit characters
        // take two bytes: character 3 is at 8 + 6 = 14.
        for (size_t i = 0; i < characters && sheet.name.size() < kWorkbookSheetNameLimit; ++i) {
          const size_t at = 8 + (sixteenBit ? 2 * i : i);
          if (at + (sixteenBit ? 2 : 1) > length) break;
          sheet.name += sixteenBit ? AnsiOfUnit(Get16(record.data, at)) : char(record.data[at]);
        }
      } else {
        for (size_t i = 0; i < characters && 7 + i < length && i < kWorkbookSheetNameLimit; ++i)
          sheet.name += char(record.data[7 + i]);
      }
      // A sheet position must name a BOF record inside the stream.
      Record bof;
      // One bad position refuses the whole workbook during Open, so LocateSheet can start from any
      // listed position without testing it.
      if (!ReadRecord(sheet.position, &bof) || bof.type != kBof) return kWorkbookNotReadable;
    } else if (kind_ == 4) {
      for (size_t i = 0; i < record.data[0] && 1 + i < length && i < kWorkbookSheetNameLimit; ++i)
        sheet.name += char(record.data[1 + i]);
    } else {
      continue;
    }
    sheets_.push_back(std::move(sheet));
  }
  if (kind_ == 4 && !sheets_.empty()) {
    // A BIFF4 workbook: the BOF records after the globals give the sheets'
    // positions in order.
    size_t next = 0;
    // EOF records do not stop this walk, since each sheet ends with one. The nth BOF goes to the
    // nth name; with three names and two BOFs the third has no position and the workbook is
    // refused.
    for (uint32_t at = globalsEnd_; next < sheets_.size() && ReadRecord(at, &record); at = record.next)
      if (record.type == kBof) sheets_[next++].position = record.position;
    if (next < sheets_.size()) return kWorkbookSheetPositions;
  }
  if (sheets_.empty() && kind_ <= 4) {
    // One worksheet: its cells follow its first BOF.
    Record bof;
    uint32_t at = 0;
    while (ReadRecord(at, &bof) && bof.type != kBof) at = bof.next;
    // This position lies behind the BOF, while listed sheets point at theirs. Both work, because
    // LocateSheet and ReadBiff4SheetFormats pass over a BOF like any record they do not look for.
    sheets_.push_back({bof.next, ""});
  }
  return kWorkbookNoErr;
}

// Replaces the format lists with those of one sheet, reading up to its EOF. As the lists are
// shared by the whole reader, the cells of a BIFF4 sheet must be read before another sheet is
// located, or their XF numbers would be looked up in the wrong lists.
void WorkbookReader::ReadBiff4SheetFormats(uint32_t position) {
  formats_.clear();
  xfs_.clear();
  Record record;
  for (; ReadRecord(position, &record) && record.type != kEof; position = record.next) {
    if (record.type == kFormat) AddFormat(record);
    // The low byte alone would also take in records of other kinds ending in 0x43, and one extra
    // entry would shift every XF number after it.
    if (record.type == kXfBiff4 && record.high == 0x04) AddXf(record);
    if (record.type == kDateMode) dateMode1904_ = Get16(record.data, 0) == 1;
  }
}

void WorkbookReader::AddFormat(const Record& record) {
  const size_t length = record.next - record.position - 4;
  FormatEntry entry;
  std::string text;
  if (kind_ >= 4) {
    // BIFF4 formats are numbered by their order in the sheet, later kinds by the number in the
    // record. The list size therefore has to be read before this entry is added.
    entry.index = kind_ == 4 ? uint16_t(formats_.size()) : Get16(record.data, 0);
    if (kind_ == 8 && version_ >= kBiff8Version) {
      const uint16_t characters = Get16(record.data, 2);
      const bool sixteenBit = (record.data[4] & 1) != 0;
      for (size_t i = 0; i < characters; ++i) {
        const size_t at = 5 + (sixteenBit ? 2 * i : i);
        if (at >= length) break;
        text += char(record.data[at]);  // the low byte of a 16-bit character
      }
    } else {
      for (size_t i = 0; i < record.data[2] && 3 + i < length; ++i) text += char(record.data[3 + i]);
    }
  } else {
    entry.index = uint16_t(formats_.size());
    for (size_t i = 0; i < record.data[0] && 1 + i < length; ++i) text += char(record.data[1 + i]);
  }
  entry.kind = KindOfFormatText(text);
  formats_.push_back(entry);
}

// Cells name an XF by its place in xfs_, so every XF must be added, in file order. In kind 8 the
// kind of format is settled now, from the FORMAT records read so far; in BIFF4 only the index is
// kept and KindOfXf looks it up later.
void WorkbookReader::AddXf(const Record& record) {
  FormatEntry entry;
  if (kind_ == 8) {
    // A format index with a FORMAT record of its own takes its kind (some
    // writers number their own formats below 60); any other index up to 59
    // is a built-in format.
    entry.index = Get16(record.data, 2);
    // The starting value holds unless a FORMAT record has the same index: 20 is a built-in time,
    // while 164 counts as a number until its own record, say "d-mmm-yy", makes it a date. The
    // first matching record wins.
    entry.kind = entry.index <= kLastBuiltInFormat ? KindOfBuiltInFormat(entry.index) : FormatKind::kNumber;
    for (const FormatEntry& format : formats_)
      if (format.index == entry.index) {
        entry.kind = format.kind;
        break;
      }
  } else {
    entry.index = record.data[1];
  }
  xfs_.push_back(entry);
}

// An XF or format number outside the lists gives a plain number, so a damaged reference still
// shows the cell's value.
FormatKind WorkbookReader::KindOfXf(uint16_t xf) const {
  if (xf >= xfs_.size()) return FormatKind::kNumber;
  const FormatEntry& entry = xfs_[xf];
  if (kind_ == 8) return entry.kind;
  if (kind_ == 4) return entry.index < formats_.size() ? formats_[entry.index].kind : FormatKind::kNumber;
  return FormatKind::kNumber;
}

// Gathers the SST and the CONTINUE records right behind it into one ContinuedText, then decodes
// every string into a single pool. A workbook without an SST is fine and leaves the table empty; a
// string that cannot be read in full refuses the workbook.
int16_t WorkbookReader::LoadSharedStrings() {
  Record record;
  uint32_t position = 0;
  for (; ReadRecord(position, &record) && record.type != kEof; position = record.next)
    if (record.type == kSharedStrings) break;
  if (record.type != kSharedStrings) return kWorkbookNoErr;
  ContinuedText text;
  const size_t length = record.next - record.position - 4;
  if (length < 8) return kWorkbookNotReadable;
  const uint32_t unique = Get32(record.data, 4);
  text.AddSegment(record.data.data() + 8, length - 8);
  for (position = record.next; ReadRecord(position, &record) && record.type == kContinue; position = record.next)
    text.AddSegment(record.data.data(), record.next - record.position - 4);
  // Each string takes at least three bytes: a count the records cannot hold is a lie.
  if (unique > text.bytesLeft() / 3) return kWorkbookNotReadable;
  // Must stay after the count check: the count is a raw 32-bit number from the file, and reserving
  // for it unchecked could ask for billions of entries.
  sharedOffsets_.reserve(unique);
  for (uint32_t i = 0; i < unique; ++i) {
    uint16_t characters = 0, runs = 0;
    uint8_t options = 0;
    uint32_t extension = 0;
    if (!text.Read16(&characters) || !text.Read8(&options)) return kWorkbookNotReadable;
    // The sizes of the optional parts come before the characters, the parts themselves after them.
    // Both must be consumed even though nothing uses them, or the next string would start in the
    // wrong place. Four formatting runs, for example, take 16 bytes.
    if ((options & 8) && !text.Read16(&runs)) return kWorkbookNotReadable;
    if ((options & 4) && !text.Read32(&extension)) return kWorkbookNotReadable;
    std::string value;
    uint32_t replaced = 0;
    if (!text.ReadCharacters(characters, (options & 1) != 0, kWorkbookLongTextLimit, &value, &replaced) ||
        !text.ReadBytes(size_t(runs) * 4, nullptr) || !text.ReadBytes(extension, nullptr))
      return kWorkbookNotReadable;
    ReturnsForLineFeeds(&value);
    // Each entry is an offset and a length in the pool, taken before the text is appended. Strings
    // of 3, 300 and 2 bytes get (0, 3), (3, 300) and (303, 2). sharedReplaced_ runs parallel to
    // this list.
    sharedOffsets_.emplace_back(uint32_t(sharedPool_.size()), uint32_t(value.size()));
    sharedReplaced_.push_back(replaced);
    sharedPool_ += value;
  }
  return kWorkbookNoErr;
}

std::string WorkbookReader::SharedString(uint32_t index) const {
  if (index >= sharedOffsets_.size()) return "";
  return sharedPool_.substr(sharedOffsets_[index].first, sharedOffsets_[index].second);
}

// Finds the sheet's DIMENSIONS and turns them into the extent the cells are read with. False with
// lie unset means there is nothing to read: a bad index, an unsupported kind, a FILEPASS, no
// DIMENSIONS or an empty range. lie is set only when the range contradicts the format.
bool WorkbookReader::LocateSheet(size_t index, SheetExtent* extent, bool* lie) {
  *lie = false;
  *extent = SheetExtent();
  if (index >= sheets_.size() || kind_ < 2 || kind_ > 8) return false;
  if (kind_ == 4) ReadBiff4SheetFormats(sheets_[index].position);
  Record record;
  uint32_t position = sheets_[index].position;
  for (;; position = record.next) {
    if (!ReadRecord(position, &record)) return false;
    if (record.type == kFilePass) return false;
    // A sheet without DIMENSIONS does not take the next sheet's.
    if (record.type == kEof) return false;
    if (record.type == kDimensions) break;
  }
  uint32_t first = 0, lastPlusOne = 0, columns = 0;
  uint32_t rowLimit = kOlderRowLimit;
  if (kind_ == 8 && version_ >= kBiff8Version) {
    // The field skipped at offset 8 (offset 4 in the older layout) is the first column, so the
    // column count runs from column 0 whatever the used range starts with.
    first = Get32(record.data, 0), lastPlusOne = Get32(record.data, 4), columns = Get16(record.data, 10);
    rowLimit = kBiff8RowLimit;
  } else {
    first = Get16(record.data, 0), lastPlusOne = Get16(record.data, 2), columns = Get16(record.data, 6);
  }
  // Comes before the subtraction below, which is unsigned: a first row of 5 with an end of 4 would
  // give over four billion rows. An end of 65,536 is still allowed in BIFF8, as it is one past the
  // last row.
  if (lastPlusOne > rowLimit || first > lastPlusOne || columns > kColumnLimit) {
    *lie = true;
    return false;
  }
  if (first == lastPlusOne) return false;
  extent->rows = lastPlusOne - first;
  extent->columns = columns;
  extent->firstRow = first;
  extent->cellsStart = record.next;
  return true;
}

// The data must come from ReadRecord, because the slack is subtracted to get the true length back.
// A count larger than the record gives the characters that are there. Although const, the method
// adds to charactersReplaced_, from which NextCell works out each cell's share.
std::string WorkbookReader::TextOf(const std::vector<uint8_t>& data, size_t at, bool biff8) const {
  // A u16 character count, in BIFF8 an option byte (bit 0: 16-bit
  // characters), then the characters; within the record's data only.
  const size_t length = data.size() - kFieldSlack;
  const uint16_t characters = at + 2 <= length ? Get16(data, at) : 0;
  std::string text;
  if (biff8) {
    const bool sixteenBit = at + 2 < length && (data[at + 2] & 1) != 0;
    for (size_t i = 0; i < characters && text.size() < kWorkbookLabelLimit; ++i) {
      const size_t offset = at + 3 + (sixteenBit ? 2 * i : i);
      if (offset + (sixteenBit ? 2 : 1) > length) break;
      text += sixteenBit ? AnsiOfUnit(Get16(data, offset), &charactersReplaced_) : char(data[offset]);
    }
  } else {
    for (size_t i = 0; i < characters && at + 2 + i < length && text.size() < kWorkbookLabelLimit; ++i)
      text += char(data[at + 2 + i]);
  }
  ReturnsForLineFeeds(&text);
  return text;
}

// Reads ahead from its own copy of the position, so the caller's place is unchanged and NextCell
// later passes over the STRING and CONTINUE records as types it does not take. In BIFF8 a text of
// five characters may have "ab" in the STRING and three 16-bit ones in the CONTINUE.
std::string WorkbookReader::FormulaString(uint32_t position) {
  // The STRING record after a formula (a shared or array formula between
  // them passed over); none means an empty text.
  Record record;
  while (ReadRecord(position, &record) && (record.type == kSharedFormula || record.type == kArray))
    position = record.next;
  if (record.type != kString) return "";
  if (!(kind_ == 8 && version_ >= kBiff8Version)) return TextOf(record.data, 0, false);
  ContinuedText text;
  text.AddSegment(record.data.data(), record.next - record.position - 4);
  for (position = record.next; ReadRecord(position, &record) && record.type == kContinue; position = record.next)
    text.AddSegment(record.data.data(), record.next - record.position - 4);
  uint16_t characters = 0;
  uint8_t options = 0;
  std::string value;
  // A text cut short by its record's end keeps what was read of it.
  if (text.Read16(&characters) && text.Read8(&options))
    (void)text.ReadCharacters(characters, (options & 1) != 0, kWorkbookLongTextLimit, &value, &charactersReplaced_);
  return value;
}

void WorkbookReader::NumberCell(double value, uint16_t xf, WorkbookCell* cell) const {
  cell->kind = CellKind::kNumber;
  cell->format = KindOfXf(xf);
  cell->text = ValueText(value, cell->format, dateMode1904_, locale_);
}

// Gives one cell per call and leaves position where the next call resumes; the caller starts at
// the extent's cellsStart with member 0. An EOF, a BOF or an unreadable record ends the sheet.
// Rows and columns are passed on as stored, without a check against the extent.
bool WorkbookReader::NextCell(CellPosition* position, WorkbookCell* cell) {
  Record record;
  const bool biff8 = kind_ == 8 && version_ >= kBiff8Version;
  // charactersReplaced_ is a running total over the reader, so the difference at the end is this
  // cell's own count.
  const uint32_t replacedBefore = charactersReplaced_;
  for (;; position->record = record.next, position->member = 0) {
    if (!ReadRecord(position->record, &record) || record.type == kEof || record.type == kBof) return false;
    *cell = WorkbookCell();
    cell->row = Get16(record.data, 0);
    cell->column = Get16(record.data, 2);
    const uint16_t xf = Get16(record.data, 4);
    switch (record.type) {
      case kBlank: break;
      case kNumber: NumberCell(GetDouble(record.data, 6), xf, cell); break;
      case kRk:
        cell->kind = CellKind::kNumber;
        cell->format = KindOfXf(xf);
        cell->text = RkText(Get32(record.data, 6), cell->format, dateMode1904_, locale_);
        break;
      case kMulRk: {
        // One member per call: its XF and RK at 4 + 6 * member.
        const uint32_t members = (record.next - record.position - 4 - 6) / 6;
        const uint16_t member = position->member;
        cell->column += member;
        cell->kind = CellKind::kNumber;
        // Each member has its own XF, so neighbours can differ in kind: with XFs 0, 1 and 2 being
        // a number, a date and a time, one record yields "7", "1/2/2004" and "18:00:00" in the
        // 1904 system.
        cell->format = KindOfXf(Get16(record.data, 4 + 6 * member));
        cell->text = RkText(Get32(record.data, 6 + 6 * member), cell->format, dateMode1904_, locale_);
        // While members remain, the position stays on this record and only the member moves on.
        // The last one leaves through the common end, which steps to the next record.
        if (uint32_t(member) + 1 < members) {
          position->member = uint16_t(member + 1);
          return true;
        }
        break;
      }
      case kLabel:
      case kRString:
        cell->kind = CellKind::kText;
        cell->text = TextOf(record.data, 6, biff8);
        break;
      case kLabelSst: {
        const uint32_t index = Get32(record.data, 6);
        cell->kind = CellKind::kText;
        cell->text = SharedString(index);
        // Shared strings were converted during Open, so their replacements are added here, once
        // for every cell that shows the string.
        if (index < sharedReplaced_.size()) charactersReplaced_ += sharedReplaced_[index];
        break;
      }
      case kBoolErr:
        // Byte 7 tells the two apart: 0 makes byte 6 a boolean, anything else an error code, so 7
        // followed by 1 is "#DIV/0!".
        if (record.data[7] == 0) {
          cell->kind = CellKind::kBoolean;
          cell->text = record.data[6] != 0 ? "1" : "0";
        } else {
          cell->kind = CellKind::kError;
          cell->text = ErrorCodeText(record.data[6]);
        }
        break;
      case kFormula:
        // The result takes bytes 6 to 13. 0xFFFF in its top two bytes would be a NaN as a double,
        // so it marks a result that is not a number; byte 6 then says which kind and byte 8 holds
        // the boolean or error code.
        if (record.data[12] == 0xFF && record.data[13] == 0xFF) {
          switch (record.data[6]) {
            case 1:
              cell->kind = CellKind::kBoolean;
              cell->text = record.data[8] != 0 ? "1" : "0";
              break;
            case 2:
              cell->kind = CellKind::kError;
              cell->text = ErrorCodeText(record.data[8]);
              break;
            default:
              cell->kind = CellKind::kText;
              cell->text = FormulaString(record.next);
              break;
          }
        } else {
          NumberCell(GetDouble(record.data, 6), xf, cell);
        }
        break;
      // Continues the for loop, not the switch: its step moves to the next record and resets the
      // member, so records that are not cells are passed over within one call.
      default: continue;
    }
    position->record = record.next;
    position->member = 0;
    cell->replaced = charactersReplaced_ - replacedBefore;
    return true;
  }
}

}  // namespace tabulo::importers
