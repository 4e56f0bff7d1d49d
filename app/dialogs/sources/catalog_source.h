// Sources of list-manager lists: a list need not hold its texts; a source
// attached to it reads each row's text from the document's storage when the
// row is drawn, searched or asked for. A catalog source walks the entries
// below a storage key (a file's fields, its layouts, groups...), an index
// source the values of a field's index. The source remembers the row it
// stands on and its key, so consecutive rows cost one storage step each and
// far rows are reached from the nearer end (source_rows.h).
//
// Field lists are catalog lists whose cells hold field keys, filled in the
// order the document's field view-by byte chooses, showing the file's own
// fields plainly or a related file's fields after "::".
#pragma once
#include <cstdint>

#include "list_record.h"
#include "store_key.h"

namespace tabulo::core {
struct DocRecord;
struct IndexWalker;
}  // namespace tabulo::core

// What a catalog source turns an entry into.
enum LMCatalogKind : uint8_t {
  kLMKindNames = 0,          // a file's own fields: the entry's name (sub-key 1)
  kLMKindNames1 = 1,
  kLMKindTextIndex = 3,      // text index values
  kLMKindNumberIndex = 5,
  kLMKindDateIndex = 6,
  kLMKindTimeIndex = 7,
  kLMKindPasswords = 10,     // the password list: "Password n", never a password
  kLMKindKeyNames = 11,      // the group list: the name kept under the row's key
  kLMKindLayoutNames = 12,
  kLMKindNames13 = 13,
  kLMKindSecondCatalog = 14, // the row key's value below the second cursor
  kLMKindRelatedFields = 16, // "::" and the entry's name
};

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
// The list's source record, or null.
LMCatalogSource* LMSourceOf(LMList list);
// Frees the source and its cursors (the list's own freeing does it too).
void LMDisposeSource(LMList list);

// A row's display text (a Pascal string): the stored cell, or the text the
// source builds by kind from the entry reached. Empty when unreadable.
bool LMGetRowText(LMList list, int32_t row, unsigned char* text);
// The first row whose key (or, in a list of names, whose text) equals the
// text exactly; -1 when none.
int32_t LMFindRowByText(LMList list, const unsigned char* text);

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
