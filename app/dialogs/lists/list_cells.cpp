// Row storage of the list manager: packed cells with one 16-bit offset per
// row, attribute codes, marks, check states and multi-column pieces. See
// list_record.h for the cell layout.
#include "list_cells.h"
#include <algorithm>
#include <cstring>
#include "list_interaction.h"
#include "list_scope.h"

// Stores a list's rows as packed variable-length cells in one handle, found through an array of
// 16-bit offsets at the end of the list record. Adding and deleting rows moves cell bytes and
// offsets together, and each change to the length of an existing cell goes through
// ReplaceCellTail, so offsets and bytes stay in step. Lists without the stored-rows flag keep only
// a row count here, and the shown-row readers turn to the installed source hooks for a list that
// has a source. The column functions build and read two parallel Pascal strings, a format and a
// row's pieces, which LMRowColumns walks side by side.
uint8_t LMLastAction = kLMActionNone;

namespace {

LMList gCurrentList = nullptr;

// These helpers test nothing: callers check for a null list, stored rows and the row range first.
// The pointers from Cells and Cell lead into the cell data and must be fetched again after
// anything that resizes it.
LMListRecord& Rec(LMList list) { return **list; }
bool Stored(LMList list) { return (Rec(list).flags & kLMStoredRows) != 0; }
bool RowInRange(LMList list, int32_t row) { return row >= 0 && row < Rec(list).rowCount; }
unsigned char* Cells(LMList list) { return reinterpret_cast<unsigned char*>(*Rec(list).cellData); }
int32_t CellSize(LMList list) { return XGetHandleSize(Rec(list).cellData); }
unsigned char* Cell(LMList list, int32_t row) { return Cells(list) + Rec(list).offsets[row]; }

// Resizes the list record to hold `slots` offsets (at least one).
bool SetOffsetSlots(LMList list, int32_t slots) {
  // One slot is kept even for an empty list, matching the size LMAllocateList starts with.
  slots = std::max<int32_t>(slots, 1);
  return _XSetHandleSize(reinterpret_cast<XHandle>(list), kLMHeaderSize + slots * 2) != 0;
}

// Replaces the bytes of a row's cell after its first `keep` bytes by
// `bytes`, rewrites the length byte and shifts the later rows' offsets.
// False, with nothing changed, when the cell data would pass the limit.
bool ReplaceCellTail(LMList list, int32_t row, int keep, const unsigned char* bytes, int count) {
  // A cell's length byte counts what follows it, so its total size is that byte plus 1. Replacing
  // all but the length byte of a 7-byte cell by 9 bytes gives keep 1, newTotal 10 and delta 3.
  int32_t start = Rec(list).offsets[row];
  int oldTotal = Cells(list)[start] + 1;
  int newTotal = keep + count;
  if (newTotal - 1 > 255) return false;
  int32_t delta = newTotal - oldTotal;
  int32_t size = CellSize(list);
  if (size + delta > kLMMaxCellBytes) return false;
  int32_t tailFrom = start + oldTotal;
  // Growing comes before the tail is moved, so there is room for it; shrinking comes after, since
  // cutting the handle first would lose the tail's last bytes.
  if (delta > 0 && !_XSetHandleSize(Rec(list).cellData, size + delta)) return false;
  std::memmove(Cells(list) + tailFrom + delta, Cells(list) + tailFrom, size - tailFrom);
  if (delta < 0) _XSetHandleSize(Rec(list).cellData, size + delta);
  // By now the later cells have moved, so `bytes` must not point into this list's cell data.
  // Callers that reuse old cell contents pass a local copy.
  std::memcpy(Cells(list) + start + keep, bytes, count);
  Cells(list)[start] = static_cast<unsigned char>(newTotal - 1);
  // Cells lie in row order, so the rows to shift are those starting beyond this one. With delta 3,
  // a cell at offset 11 moves to 14.
  for (int32_t r = 0; r < Rec(list).rowCount; ++r)
    if (r != row && Rec(list).offsets[r] > start) Rec(list).offsets[r] += static_cast<int16_t>(delta);
  return true;
}

// The text follows the length and attribute bytes, and also the 4-byte mark when the attribute
// says there is one.
int TextStart(const unsigned char* cell) { return (cell[1] & kLMAttrMark) ? 6 : 2; }

}  // namespace

