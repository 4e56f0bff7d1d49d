// Sources of list-manager lists: a list need not hold its texts; a source
// attached to it reads each row's text from the document's storage when the
// row is drawn, searched or asked for. A catalog source walks the entries
// below a storage key (a file's fields, its layouts, groups...), an index
// source the values of a field's index. The source remembers the row it
// stands on and its key, so consecutive rows cost one storage step each and
// far rows are reached from the nearer end (source_rows.h).
//
// A value-list source reads a value list's items through its item iterator,
// moving it by a signed number of items from wherever it stands.
//
// Field lists are catalog lists whose cells hold field keys, filled in the
// order the document's field view-by byte chooses, showing the file's own
// fields plainly or a related file's fields after "::". An order list beside
// a field list shows a stored sort order, its locked entries last.
#pragma once
#include <cstdint>
#include <string>

#include "list_record.h"
#include "store_key.h"

namespace tabulo::core {
struct DocRecord;
struct IndexWalker;
}  // namespace tabulo::core
namespace tabulo::valuelists {
class ValueListItems;
}  // namespace tabulo::valuelists

// What a catalog source turns an entry into.
enum LMCatalogKind : uint8_t {
  kLMKindNames = 0,          // a file's own fields: the entry's name (sub-key 1)
  kLMKindNames1 = 1,
  kLMKindOrder = 2,          // order entries: qualified field name, state icon
  kLMKindTextIndex = 3,      // text index values
  kLMKindFieldRows = 4,      // a field's name, type and options
  kLMKindNumberIndex = 5,
  kLMKindDateIndex = 6,
  kLMKindTimeIndex = 7,
  kLMKindFieldPairs = 8,     // a field and, after " by ", a field-value key
  kLMKindFieldValueKeys = 9, // the qualified name of the row's field-value key
  kLMKindPasswords = 10,     // the password list: "Password n", never a password
  kLMKindKeyNames = 11,      // the group list: the name kept under the row's key
  kLMKindLayoutNames = 12,
  kLMKindNames13 = 13,
  kLMKindSecondCatalog = 14, // the row key's value below the second cursor
  kLMKindRelationships = 15, // name, match fields, related file
  kLMKindRelatedFields = 16, // "::" and the entry's name
  kLMKindWalkedValueKeys = 17, // the qualified name of the walked field-value key
};

// Bitmaps of order lists: the icon column's, and the first of the six
// state pictures (an entry's option bit 0x01, bit 0x02 or neither; then the
// same three for locked entries).
constexpr int16_t kOrderColumnBitmap = 560;
constexpr int16_t kOrderStateBitmaps = 1560;

constexpr int16_t kLMNoCursor = int16_t(0x8080);
// The entire-file bit of the password's bits a document keeps (`privileges`):
// the document's full-access flag.
constexpr uint8_t kLMFullAccessPrivilege = 0x10;

struct LMCatalogSource {
  tabulo::core::DocRecord* document;
  int16_t walkingCursor;  // owned by the source
  int16_t secondCursor;   // owned by the source, or kLMNoCursor
  uint8_t kind;
  int32_t lastRow;        // -1: none read
  tabulo::core::StoreKey currentKey;  // the key (or index value) of the last row read
  tabulo::core::StoreKey indexKey;
  tabulo::core::IndexWalker* indexWalker;  // owned by the caller
  tabulo::valuelists::ValueListItems* valueListItems;  // owned by the caller
  uint32_t steps;         // storage steps taken, for the figures of a list
  // Kind 10: the key of the one entry a blank password opens, once looked for.
  bool blankLookedFor;
  tabulo::core::StoreKey blankKey;
};

// Attaches (or re-targets) a catalog source: the walking cursor takes the
// catalog cursor's place and stands before the lowest key. False when the
// record or its cursors cannot be made, and for the password list (kind 10)
// when the document is not open with access to the entire file: the list is
// then left without a source and no password entry is read.
bool LMSetCatalogSource(LMList list, tabulo::core::DocRecord* document, int16_t catalogCursor, int16_t secondCursor,
                        uint8_t kind);
