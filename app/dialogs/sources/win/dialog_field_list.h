// Lists read through a catalog source, made in a dialog's item: the list
// window with its vertical scroll bar in the item's bounds, the list flags,
// the rows (counted from the catalog when not given) and the source. Field
// lists are such lists whose cells hold field keys, filled in the
// document's field view order.
#pragma once
#include <windows.h>

#include <cstdint>

#include "catalog_source.h"

// Makes the list in the dialog item with the dialog's font (`dialogFont`)
// or the program's list font, `rowCount` rows (-1: as many as there are
// keys below the catalog cursor) and a catalog source of the kind. False
// with nothing made when the list, its rows or its source cannot be made;
// false with the list kept (and without a source) for the password list of
// a document not open with access to the entire file.
bool CreateDialogFieldList(HWND dialog, tabulo::core::DocRecord* document, int16_t catalogCursor, uint8_t kind,
                           int16_t itemId, uint32_t listFlags, bool dialogFont, int32_t rowCount, LMList* list);

// A field list in the dialog item: the fields of the file the relationship
// name chooses (see ReloadFieldList), the field key's row selected. False,
// with nothing made, when the list cannot be made; a relationship that
// cannot be followed leaves the list made and empty.
bool CreateFieldList(tabulo::core::DocRecord* document, HWND dialog, int16_t itemId, const char* relationshipName,
                     const uint8_t* selectKey, LMList* list);