// Scopes nest: each remembers the list that was current before it and its own list's handle state,
// and the destructor puts both back. This lets one operation call another, as LMCycleCheckState
// does. A null list leaves the current list as it was.
ListScope::ListScope(LMList list) : list_(list), previous_(gCurrentList) {
  if (!list_) return;
  state_ = XHGetState(reinterpret_cast<XHandle>(list_));
  gCurrentList = list_;
}
ListScope::~ListScope() {
  if (list_) XHSetState(reinterpret_cast<XHandle>(list_), state_);
  gCurrentList = previous_;
}

LMList LMCurrentList() { return gCurrentList; }

LMList LMAllocateList(uint32_t flags, uint32_t ticks) {
  // The cleared record gives every field not set below a zero start, among them the row count,
  // source and column format. The extra 2 bytes are the one offset slot SetOffsetSlots also keeps.
  XHandle h = _XNewHandleClear(kLMHeaderSize + 2);
  if (!h) return nullptr;
  LMList list = reinterpret_cast<LMList>(h);
  LMListRecord& r = Rec(list);
  r.cellData = _XNewHandle(0);
  if (!r.cellData) {
    XDisposeHandle(h);
    return nullptr;
  }
  r.lastActionTime = ticks;
  r.flags = flags;
  r.selectionBehaviour = 1;
  r.checkClickBehaviour = 5;
  r.handleClickBehaviour = 3;
  r.drawingEnabled = 1;
  r.defaultItem = -1;
  r.selection = -1;
  r.checkBitmap = 1540;
  r.checkStates = 2;
  return list;
}

// The bit is added to the face and nothing here takes it away, so bold and italic can combine. The
// row is ignored: the face belongs to the whole list record.
void LMStyleBold(LMList list, int32_t) {
  if (list) Rec(list).face = int16_t(Rec(list).face | kLMFaceBold);
}
void LMStyleItalic(LMList list, int32_t) {
  if (list) Rec(list).face = int16_t(Rec(list).face | kLMFaceItalic);
}

namespace {
const LMSourceHooks* gSourceHooks = nullptr;
}  // namespace

// One set of hooks serves all lists, and only the pointer is kept, so the structure must outlive
// its use.
void LMSetSourceHooks(const LMSourceHooks* hooks) { gSourceHooks = hooks; }

bool LMGetShownRowText(LMList list, int32_t row, unsigned char* text) {
  // The text is emptied before any test, so a failing call still leaves a valid empty string. The
  // buffer must not be null and needs room for a full Pascal string, 256 bytes.
  text[0] = 0;
  if (!list) return false;
  if (Rec(list).source && gSourceHooks) return gSourceHooks->rowText(list, row, text);
  return LMGetStoredRowText(list, row, text);
}

bool LMGetShownRowPieces(LMList list, int32_t row, unsigned char* text) {
  text[0] = 0;
  if (!list) return false;
  // The pieces hook is optional, unlike the other two: without it the row is read from the stored
  // cell even when the list has a source.
  if (Rec(list).source && gSourceHooks && gSourceHooks->rowPieces) return gSourceHooks->rowPieces(list, row, text);
  return LMGetCell(list, row, text);
}

void LMFreeList(LMList* list) {
  if (!list || !*list) return;
  // The source and the typing state are released first, while the record they are given is still
  // whole.
  if (Rec(*list).source && gSourceHooks) gSourceHooks->dispose(*list);
  LMForgetTypingInto(*list);
  XDisposeHandle(Rec(*list).columnFormat);
  XDisposeHandle(Rec(*list).cellData);
  XDisposeHandle(reinterpret_cast<XHandle>(*list));
  *list = nullptr;
}