// An index source over the walker's values; value kinds 1 to 4 (text,
// number, date, time) give kinds 3, 5, 6, 7. Flags become 0x200, the sorted
// byte 1 for text values.
bool LMSetIndexSource(LMList list, tabulo::core::DocRecord* document, tabulo::core::IndexWalker* walker,
                      const uint8_t* indexKey, uint8_t valueKind);
// A value-list source over the items the iterator steps through (the
// list's rows are its items). Flags become 0x40000 for a list of a field's
// values, else 0x44108 (pop-up list with separators, stored rows, dimmable).
bool LMSetValueListSource(LMList list, tabulo::core::DocRecord* document,
                          tabulo::valuelists::ValueListItems* items);
// The row's item read through the iterator: its display text and, when
// asked, its sort key (both Pascal strings). False past the items.
bool LMGetValueListItem(LMList list, int32_t row, unsigned char* text, unsigned char* sortKey);
// The list's source record, or null.
LMCatalogSource* LMSourceOf(LMList list);
// Frees the source and its cursors (the list's own freeing does it too).
void LMDisposeSource(LMList list);

// A row's display text (a Pascal string): the stored cell, or the text the
// source builds by kind from the entry reached; in a multi-column list the
// piece of its search column. Empty when unreadable.
bool LMGetRowText(LMList list, int32_t row, unsigned char* text);
// The row's whole text: for the kinds with several columns (2, 4, 15) the
// pieces one after the other (list_cells.h), else as LMGetRowText.
bool LMGetRowPieces(LMList list, int32_t row, unsigned char* text);
// In a key list, the name stored below the row's key. False when none.
bool LMGetRowName(LMList list, int32_t row, unsigned char* name);
// The first row whose key (or, in a list of names, whose text) equals the
// text exactly; -1 when none.
int32_t LMFindRowByText(LMList list, const unsigned char* text);

// The number of keys directly below the catalog cursor (its own place is
// left as it was).
int32_t LMCountCatalogKeys(int16_t catalogCursor);

// Fills a field key list with the keys of the document's fields in the
// document's field view order. False when the rows cannot be added.
bool LMFillFromCatalog(tabulo::core::DocRecord* document, LMList list);

// List flags of field lists: catalog source, stored rows, keys in cells,
// dimmable rows.
constexpr uint32_t kFieldListFlags = 0x388;

// Points the list at the file chosen by the relationship name (empty: the
// document's own fields, plain; null: its own fields after "::"; a name: the
// related file's fields after "::", opening it when needed), refills it,
// selects the field key's row (none when null or empty) and answers the
// document whose fields it shows. A relationship that cannot be resolved
// leaves the list empty and answers null.
tabulo::core::DocRecord* ReloadFieldList(tabulo::core::DocRecord* document, const char* relationshipName,
                                         const uint8_t* selectKey, LMList list);
// A field list without a window: the list record with the field-list flags,
// filled by ReloadFieldList. Null when memory runs out.
LMList CreateFieldList(tabulo::core::DocRecord* document, const char* relationshipName, const uint8_t* selectKey);

// A field list of the document's own fields (dimmable) and an order list
// over the 20-byte sort entries below the order cursor: keys in cells, a
// text column 3 pixels in and, unless `noIconColumn`, the state icon column
// at the right (the item `itemWidth` wide; `highDpi` when the screen has
// more than 96 pixels per inch). Entries of summary fields (bit 0x08) go
// last, locked, and are counted in `lockedCount`. False, with both lists
// freed, when either cannot be made.
bool CreateFieldAndOrderLists(tabulo::core::DocRecord* document, int16_t orderCursor, int16_t itemWidth, bool highDpi,
                              bool noIconColumn, LMList* fieldList, LMList* orderList, int32_t* lockedCount);

// How a relationship row names a file: the program's name of an open
// document (the relationship to the file itself shows it). Without it that
// column falls back to the unknown text.
void LMSetDocumentNamer(std::string (*namer)(tabulo::core::DocRecord* document));
