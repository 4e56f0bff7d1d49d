// The named kinds of the catalog (relationships and value lists) and the
// catalog's whole-file tasks: names and the position list, lookups by name
// and by position, adding, renaming and removing a named object, the check
// at opening and the copy of kinds into another file.
//
// Names are found case-insensitively: a stored name and the asked one are
// both folded (upper case, runs of blanks cut to one, no trailing blank) and
// compared without regard to case but with regard to accents.
#pragma once
#include <cstdint>
#include <string>

#include "catalog/catalog.h"
#include "node_cursor.h"

namespace tabulo::core {

// Folds a length-prefixed text in place: upper case in the Roman code set,
// one blank of every adjacent pair removed until none are adjacent, a
// trailing blank removed.
void ChangeCaseCollapseBlanks(uint8_t* text);

// Storage cursors on a kind's objects [P][5], position list [P][3] and names
// [P][31] in the local slot (or the cache slot), made when missing; not open
// when the node cannot be had. The slot goes with the returned cursor.
NodeCursor CatalogOpenObjects(DocRecord* document, int16_t kind, CatalogCopy copy);
NodeCursor CatalogOpenIds(DocRecord* document, int16_t kind, CatalogCopy copy);
NodeCursor CatalogOpenNames(DocRecord* document, int16_t kind, CatalogCopy copy);

// The id of the first object of the kind whose name equals `name`; false,
// with the id emptied, when there is none.
bool CatalogFindByName(DocRecord* document, int16_t kind, const uint8_t* name, uint8_t* id);
// The name stored for an id at a slot; the empty text when there is none.
bool CatalogGetNameEntry(int16_t slot, int16_t kind, const uint8_t* id, uint8_t* name);
bool CatalogGetNameEntryEx(DocRecord* document, int16_t kind, const uint8_t* id, uint8_t* name);

// Position list: the id at 1-based position n; the 0-based position of an id, -1 when absent.
bool CatalogIdAtPosition(DocRecord* document, int16_t kind, int32_t n, uint8_t* id);
int32_t CatalogPositionOfId(DocRecord* document, int16_t kind, CatalogCopy copy, const uint8_t* id);

// A new named object: stored (not shared), named and put at the end of the
// position list. False when the name is empty or already taken, or when
// an entry could not be written.
[[nodiscard]] bool CatalogAddNamedObject(DocRecord* document, int16_t kind, const uint8_t* name, ItemList* list, uint8_t* id);
// A new value list of custom values (CR-separated `values`) named `name`:
// a definition of 40 zero bytes and the values text, added as above.
[[nodiscard]] bool CatalogAddCustomValueList(DocRecord* document, const uint8_t* name, const std::string& values,
                                             uint8_t* id);
// False when the object is missing or the new name is empty or names another object.
[[nodiscard]] bool CatalogRenameObject(DocRecord* document, int16_t kind, const uint8_t* id, const uint8_t* name);
// Removes the object with its name and its position entry.
[[nodiscard]] bool CatalogRemoveNamedObject(DocRecord* document, int16_t kind, const uint8_t* id);

// The check at opening: the nodes every document needs are made when
// missing (unless the file may not be written, which gives false); a missing
// position list is rebuilt from the stored objects in id order.
[[nodiscard]] bool CatalogCheckKinds(DocRecord* document);
// Copies the layout graphics, file references, relationships and value lists
// of one file into another; a graphic's copy keeps only its layout uses.
[[nodiscard]] bool CatalogCopyKinds(int16_t source, int16_t target);

}  // namespace tabulo::core