bool LMAddRows(LMList list, int32_t position, int32_t count) {
  if (!list || count <= 0) return false;
  ListScope scope(list);
  int32_t rows = Rec(list).rowCount;
  // A position outside the list means append.
  if (position < 0 || position > rows) position = rows;
  // Without stored rows there are no cells or offsets to make room for; the count is all that
  // changes.
  if (!Stored(list)) {
    Rec(list).rowCount = rows + count;
    return true;
  }
  int32_t size = CellSize(list);
  // Each new row takes 2 bytes, a length byte and an attribute byte. Both handles are enlarged
  // before any data moves, and the slots are given back if the second enlargement fails, so a
  // failed call leaves the rows as they were.
  if (size + 2 * count > kLMMaxCellBytes) return false;
  if (!SetOffsetSlots(list, rows + count)) return false;
  if (!_XSetHandleSize(Rec(list).cellData, size + 2 * count)) {
    SetOffsetSlots(list, rows);
    return false;
  }
  int32_t insertAt = position < rows ? Rec(list).offsets[position] : size;
  std::memmove(Cells(list) + insertAt + 2 * count, Cells(list) + insertAt, size - insertAt);
  // Going from the last row down keeps an offset from being overwritten before it is copied. With
  // offsets 0, 4, 10, inserting 2 rows at 1 puts the new cells at 4 and 6 and the old rows at 8
  // and 14.
  for (int32_t r = rows - 1; r >= position; --r)
    Rec(list).offsets[r + count] = static_cast<int16_t>(Rec(list).offsets[r] + 2 * count);
  for (int32_t i = 0; i < count; ++i) {
    Cells(list)[insertAt + 2 * i] = 1;
    Cells(list)[insertAt + 2 * i + 1] = 0;
    Rec(list).offsets[position + i] = static_cast<int16_t>(insertAt + 2 * i);
  }
  Rec(list).rowCount = rows + count;
  return true;
}

void LMDeleteRows(LMList list, int32_t position, int32_t count) {
  if (!list) return;
  ListScope scope(list);
  LMListRecord& r = Rec(list);
  int32_t rows = r.rowCount;
  // A count of -1 means all rows and works with any position; otherwise a position outside the
  // list does nothing.
  if (position < 0 || position >= rows) {
    if (count != -1 || rows == 0) return;
    position = 0;
  }
  // A count that reaches the whole list's size also clears it from row 0, whatever the position:
  // with 5 rows, position 3 and count 5 empties the list, while count 4 removes only rows 3 and 4.
  if (count == -1 || count >= rows) {
    position = 0;
    count = rows;
  }
  count = std::min(count, rows - position);
  if (count <= 0) return;
  bool all = count == rows;
  if (Stored(list)) {
    if (all) {
      _XSetHandleSize(r.cellData, 0);
    } else {
      // Because cells lie in row order, the rows to delete form one block. With offsets 0, 4, 10
      // and 15 bytes in all, deleting row 1 removes bytes 4 to 9, and the last row's offset
      // becomes 4.
      int32_t start = r.offsets[position];
      int32_t end = position + count < rows ? r.offsets[position + count] : CellSize(list);
      int32_t removed = end - start;
      int32_t size = CellSize(list);
      std::memmove(Cells(list) + start, Cells(list) + end, size - end);
      for (int32_t row = position + count; row < rows; ++row)
        Rec(list).offsets[row - count] = static_cast<int16_t>(Rec(list).offsets[row] - removed);
      _XSetHandleSize(Rec(list).cellData, size - removed);
    }
    SetOffsetSlots(list, rows - count);
  }
  // The record is fetched anew because SetOffsetSlots has resized its handle, so the earlier
  // reference is no longer used.
  LMListRecord& after = Rec(list);
  after.rowCount = rows - count;
  // A selection that would name no row is dropped, and the focus is held to the last row, or to 0
  // in an empty list.
  if (all || after.selection >= after.rowCount) after.selection = -1;
  after.focusRow = std::clamp<int32_t>(after.focusRow, 0, std::max<int32_t>(after.rowCount - 1, 0));
}

