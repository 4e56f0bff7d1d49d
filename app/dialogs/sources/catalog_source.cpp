// Catalog and index sources of list-manager lists, and field lists. See
// catalog_source.h.
#include "catalog_source.h"

#include <cstring>
#include <string>

#include "field_list_model.h"
#include "fields/field_area.h"
#include "indexes/index_walker.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "password_entry.h"
#include "password_list.h"
#include "records/record_set.h"
#include "relations/relationships.h"
#include "relationship_catalog.h"
#include "sorting/sort_specs.h"
#include "source_rows.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "value_list_items.h"
#include "value_list_texts.h"
#include "value_text.h"
#include "values/field_ref.h"
#include "values/value_translation.h"

using namespace tabulo::core;
using tabulo::valuelists::ListText;

namespace {

// Joined below an entry's key by EntryName and ReadEntry, so in a password list the same sub-key
// holds the entry's stored record instead of a name.
constexpr uint8_t kNameSubKey = 1;
// ReloadFieldList joins this and kFieldAreas into the path (3, 5) and descends it from the
// document's local slot to reach the field catalog.
constexpr uint8_t kFieldRoot = 3;
constexpr uint8_t kFieldAreas = 5;
constexpr int16_t kWindowTexts = 1004;  // 15 what cannot be found, 17 an unknown name
constexpr int16_t kExchangeTexts = 1600;  // 15 " by "
constexpr int16_t kValueListTexts = 1950;  // 9 a key missing from the second catalog
constexpr uint32_t kOrderListFlags = 0x792;
constexpr uint32_t kValueListFlags = 0x44108;

// Null until LMSetDocumentNamer is called; RelationshipText then works with an empty own name.
std::string (*gDocumentNamer)(DocRecord*) = nullptr;

// Dereferences the handle without a test, so a caller must know that the list is not null.
LMListRecord& Rec(LMList list) { return **list; }

// Null for a missing list and for a list without a source; row readers take that to mean that the
// list stores its own text. The record is raw handle memory viewed as a struct, so no destructor
// runs and DisposeSource has to free what it holds.
LMCatalogSource* Source(LMList list) {
  if (!list || !Rec(list).source) return nullptr;
  return reinterpret_cast<LMCatalogSource*>(*Rec(list).source);
}

// With either flag set a cell holds the key of an entry, not text to show.
bool KeyCells(LMList list) { return (Rec(list).flags & (kLMKeyCells | kLMHandles)) != 0; }

// Copies the length byte and the characters; the target needs room for 256 bytes.
void SetText(unsigned char* text, const uint8_t* pascal) { std::memcpy(text, pascal, size_t(pascal[0]) + 1); }
// The length has to fit in one byte, so a longer value is cut at 255 bytes.
void SetText(unsigned char* text, const std::string& value) {
  const size_t length = value.size() > 255 ? 255 : value.size();
  text[0] = uint8_t(length);
  std::memcpy(text + 1, value.data(), length);
}
std::string Plain(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// One text piece of a multi-column row.
void AppendPiece(unsigned char* text, const std::string& piece) {
  unsigned char pascal[256];
  SetText(pascal, piece);
  LMAppendCellText(text, pascal);
}

// The kinds whose rows are several pieces, one per column.
bool IsMultiPieceKind(uint8_t kind) {
  return kind == kLMKindOrder || kind == kLMKindFieldRows || kind == kLMKindRelationships;
}

// The buffer starts as an empty Pascal string, so a lookup that writes nothing gives an empty
// name. Callers pass a null relationship key for a field of the document itself.
std::string QualifiedName(DocRecord* document, const uint8_t* relationshipKey, const uint8_t* fieldKey) {
  uint8_t name[256] = {0};
  GetQualifiedFieldName(document, relationshipKey, fieldKey, name);
  return Plain(name);
}

// A field-value key (relationship, field, repetition) split and named.
std::string QualifiedValueKeyName(DocRecord* document, const uint8_t* valueKey) {
  StoreKey relationship, field;
  uint16_t repetition = 1;
  // A key that cannot be split is named with two null keys, so the text is whatever
  // GetQualifiedFieldName gives for no field. The repetition is split off but not shown.
  if (!SplitFieldValueKey(valueKey, relationship, field, &repetition)) return QualifiedName(document, nullptr, nullptr);
  return QualifiedName(document, relationship, field);
}

// The catalog walked through the source's walking cursor; each step leaves
// the key reached in the source's current key.
class CatalogWalk : public SourceWalk {
 public:
  // A walk object lives for one row request. What must last between requests (the cursor, the
  // current key, the last row) is kept in the source it refers to.
  explicit CatalogWalk(LMCatalogSource& source) : source_(source) {}
  void PlaceBeforeFirst() override { StoreSeekFirst(source_.walkingCursor); }
  // Called for its side effect: it places the cursor at the highest bound key, so that the next
  // backward step reaches the last entry. The answer does not matter.
  void PlaceAfterLast() override { StoreKeyExists(source_.walkingCursor, kHighestBoundKey); }
  bool Step(int direction) override {
    ++source_.steps;
    return direction > 0 ? StoreNextKey(source_.walkingCursor, source_.currentKey)
                         : StorePrevKey(source_.walkingCursor, source_.currentKey);
  }

 private:
  LMCatalogSource& source_;
};

// The index walked through the source's walker; each step leaves the index
// value reached in the source's current key.
class IndexWalk : public SourceWalk {
 public:
  explicit IndexWalk(LMCatalogSource& source) : source_(source) {}
  void PlaceBeforeFirst() override { IndexWalkerToStart(source_.indexWalker); }
  void PlaceAfterLast() override { IndexWalkerToEnd(source_.indexWalker); }
  bool Step(int direction) override {
    ++source_.steps;
    // The walker also hands back a record key; only the value is needed for the row.
    StoreKey record;
    uint8_t value[256];
    const bool stepped = direction > 0 ? IndexWalkerNext(source_.indexWalker, 0, value, record)
                                       : IndexWalkerPrev(source_.indexWalker, 0, value, record);
    // Copied only after a successful step, so a step off either end leaves the last value reached
    // in the current key.
    if (stepped) std::memcpy(source_.currentKey, value, size_t(value[0]) + 1);
    return stepped;
  }

 private:
  LMCatalogSource& source_;
};

// The value of the name sub-key below the entry's key.
bool EntryName(LMCatalogSource& source, const uint8_t* key, uint8_t* name) {
  StoreKey path;
  name[0] = 0;
  // A failed join returns before the cursor has moved, with the name already emptied.
  if (!KeyJoin2(path, key, KeyOfByte(kNameSubKey))) return false;
  const bool read = StoreGet(source.walkingCursor, path, name);
  // The read moved the walking cursor: back onto the row's entry, so the
  // next step goes on from it.
  StoreKeyExists(source.walkingCursor, source.currentKey);
  return read;
}

// OpenWithFullAccess tests the list manager's own constant; the build stops if it ever differs
// from the one the password code uses.
static_assert(kLMFullAccessPrivilege == tabulo::passwords::kEntireFilePrivilege, "the entire-file bit");

// Whether the password the document is open with has the entire-file
// privilege (its bit among the password's bits the document keeps).
bool OpenWithFullAccess(const DocRecord* document) {
  // No document counts as no privilege.
  return document != nullptr && (document->privileges & kLMFullAccessPrivilege) != 0;
}

// The stored record of the password entry at `key`.
bool ReadEntry(int16_t cursor, const uint8_t* key, tabulo::passwords::PasswordEntry* entry) {
  StoreKey path;
  uint8_t value[256] = {};
  // The read leaves the cursor on the sub-key, not on the entry. Callers that go on walking must
  // put it back: KindText and LookForBlankPassword both do so with StoreKeyExists.
  if (!KeyJoin2(path, key, KeyOfByte(kNameSubKey)) || !StoreGet(cursor, path, value)) return false;
  std::memcpy(entry->bytes, value, sizeof entry->bytes);
  return entry->Usable();
}

// Finds, once per attachment, the entry a blank password opens (the list
// holds at most one): rows are drawn often and each check costs a full hash.
void LookForBlankPassword(LMCatalogSource& source) {
  if (source.blankLookedFor) return;
  // Set before the search, so a search that fails or finds nothing is not repeated for each row
  // drawn. ClearPosition resets it when a new catalog is attached.
  source.blankLookedFor = true;
  source.blankKey[0] = 0;
  int16_t walk = 0;
  // The search walks a cursor of its own, because moving the walking cursor would break its
  // agreement with lastRow.
  if (!StoreNewCursor(&walk)) return;
  StoreCopyCursor(source.walkingCursor, walk);
  StoreSeekFirst(walk);
  StoreKey key;
  while (StoreNextKey(walk, key)) {
    tabulo::passwords::PasswordEntry entry;
    const bool read = ReadEntry(walk, key, &entry);
    if (read && tabulo::passwords::VerifyPassword("", entry)) {
      KeyCopy(source.blankKey, key);
      break;
    }
    // ReadEntry moved the cursor below the entry; without this the next step would not start from
    // the entry itself.
    StoreKeyExists(walk, key);
  }
  StoreFreeCursor(walk);
}

// An order entry (a 20-byte sort specification read by its key): the
// qualified name of its field and the picture of its state.
void OrderText(LMCatalogSource& source, const uint8_t* key, unsigned char* text) {
  uint8_t entry[kMaxStoreData];
  uint16_t length = 0;
  const bool read = StoreGetData(source.walkingCursor, key, entry, &length);
  // Put back whether or not the read succeeded, since either may have moved the cursor off the
  // current row.
  StoreKeyExists(source.walkingCursor, source.currentKey);
  // Too short an entry leaves the row empty. One of at least 8 bytes but less than a whole
  // specification is accepted, and the part it lacks stays zero.
  if (!read || length < 8) return;
  SortSpec spec{};
  std::memcpy(&spec, entry, length < sizeof spec ? length : sizeof spec);
  // Key lengths above 5 are cut before the name lookup relies on them.
  if (spec.fieldKey[0] > 5) spec.fieldKey[0] = 5;
  if (spec.relationshipKey[0] > 5) spec.relationshipKey[0] = 5;
  AppendPiece(text, QualifiedName(source.document, spec.relationshipKey, spec.fieldKey));
  // Picks one of six pictures: bit 0x01 wins and gives 0, otherwise descending gives 1 and
  // ascending 2; sorting by summary adds 3. A descending entry sorted by summary gives 1 + 3 = 4,
  // the bitmap kOrderStateBitmaps + 4.
  int16_t state = (spec.options & 0x01) ? 0 : (spec.options & kSortDescending) ? 1 : 2;
  if (spec.options & kSortBySummary) state += 3;
  LMAppendCellIcon(text, int16_t(kOrderStateBitmaps + state), 0);
}

// A field pair cell: a field key (its own length byte first), a zero byte,
// what the filling dialog keeps there, a zero byte and a field-value key.
void FieldPairText(LMCatalogSource& source, const uint8_t* cell, unsigned char* text) {
  // One past the last byte of the cell; each part is checked against it before it is copied.
  // Example: the cell 10, 2,a,b, 0, x, 0, 3,p,q,r has end 11. The field key is read at 1, the zero
  // found at 4, the filler's x skipped, the second zero found at 6, and the value key read at 7,
  // ending exactly at 11.
  const int end = cell[0] + 1;
  int at = 1;
  uint8_t field[256] = {0};
  const int fieldLength = cell[at];
  // A field key that runs past the cell leaves the text as KindText set it, empty.
  if (at + 1 + fieldLength > end) return;
  std::memcpy(field, cell + at, size_t(fieldLength) + 1);
  std::string shown = QualifiedName(source.document, nullptr, field);
  at += 1 + fieldLength;
  if (at < end && cell[at] == 0) {
    ++at;
    while (at < end && cell[at] != 0) ++at;  // the filler's own part
    // The filler's part ends at the first zero byte, so it must not contain one. When nothing
    // follows that zero, or the value key is cut short, only the field's name is shown.
    if (at < end && cell[at] == 0 && at + 1 < end) {
      ++at;
      uint8_t valueKey[256] = {0};
      const int keyLength = cell[at];
      if (at + 1 + keyLength <= end) {
        std::memcpy(valueKey, cell + at, size_t(keyLength) + 1);
        shown += ListText(kExchangeTexts, 15) + QualifiedValueKeyName(source.document, valueKey);
      }
    }
  }
  SetText(text, shown);
}

// A relationship row: its name, its match fields, its related file.
void RelationshipText(LMCatalogSource& source, const uint8_t* key, unsigned char* text) {
  using namespace tabulo::relationships_dialog;
  DocRecord* document = source.document;
  // Every way out of this function has appended exactly three pieces, with this text standing in
  // for what cannot be found, so the columns stay aligned.
  const std::string unknown = ListText(kWindowTexts, 15);
  uint8_t name[256] = {0};
  AppendPiece(text, GetRelationName(document, key, name) ? Plain(name) : ListText(kWindowTexts, 17));
  RelationshipParts parts;
  if (!ReadRelationship(document, key, &parts)) {
    AppendPiece(text, " " + unknown);
    AppendPiece(text, unknown);
    return;
  }
  AppendPiece(text, MatchText(document, parts.record, " " + unknown));
  // The related file is opened as field lists through the relationship open it.
  DocRecord* related = nullptr;
  if (!ResolveRelation(document, key, true, &related) || !related) {
    AppendPiece(text, unknown);
    return;
  }
  const std::string ownName = gDocumentNamer ? gDocumentNamer(related) : std::string();
  // A relationship from the document to itself shows the document's own name, or the unknown text
  // when there is none; for another file the choice is left to RelatedFileText.
  AppendPiece(text, related == document ? (ownName.empty() ? unknown : ownName)
                                        : RelatedFileText(document, parts.record, ownName, unknown));
}

// A field row as the Define Fields list shows it: name, type, options.
void FieldRowText(LMCatalogSource& source, const uint8_t* key, unsigned char* text) {
  if (!source.document) return;
  FieldDocument fields = FieldDocumentOf(source.document);
  uint8_t name[256] = {0};
  GetFieldName(&fields, key, name);
  // Appended even when the name is empty, so that type and options keep their columns.
  AppendPiece(text, Plain(name));
  AppendPiece(text, tabulo::fields_dialog::FieldTypeText(&fields, key));
  AppendPiece(text, tabulo::fields_dialog::FieldOptionsText(source.document, key));
}

// The text of an entry whose key is `key` in row `row`, by the source's kind
// (several pieces for the multi-column kinds).
void KindText(LMCatalogSource& source, const uint8_t* key, int32_t row, unsigned char* text) {
  // Emptied first, because many of the ways out below return without writing: an empty key or a
  // failed read shows as an empty row.
  text[0] = 0;
  if (key[0] == 0) return;
  uint8_t value[256];
  switch (source.kind) {
    case kLMKindOrder:
      OrderText(source, key, text);
      return;
    case kLMKindFieldRows:
      FieldRowText(source, key, text);
      return;
    case kLMKindFieldPairs:
      FieldPairText(source, key, text);
      return;
    case kLMKindFieldValueKeys:
    case kLMKindWalkedValueKeys:
      SetText(text, QualifiedValueKeyName(source.document, key));
      return;
    case kLMKindRelationships:
      RelationshipText(source, key, text);
      return;
    case kLMKindPasswords: {
      // Only the row's place is shown: a stored password cannot be read
      // back, and the blank one has its own text.
      tabulo::passwords::PasswordEntry entry;
      // The privilege is tested first, so without it the stored record is not read at all and the
      // row stays empty.
      const bool read = OpenWithFullAccess(source.document) && ReadEntry(source.walkingCursor, key, &entry);
      StoreKeyExists(source.walkingCursor, source.currentKey);
      if (!read) return;
      LookForBlankPassword(source);
      SetText(text, tabulo::passwords::PasswordRowText(row + 1, KeyCompare(key, source.blankKey)));
      return;
    }
    case kLMKindKeyNames:
      // The group list keeps each name under its key.
      if (StoreGet(source.walkingCursor, key, value)) SetText(text, value);
      StoreKeyExists(source.walkingCursor, source.currentKey);
      return;
    case kLMKindSecondCatalog:
      // The key comes from the first catalog and its text from the second. The lookup moves only
      // the second cursor, so the walking cursor needs no putting back.
      if (source.secondCursor != kLMNoCursor && StoreGet(source.secondCursor, key, value))
        SetText(text, value);
      else
        SetText(text, ListText(kValueListTexts, 9));
      return;
    case kLMKindRelatedFields:
      // Fields of a related file carry the prefix "::", so a field Name is shown as ::Name.
      // LMGetRowName returns the name without it.
      if (EntryName(source, key, value)) SetText(text, "::" + std::string(reinterpret_cast<char*>(value + 1), value[0]));
      return;
    default:
      if (EntryName(source, key, value)) SetText(text, value);
      return;
  }
}

// An index value as display text.
void IndexText(LMCatalogSource& source, unsigned char* text) {
  uint8_t value[256];
  // Converted in a copy, as StoreTextIndexToStr changes the value in place and the current key
  // must stay the index value.
  std::memcpy(value, source.currentKey, size_t(source.currentKey[0]) + 1);
  if (source.kind == kLMKindTextIndex) {
    uint8_t fieldKey[8] = {0};
    // The index key is (1, field): the field key is its second segment.
    if (source.indexKey[0] > 2 && source.indexKey[1] == 1) {
      // Segments carry their own length byte, so the index key 5, 1,1, 2,a,b has the field's
      // length 2 at byte 3 and its bytes from 4. The field key built from it is 3, 2,a,b: total
      // length, segment length, bytes.
      const uint8_t length = source.indexKey[3];
      fieldKey[0] = uint8_t(length + 1);
      fieldKey[1] = length;
      std::memcpy(fieldKey + 2, source.indexKey + 4, length > 5 ? 5 : length);
    }
    if (source.document) StoreTextIndexToStr(source.document->mainSlot, fieldKey, value);
    SetText(text, value);
    return;
  }
  const int16_t type = source.kind == kLMKindNumberIndex ? 2 : source.kind == kLMKindDateIndex ? 3 : 4;
  // The document's own formats are preferred; without a document or formats the application's are
  // used.
  const TFileFormatRec* formats = source.document && source.document->formats ? source.document->formats : AppFormatRec();
  uint8_t shown[256] = {0};
  Intl_IndexToStr(type, value, formats, shown);
  SetText(text, shown);
}

// Moves the value-list iterator onto the row by a signed number of items
// from where it stands, restarting from either end when that is nearer.
bool ReachValueListItem(LMCatalogSource& source, int32_t row, int32_t rows, tabulo::valuelists::ValueListItem* item) {
  tabulo::valuelists::ValueListItems& items = *source.valueListItems;
  const int32_t last = source.lastRow;
  auto move = [&](int32_t step) {
    source.steps += uint32_t(step < 0 ? -step : step);
    return items.Next(step, item);
  };
  bool reached;
  if (row == 0) {
    items.Rewind();
    // Rewind stands before the first item, so one step lands on row 0.
    reached = move(1);
  } else if (last >= 0 && (row == last || row == last + 1)) {
    // A step of 0 reads the item under the iterator again, which serves a repeated request for the
    // same row.
    reached = move(row - last);
  } else if (last < 0 || row < last) {
    // Going back from last = 90, the limit is 90 - 30 = 60: row 60 is reached from the start in 61
    // steps, row 61 by 29 steps back. Without a known position the walk starts from the beginning.
    if (last < 0 || row <= last - last / 3) {
      items.Rewind();
      reached = move(row + 1);
    } else {
      reached = move(row - last);
    }
  } else if (row > rows - (rows - last) / 3) {
    items.WindToEnd();
    reached = move(row - rows);
  } else {
    reached = move(row - last);
  }
  // After a failed move the iterator's place is unknown; -1 makes the next request start from the
  // beginning.
  source.lastRow = reached ? row : -1;
  return reached;
}

// The row's whole text: for multi-column kinds its pieces.
bool SourceRowPieces(LMList list, int32_t row, unsigned char* text) {
  text[0] = 0;
  LMCatalogSource* source = Source(list);
  if (!source) return LMGetStoredRowText(list, row, text);
  if (row < 0 || row >= Rec(list).rowCount) return false;
  // The iterator and the walker are tested before the kind and the flags. ClearPosition empties
  // both at each attachment, so at most one is set.
  if (source->valueListItems) {
    tabulo::valuelists::ValueListItem item;
    if (!ReachValueListItem(*source, row, Rec(list).rowCount, &item)) return false;
    SetText(text, item.display);
    return true;
  }
  if (source->indexWalker) {
    IndexWalk walk(*source);
    SourcePosition position{source->lastRow};
    const bool reached = ReachIndexRow(walk, position, row, Rec(list).rowCount);
    // Written back on failure too, since the walk has moved the walker and the next request must
    // start from where it really stands.
    source->lastRow = position.lastRow;
    if (!reached) return false;
    IndexText(*source, text);
    return true;
  }
  // Rows with stored keys are read straight from their cells, in any order and without walking.
  // Only lists that store no such cells use the catalog walk below.
  if ((KeyCells(list) || source->kind == kLMKindFieldPairs) && (Rec(list).flags & kLMStoredRows)) {
    // The cell holds the entry's key (or the parts of a field pair).
    unsigned char key[256];
    if (!LMGetCell(list, row, key)) return false;
    StoreKey storeKey;
    std::memcpy(storeKey, key, size_t(key[0]) + 1);
    KindText(*source, storeKey, row, text);
    return true;
  }
  CatalogWalk walk(*source);
  SourcePosition position{source->lastRow};
  // ReachCatalogRow is given at least one visible row, even when the list reports none.
  const int16_t visible = Rec(list).visibleRows > 0 ? Rec(list).visibleRows : 1;
  const bool reached = ReachCatalogRow(walk, position, row, Rec(list).rowCount, visible);
  source->lastRow = position.lastRow;
  if (!reached) return false;
  KindText(*source, source->currentKey, row, text);
  return true;
}

// The row's text as one piece: in a multi-column kind the piece of the
// list's search column (the first piece without a column format).
bool SourceRowText(LMList list, int32_t row, unsigned char* text) {
  if (!SourceRowPieces(list, row, text)) return false;
  LMCatalogSource* source = Source(list);
  if (!source || source->valueListItems || source->indexWalker || !IsMultiPieceKind(source->kind)) return true;
  // The pieces are copied aside because the chosen one is written back into the same buffer.
  unsigned char pieces[256];
  std::memcpy(pieces, text, size_t(text[0]) + 1);
  text[0] = 0;
  if (pieces[0] == 0) return true;
  if (Rec(list).columnFormat && Rec(list).searchColumn > 0) {
    LMGetColumnPiece(reinterpret_cast<unsigned char*>(*Rec(list).columnFormat), pieces, Rec(list).searchColumn, text);
    return true;
  }
  // The first piece begins with its length at byte 1, and is held to what the buffer contains:
  // with pieces[0] = 6 and pieces[1] = 9, only 5 bytes are taken.
  const int length = pieces[1] < pieces[0] ? pieces[1] : pieces[0] - 1;
  text[0] = uint8_t(length);
  std::memcpy(text + 1, pieces + 2, size_t(length));
  return true;
}

// Frees the cursors, which the source owns. The index walker and the value-list iterator are only
// borrowed and stay with whoever attached them. Afterwards the list has no source and its rows are
// read as stored text.
void DisposeSource(LMList list) {
  LMCatalogSource* source = Source(list);
  if (!source) return;
  if (source->walkingCursor != kLMNoCursor) StoreFreeCursor(source->walkingCursor);
  if (source->secondCursor != kLMNoCursor) StoreFreeCursor(source->secondCursor);
  XDisposeHandle(Rec(list).source);
  Rec(list).source = nullptr;
}

const LMSourceHooks kHooks = {SourceRowText, DisposeSource, SourceRowPieces};

// The record of the list's source, made (cleared, with no cursors) when missing.
LMCatalogSource* MakeSource(LMList list) {
  // Set before a source can be attached, so a list with a source can have its rows read and its
  // source disposed of through the hooks.
  LMSetSourceHooks(&kHooks);
  // An existing record is reused with its cursors; the caller resets the rest through
  // ClearPosition.
  if (LMCatalogSource* source = Source(list)) return source;
  XHandle handle = _XNewHandleClear(sizeof(LMCatalogSource));
  if (!handle) return nullptr;
  Rec(list).source = handle;
  LMCatalogSource* source = Source(list);
  // Set explicitly because DisposeSource and LMSetCatalogSource compare with this value to tell
  // whether a cursor was made.
  source->walkingCursor = kLMNoCursor;
  source->secondCursor = kLMNoCursor;
  // The cleared record would say that row 0 had been reached; -1 says that none has.
  source->lastRow = -1;
  return source;
}

// Forgets everything tied to the previous attachment but keeps the cursors, the document and the
// kind. It also clears the walker, the iterator and the index key, so callers must set those after
// this call.
void ClearPosition(LMCatalogSource* source) {
  source->lastRow = -1;
  source->currentKey[0] = 0;
  source->blankLookedFor = false;
  source->blankKey[0] = 0;
  source->indexKey[0] = 0;
  source->indexWalker = nullptr;
  source->valueListItems = nullptr;
}

}  // namespace

// The pointer belongs to the list and is no longer valid once the source is disposed of.
LMCatalogSource* LMSourceOf(LMList list) { return Source(list); }

void LMDisposeSource(LMList list) { DisposeSource(list); }

// Attaches copies of the caller's cursors, so the caller may free its own afterwards, as
// ReloadFieldList does. The row count is not touched: filling or sizing the list is a separate
// step.
bool LMSetCatalogSource(LMList list, DocRecord* document, int16_t catalogCursor, int16_t secondCursor, uint8_t kind) {
  if (!list) return false;
  if (kind == kLMKindPasswords && !OpenWithFullAccess(document)) {
    // A refusal also drops any source attached earlier, so the list does not go on showing rows
    // from it.
    DisposeSource(list);
    return false;
  }
  LMCatalogSource* source = MakeSource(list);
  if (!source) return false;
  if (source->walkingCursor == kLMNoCursor) StoreNewCursor(&source->walkingCursor);
  if (secondCursor != kLMNoCursor && source->secondCursor == kLMNoCursor) StoreNewCursor(&source->secondCursor);
  source->document = document;
  StoreCopyCursor(catalogCursor, source->walkingCursor);
  // Stands before the first entry, which matches the lastRow of -1 that ClearPosition sets.
  StoreSeekFirst(source->walkingCursor);
  if (secondCursor != kLMNoCursor) StoreCopyCursor(secondCursor, source->secondCursor);
  source->kind = kind;
  ClearPosition(source);
  return true;
}

// The value kinds 1 to 4 select text, number, date and time in kKinds. The walker is borrowed and
// must outlive its use by the list.
bool LMSetIndexSource(LMList list, DocRecord* document, IndexWalker* walker, const uint8_t* indexKey, uint8_t valueKind) {
  if (!list || valueKind < 1 || valueKind > 4) return false;
  LMCatalogSource* source = MakeSource(list);
  if (!source) return false;
  source->document = document;
  ClearPosition(source);
  static const uint8_t kKinds[] = {kLMKindTextIndex, kLMKindNumberIndex, kLMKindDateIndex, kLMKindTimeIndex};
  source->kind = kKinds[valueKind - 1];
  source->indexWalker = walker;
  if (indexKey) KeyCopy(source->indexKey, indexKey);
  // Replaces all flags of the list, so flags wanted besides this one have to be set after the
  // call.
  Rec(list).flags = kLMCatalogSource;
  Rec(list).sorted = valueKind == 1 ? 1 : 0;
  return true;
}

// The iterator is borrowed: it has to stay alive while the list has this source, because each row
// request moves it.
bool LMSetValueListSource(LMList list, DocRecord* document, tabulo::valuelists::ValueListItems* items) {
  if (!list || !items) return false;
  LMCatalogSource* source = MakeSource(list);
  if (!source) return false;
  source->document = document;
  ClearPosition(source);
  // The kind plays no part here, as SourceRowPieces takes the iterator first.
  source->kind = 0;
  source->valueListItems = items;
  using namespace tabulo::valuelists;
  const bool fromField = (items->definition().flags & (kFieldValues | kRelatedValues)) != 0;
  Rec(list).flags = fromField ? kLMPopUpValueList : kValueListFlags;
  return true;
}

// Either output may be null. It moves the same iterator that drawing uses; both go through
// ReachValueListItem, which keeps lastRow in step.
bool LMGetValueListItem(LMList list, int32_t row, unsigned char* text, unsigned char* sortKey) {
  if (text) text[0] = 0;
  if (sortKey) sortKey[0] = 0;
  LMCatalogSource* source = Source(list);
  if (!source || !source->valueListItems || row < 0 || row >= Rec(list).rowCount) return false;
  tabulo::valuelists::ValueListItem item;
  if (!ReachValueListItem(*source, row, Rec(list).rowCount, &item)) return false;
  if (text) SetText(text, item.display);
  if (sortKey) SetText(sortKey, item.sortKey);
  return true;
}

// Gives one piece per row, that of the search column in a multi-column list; LMGetRowPieces gives
// them all in their stored form.
bool LMGetRowText(LMList list, int32_t row, unsigned char* text) {
  text[0] = 0;
  if (!list) return false;
  return SourceRowText(list, row, text);
}

bool LMGetRowPieces(LMList list, int32_t row, unsigned char* text) {
  text[0] = 0;
  if (!list) return false;
  return SourceRowPieces(list, row, text);
}

// Works only for lists whose cells hold keys and whose source has a catalog cursor; it reads the
// entry's plain name whatever the kind would show.
bool LMGetRowName(LMList list, int32_t row, unsigned char* name) {
  name[0] = 0;
  LMCatalogSource* source = Source(list);
  if (!source || !KeyCells(list) || source->walkingCursor == kLMNoCursor) return false;
  unsigned char cell[256];
  if (!LMGetCell(list, row, cell) || cell[0] == 0) return false;
  StoreKey key;
  std::memcpy(key, cell, size_t(cell[0]) + 1);
  return EntryName(*source, key, name);
}

void LMSetDocumentNamer(std::string (*namer)(DocRecord* document)) { gDocumentNamer = namer; }

// Compares exact bytes and returns the first matching row, or -1.
int32_t LMFindRowByText(LMList list, const unsigned char* text) {
  if (!list) return -1;
  const int32_t rows = Rec(list).rowCount;
  unsigned char cell[256];
  LMCatalogSource* source = Source(list);
  for (int32_t row = 0; row < rows; ++row) {
    // When the rows store keys, the cell itself is compared, so the caller passes an entry's key
    // there and not its visible name.
    const bool read = source && KeyCells(list) && (Rec(list).flags & kLMStoredRows) ? LMGetCell(list, row, cell)
                                                                                  : LMGetRowText(list, row, cell);
    if (read && cell[0] == text[0] && std::memcmp(cell + 1, text + 1, cell[0]) == 0) return row;
  }
  return -1;
}

int32_t LMCountCatalogKeys(int16_t catalogCursor) {
  int16_t walk = 0;
  // Counts on its own cursor, so the caller's keeps its place.
  StoreNewCursor(&walk);
  StoreCopyCursor(catalogCursor, walk);
  StoreSeekFirst(walk);
  int32_t count = 0;
  StoreKey key;
  while (StoreNextKey(walk, key)) ++count;
  StoreFreeCursor(walk);
  return count;
}

bool LMFillFromCatalog(DocRecord* document, LMList list) {
  if (!list || !document) return false;
  // The rows follow the view order the document is set to, not the order of the catalog; each cell
  // gets a field key, from which the text is read later.
  const std::vector<tabulo::fields_dialog::FieldKey> keys = tabulo::fields_dialog::FieldKeysInView(
      document, tabulo::fields_dialog::ReadFieldListView(document).viewBy);
  // Drawing is held off while rows come and go, then put back to what it was, so a caller that had
  // already turned it off keeps it off.
  const uint8_t drawing = Rec(list).drawingEnabled;
  Rec(list).drawingEnabled = 0;
  LMDeleteRows(list, 0, Rec(list).rowCount);
  // A document without fields counts as filled, with no rows.
  bool filled = keys.empty() || LMAddRows(list, 0, int32_t(keys.size()));
  for (size_t row = 0; filled && row < keys.size(); ++row)
    filled = LMSetCell(list, int32_t(row), keys[row].data());
  // A partly filled list is emptied again, so the result is either all the fields or none.
  if (!filled) LMDeleteRows(list, 0, Rec(list).rowCount);
  Rec(list).drawingEnabled = drawing;
  return filled;
}

// Returns the document whose fields are now listed, or null with the list emptied when the
// relationship cannot be resolved or the list cannot be filled.
DocRecord* ReloadFieldList(DocRecord* document, const char* relationshipName, const uint8_t* selectKey, LMList list) {
  if (!list) return nullptr;
  DocRecord* shown = document;
  // An empty relationship name lists the document's own fields by plain name; a null one lists the
  // same document with the "::" prefix; a name that is not empty goes to the related document.
  uint8_t kind = relationshipName && relationshipName[0] == 0 ? kLMKindNames : kLMKindRelatedFields;
  if (relationshipName && relationshipName[0]) {
    StoreKey relation;
    // Stays null unless the relationship is both found and resolved, which leads to the emptying
    // below.
    shown = nullptr;
    if (document && FindRelationByName(document, relationshipName, relation) &&
        !ResolveRelation(document, relation, true, &shown))
      shown = nullptr;
  }
  // Dropped before the rows change, since the old row number could mean a different field
  // afterwards.
  Rec(list).selection = -1;
  if (!shown) {
    LMDeleteRows(list, 0, Rec(list).rowCount);
    if (LMCatalogSource* source = Source(list)) ClearPosition(source);
    return nullptr;
  }
  StoreKey path;
  KeyJoin2(path, KeyOfByte(kFieldRoot), KeyOfByte(kFieldAreas));
  int16_t catalog = 0;
  StoreNewCursor(&catalog);
  const bool placed = StoreDescend(shown->localSlot, path, catalog);
  const bool attached = placed && LMSetCatalogSource(list, shown, catalog, kLMNoCursor, kind);
  // Freed on success and on failure alike, because the source walks its own copy.
  StoreFreeCursor(catalog);
  if (!attached || !LMFillFromCatalog(shown, list)) {
    LMDeleteRows(list, 0, Rec(list).rowCount);
    return nullptr;
  }
  if (selectKey && selectKey[0]) {
    const int32_t row = LMFindRowByText(list, selectKey);
    if (row >= 0) {
      LMSelectRow(list, row, true);
      LMScrollToSelection(list);
    }
  }
  return shown;
}

LMList CreateFieldList(DocRecord* document, const char* relationshipName, const uint8_t* selectKey) {
  LMList list = LMAllocateList(kFieldListFlags, 0);
  if (!list) return nullptr;
  // The result is not looked at: a list that could not be filled is still returned, empty, and can
  // be reloaded later. Null means only that no list could be allocated.
  ReloadFieldList(document, relationshipName, selectKey, list);
  return list;
}

bool CreateFieldAndOrderLists(DocRecord* document, int16_t orderCursor, int16_t itemWidth, bool highDpi,
                              bool noIconColumn, LMList* fieldList, LMList* orderList, int32_t* lockedCount) {
  *fieldList = nullptr;
  *orderList = nullptr;
  if (lockedCount) *lockedCount = 0;
  // The outputs stay null until both lists are complete; until then the lists are held here and
  // released together by fail.
  LMList fields = CreateFieldList(document, "", nullptr);
  LMList order = LMAllocateList(kOrderListFlags, 0);
  auto fail = [&]() {
    LMFreeList(&fields);
    LMFreeList(&order);
    return false;
  };
  if (!fields || !order) return fail();
  Rec(fields).flags |= kLMDimmable;

  // A text column 3 pixels in; the state pictures at the right.
  const int16_t textEnd = int16_t(itemWidth - (highDpi ? 50 : 44));
  unsigned char format[256] = {0};
  LMAppendTextColumn(format, false, 3, int16_t(textEnd - 3), format);
  if (!noIconColumn) LMAppendIconColumn(format, kOrderColumnBitmap, 0, textEnd, format);
  LMSetColumnFormat(order, format);
  // Makes LMGetRowText return the field's qualified name and not the picture beside it.
  Rec(order).searchColumn = 1;

  // Entries in their stored order, those of summary fields after the others.
  int32_t locked = 0;
  bool filled = true;
  int16_t walk = 0;
  StoreNewCursor(&walk);
  StoreCopyCursor(orderCursor, walk);
  StoreSeekFirst(walk);
  StoreKey key;
  uint8_t entry[kMaxStoreData];
  uint16_t length = 0;
  while (filled && StoreNextData(walk, key, entry, &length)) {
    // Tests the same option bit as OrderText, directly in the stored bytes, and only when the
    // entry is long enough to have that byte.
    const bool isLocked = length >= 2 && (entry[1] & kSortBySummary);
    // Entries A, S (summary), B: A goes to row 0, S to row 1, and B to 2 - 1 = 1, which pushes S
    // down to 2. The result is A, B, S, with each group in its stored order.
    const int32_t row = isLocked ? Rec(order).rowCount : Rec(order).rowCount - locked;
    // The cell keeps only the entry's key; OrderText reads the specification by it each time the
    // row's text is asked for.
    filled = LMAddRows(order, row, 1) && LMSetCell(order, row, key) &&
             (!isLocked || LMSetCellFlag(order, row, kLMCodeLocked, 1));
    if (isLocked) ++locked;
  }
  StoreFreeCursor(walk);
  if (!filled || !LMSetCatalogSource(order, document, orderCursor, kLMNoCursor, kLMKindOrder)) return fail();
  *fieldList = fields;
  *orderList = order;
  // The locked rows are the last ones, so the caller finds the first of them at the row count less
  // this number.
  if (lockedCount) *lockedCount = locked;
  return true;
}