bool LMGetCell(LMList list, int32_t row, unsigned char* buffer) {
  if (!list) return false;
  ListScope scope(list);
  if (!Stored(list) || !RowInRange(list, row)) return false;
  const unsigned char* cell = Cell(list, row);
  int start = TextStart(cell);
  // A new row has length byte 1 and its text starts at 2, so the length comes out as 0.
  int length = std::max(cell[0] + 1 - start, 0);
  buffer[0] = static_cast<unsigned char>(length);
  std::memcpy(buffer + 1, cell + start, length);
  return true;
}

bool LMSetCell(LMList list, int32_t row, const unsigned char* text) {
  if (!list || !text) return false;
  ListScope scope(list);
  if (!Stored(list) || !RowInRange(list, row)) return false;
  const unsigned char* cell = Cell(list, row);
  if (Rec(list).flags & kLMKeepMarks) {
    int keep = TextStart(cell);
    // The attribute byte and any mark stay in place and only the text is replaced. The limit of
    // 250 leaves room for them: 1 attribute byte, 4 mark bytes and 250 of text make 255, the most
    // a length byte can count.
    return ReplaceCellTail(list, row, keep, text + 1, std::min<int>(text[0], 250));
  }
  // Without kLMKeepMarks a new text drops the row's mark, both the bit and its 4 bytes, while the
  // other attributes stay. That leaves room for 254 bytes of text after the attribute.
  unsigned char attribute = cell[1] & static_cast<unsigned char>(~kLMAttrMark);
  unsigned char bytes[256];
  bytes[0] = attribute;
  int length = std::min<int>(text[0], 254);
  std::memcpy(bytes + 1, text + 1, length);
  return ReplaceCellTail(list, row, 1, bytes, length + 1);
}

int32_t LMGetCellFlag(LMList list, int32_t row, int16_t code) {
  if (!list) return 0;
  ListScope scope(list);
  if (!Stored(list) || !RowInRange(list, row)) return 0;
  const unsigned char* cell = Cell(list, row);
  unsigned char a = cell[1];
  switch (code) {
    case kLMCodeCheckState: return a & kLMAttrCheckMask;
    case kLMCodeMark: {
      // A row without a mark answers 0, which is unambiguous because LMSetCellFlag removes the
      // mark when given 0.
      if (!(a & kLMAttrMark)) return 0;
      int32_t mark;
      std::memcpy(&mark, cell + 2, 4);
      return mark;
    }
    case kLMCodeDimmed: return (a & kLMAttrDimmed) ? 1 : 0;
    case kLMCodeLocked: return (a & kLMAttrLocked) ? 1 : 0;
    case kLMCodeCheckDisabled: return (a & kLMAttrCheckDisabled) ? 1 : 0;
    case kLMCodeStyled: return (a & kLMAttrStyled) ? 1 : 0;
    case kLMCodeUnselectable: return (a & kLMAttrUnselectable) ? 1 : 0;
    default: return 0;
  }
}

bool LMSetCellFlag(LMList list, int32_t row, int16_t code, int32_t value) {
  if (!list) return false;
  ListScope scope(list);
  if (!Stored(list) || !RowInRange(list, row)) return false;
  unsigned char* cell = Cell(list, row);
  unsigned char bit = 0;
  switch (code) {
    case kLMCodeCheckState:
      // A disabled check box refuses a new state from code as well as from the user; its state can
      // change only after kLMCodeCheckDisabled is cleared.
      if (cell[1] & kLMAttrCheckDisabled) return false;
      cell[1] = static_cast<unsigned char>((cell[1] & ~kLMAttrCheckMask) | (value & kLMAttrCheckMask));
      return true;
    case kLMCodeMark: {
      bool has = (cell[1] & kLMAttrMark) != 0;
      int textStart = TextStart(cell);
      int textLength = cell[0] + 1 - textStart;
      unsigned char bytes[5 + 255];  // a mark before a long text is refused below, not cut
      // The cell is rebuilt in a local buffer as attribute, optional mark and old text, because
      // adding or removing the 4 mark bytes shifts the text. With a mark, a text over 250 bytes
      // makes ReplaceCellTail answer false and the cell stays as it was.
      bytes[0] = cell[1];
      int count = 1;
      if (value != 0) {
        bytes[0] |= kLMAttrMark;
        std::memcpy(bytes + 1, &value, 4);
        count = 5;
      } else if (!has) {
        return true;
      } else {
        bytes[0] &= static_cast<unsigned char>(~kLMAttrMark);
      }
      std::memcpy(bytes + count, cell + textStart, textLength);
      return ReplaceCellTail(list, row, 1, bytes, count + textLength);
    }
    case kLMCodeDimmed: bit = kLMAttrDimmed; break;
    case kLMCodeLocked: bit = kLMAttrLocked; break;
    case kLMCodeCheckDisabled: bit = kLMAttrCheckDisabled; break;
    case kLMCodeStyled: bit = kLMAttrStyled; break;
    case kLMCodeUnselectable: bit = kLMAttrUnselectable; break;
    default: return false;
  }
  // Only the value 1 sets the bit; any other value, such as 2, clears it.
  if (value == 1) cell[1] |= bit;
  else cell[1] &= static_cast<unsigned char>(~bit);
  return true;
}

bool LMIsRowHighlightable(LMList list, int32_t row) {
  // A row that is out of range or not stored here counts as highlightable, so callers must check
  // the range themselves, as LMGetSelection does.
  if (!list || !Stored(list) || !RowInRange(list, row)) return list != nullptr;
  unsigned char a = Cell(list, row)[1];
  if (a & kLMAttrUnselectable) return false;
  if ((Rec(list).flags & kLMDimmable) && (a & kLMAttrDimmed)) return false;
  return true;
}

bool LMGetSelection(LMList list, int32_t* row) {
  if (row) *row = -1;
  if (!list) return false;
  ListScope scope(list);
  int32_t selection = Rec(list).selection;
  // A stored selection that is out of range or cannot be highlighted is reported as none, but the
  // record keeps it.
  if (selection < 0 || !RowInRange(list, selection) || !LMIsRowHighlightable(list, selection)) return false;
  if (row) *row = selection;
  return true;
}

bool LMCycleCheckState(LMList list, int32_t row) {
  if (!list) return false;
  ListScope scope(list);
  if (!Stored(list) || !RowInRange(list, row)) return false;
  if (LMGetCellFlag(list, row, kLMCodeCheckDisabled)) return false;
  int32_t next = LMGetCellFlag(list, row, kLMCodeCheckState) + 1;
  // With 2 states a row goes 0, 1, 0; with 3 it goes 0, 1, 2, 0.
  if (next >= Rec(list).checkStates) next = 0;
  return LMSetCellFlag(list, row, kLMCodeCheckState, next);
}

bool LMExchangeCells(LMList list, int32_t a, int32_t b) {
  if (!list) return false;
  ListScope scope(list);
  if (!Stored(list) || !RowInRange(list, a) || !RowInRange(list, b)) return false;
  if (a == b) return true;
  // Both cells are copied out first, since the first replacement overwrites one of them and moves
  // what follows it.
  unsigned char cellA[256], cellB[256];
  std::memcpy(cellA, Cell(list, a), Cell(list, a)[0] + 1);
  std::memcpy(cellB, Cell(list, b), Cell(list, b)[0] + 1);
  // Same total size before and after, so neither replacement can fail for room
  // once the first has been made: do the shrinking one first.
  int32_t first = cellA[0] >= cellB[0] ? a : b;
  const unsigned char* firstBytes = first == a ? cellB : cellA;
  int32_t second = first == a ? b : a;
  const unsigned char* secondBytes = first == a ? cellA : cellB;
  ReplaceCellTail(list, first, 1, firstBytes + 1, firstBytes[0]);
  return ReplaceCellTail(list, second, 1, secondBytes + 1, secondBytes[0]);
}

const unsigned char* LMCellBytes(LMList list, int32_t row) {
  if (!list || !Stored(list) || !RowInRange(list, row)) return nullptr;
  return Cell(list, row);
}

int32_t LMCellDataSize(LMList list) { return list ? CellSize(list) : 0; }

void LMSetColumnFormat(LMList list, const unsigned char* format) {
  if (!list) return;
  ListScope scope(list);
  XHandle copy = nullptr;
  // The new format is copied before the old one is released, so `format` may point into the old
  // one. If the copy fails the list is left with no format.
  if (format && _XPtrToHand(format, &copy, format[0] + 1) == 0) copy = nullptr;
  XDisposeHandle(Rec(list).columnFormat);
  Rec(list).columnFormat = copy;
}

void LMSetCheckStates(LMList list, int16_t checkBitmap, int16_t states) {
  if (!list) return;
  Rec(list).checkBitmap = checkBitmap;
  Rec(list).checkStates = std::min<int16_t>(states, 4);
}

namespace {

void AppendBytes(const unsigned char* format, const unsigned char* bytes, int count, unsigned char* result) {
  // Building in a local buffer lets `result` be the same string as `format`, as LMAppendCellIcon
  // needs. What does not fit in 255 bytes is cut off; LMParseColumnFormat stops at a format entry
  // that runs past the end.
  unsigned char out[256];
  int length = format ? format[0] : 0;
  if (format) std::memcpy(out + 1, format + 1, length);
  int room = std::min(count, 255 - length);
  std::memcpy(out + 1 + length, bytes, room);
  out[0] = static_cast<unsigned char>(length + room);
  std::memcpy(result, out, out[0] + 1);
}

}  // namespace

void LMAppendTextColumn(const unsigned char* format, bool rightAligned, int16_t x, int16_t width,
                        unsigned char* result) {
  // The top bit of the position holds the alignment, which leaves 15 bits for x. Right-aligned at
  // x 100 with width 50 gives the entry 5, 0, 0x80, 0x64, 0, 50, where 5 counts the bytes after it
  // and 0 marks a text column.
  uint16_t position = static_cast<uint16_t>((x & 0x7FFF) | (rightAligned ? 0x8000 : 0));
  const unsigned char entry[6] = {5, 0, static_cast<unsigned char>(position >> 8),
                                  static_cast<unsigned char>(position),
                                  static_cast<unsigned char>(static_cast<uint16_t>(width) >> 8),
                                  static_cast<unsigned char>(width)};
  AppendBytes(format, entry, 6, result);
}

void LMAppendIconColumn(const unsigned char* format, int16_t bitmap, uint8_t state, int16_t x,
                        unsigned char* result) {
  // The second byte, 255, marks an icon column. Numbers are stored high byte first, so bitmap 1540
  // becomes 6, 4.
  const unsigned char entry[7] = {6, 255, static_cast<unsigned char>(static_cast<uint16_t>(bitmap) >> 8),
                                  static_cast<unsigned char>(bitmap), state,
                                  static_cast<unsigned char>(static_cast<uint16_t>(x) >> 8),
                                  static_cast<unsigned char>(x)};
  AppendBytes(format, entry, 7, result);
}

void LMAppendCellText(unsigned char* cellText, const unsigned char* piece) {
  int current = cellText[0];
  int length = piece[0];
  // Text is cut so that the pieces end near 250 bytes: with 245 in use, a 10-byte piece keeps 5.
  // Later pieces are still added as empty ones while a byte is left, which keeps pieces and
  // columns in step. A piece's length thus stays below 255, the byte that opens an icon piece.
  if (current + length >= 250) length = std::max(250 - current, 0);
  if (current + 1 + length > 255) return;
  cellText[current + 1] = static_cast<unsigned char>(length);
  std::memcpy(cellText + current + 2, piece + 1, length);
  cellText[0] = static_cast<unsigned char>(current + 1 + length);
}

void LMAppendCellIcon(unsigned char* cellText, int16_t bitmap, uint8_t state) {
  // Unlike a text piece, an icon piece has no length byte: it is 255, the bitmap number and the
  // state, 4 bytes in all.
  const unsigned char piece[4] = {255, static_cast<unsigned char>(static_cast<uint16_t>(bitmap) >> 8),
                                  static_cast<unsigned char>(bitmap), state};
  AppendBytes(cellText, piece, 4, cellText);
}

int LMParseColumnFormat(const unsigned char* format, LMColumn* columns, int maxColumns) {
  if (!format) return 0;
  int count = 0, at = 1, end = format[0] + 1;
  while (at < end && count < maxColumns) {
    int entryLength = format[at];
    // An entry running past the format's end stops the reading. One of unknown kind or too short
    // is skipped by its length and not counted, so it does not shift the column numbers.
    if (at + 1 + entryLength > end) break;
    const unsigned char* e = format + at + 1;
    LMColumn c{};
    if (entryLength >= 5 && e[0] == 0) {
      uint16_t position = static_cast<uint16_t>(e[1] << 8 | e[2]);
      c.rightAligned = (position & 0x8000) != 0;
      c.x = static_cast<int16_t>(position & 0x7FFF);
      c.width = static_cast<int16_t>(e[3] << 8 | e[4]);
      columns[count++] = c;
    } else if (entryLength >= 6 && e[0] == 255) {
      c.icon = true;
      c.bitmap = static_cast<int16_t>(e[1] << 8 | e[2]);
      c.state = e[3];
      c.x = static_cast<int16_t>(e[4] << 8 | e[5]);
      columns[count++] = c;
    }
    at += 1 + entryLength;
  }
  return count;
}

void LMGetColumnPiece(const unsigned char* format, const unsigned char* cellText, int column,
                      unsigned char* piece) {
  // `piece` is emptied before `cellText` is read, so the two must be different buffers. Column
  // numbers count icon columns too.
  piece[0] = 0;
  LMDrawnColumn drawn[64];
  const int count = LMRowColumns(format, cellText, drawn, 64);
  if (column >= 1 && column <= count && !drawn[column - 1].column.icon)
    std::memcpy(piece, drawn[column - 1].text, size_t(drawn[column - 1].text[0]) + 1);
}

int LMRowColumns(const unsigned char* format, const unsigned char* cellText, LMDrawnColumn* drawn, int maxColumns) {
  LMColumn columns[64];
  const int count = LMParseColumnFormat(format, columns, std::min(maxColumns, 64));
  int at = 1;
  const int end = cellText[0] + 1;
  for (int i = 0; i < count; ++i) {
    drawn[i].column = columns[i];
    drawn[i].text[0] = 0;
    if (columns[i].icon) {
      // An icon column uses up a piece only when an icon piece comes next; otherwise it keeps the
      // format's bitmap and state. With columns text, icon, text and the pieces "ab" and "c", the
      // icon is the default one and "c" goes to the third column.
      if (at + 3 < end && cellText[at] == 255) {
        drawn[i].column.bitmap = static_cast<int16_t>(cellText[at + 1] << 8 | cellText[at + 2]);
        drawn[i].column.state = cellText[at + 3];
        at += 4;
      }
      continue;
    }
    if (at >= end) continue;
    // A piece's length is held to the bytes left in the cell, so a damaged length cannot read
    // beyond it.
    const int length = std::min<int>(cellText[at], end - at - 1);
    drawn[i].text[0] = static_cast<unsigned char>(length);
    std::memcpy(drawn[i].text + 1, cellText + at + 1, length);
    at += 1 + length;
  }
  return count;
}

bool LMGetStoredRowText(LMList list, int32_t row, unsigned char* text) {
  text[0] = 0;
  if (!LMGetCell(list, row, text)) return false;
  if ((Rec(list).flags & kLMMultiColumn) && Rec(list).searchColumn > 0 && Rec(list).columnFormat) {
    unsigned char cell[256];
    // The cell is copied because LMGetColumnPiece empties its result before reading. A search
    // column of 0 leaves the whole cell text as the answer.
    std::memcpy(cell, text, text[0] + 1);
    LMGetColumnPiece(reinterpret_cast<unsigned char*>(*Rec(list).columnFormat), cell, Rec(list).searchColumn,
                     text);
  }
  return true;
}
