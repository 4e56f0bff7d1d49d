// Host services over a document's layouts, field names and value lists: the
// field list of a layout walked as layout field records, a field's display
// name, and the items of a value list. plugin_services.cpp puts them in their
// slots; they run on the main thread inside a call to a plug-in.
#pragma once
#include <cstdint>

#include "core/xcore.h"
#include "plugin_call_block.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::hosts {

struct LayoutFieldCursor;
struct ValueListItemCursor;
struct ValueListNameCursor;

// The layout field record given for each field of a list: the object's
// number on the layout (16 bits), its 50-byte object record, its field style
// record (the value list's key at byte 212), zeros to 250 bytes.
constexpr int kLayoutFieldRecordSize = 250;
constexpr int kLayoutFieldStyleOffset = 52;
constexpr int kLayoutFieldValueListOffset = 212;

// +124: the number of layouts in the file's layout order.
int32_t QV_SERVICE_CALL GetLayoutCount(core::DocRecord* document);
// +132: the key of layout number *number (from 1) in the layout order;
// *number becomes the position reached (the last layout for a number past it).
void QV_SERVICE_CALL GetLayoutNameByNumber(core::DocRecord* document, int16_t* number, uint8_t* key);
// +136: whether layout number n (from 1) is listed in the layouts menu;
// false for a number outside the layout order.
bool QV_SERVICE_CALL IsLayoutShownInMenu(core::DocRecord* document, int32_t number);
// +140: the name (length-prefixed) of the layout of `key`, or with no key of
// layout number n; empty for a layout that does not exist.
void QV_SERVICE_CALL GetLayoutNameInList(core::DocRecord* document, const uint8_t* key, int32_t number,
                                         uint8_t* name);
// +160: the layout's change counter (raised at every publish), 0x3FFF when
// none is stored; a guest reads it under the host's lock of the layout list.
uint16_t QV_SERVICE_CALL GetLayoutStoredWord(core::DocRecord* document, const uint8_t* layoutKey);
// The key of the first layout the layouts menu shows; false when none is shown.
bool FirstShownLayout(core::DocRecord* document, uint8_t key[6]);

// +620: the fields on the layout of `layoutKey` (none: the first layout) in
// object order; kind |n| 1 or 2. False (no cursor) for another kind or a
// layout that cannot be read.
bool QV_SERVICE_CALL OpenLayoutFieldListSigned(core::DocRecord* document, const uint8_t* layoutKey, int32_t n,
                                               LayoutFieldCursor** cursor);
// +148: with `allFields`, every field of the file in creation order, each
// with object number -1, an otherwise empty record and the field's own
// repetitions; else the fields on the layout as +620 kind 1, the option
// passed on. False (no cursor) when the list cannot be had.
bool QV_SERVICE_CALL OpenLayoutFieldList(core::DocRecord* document, const uint8_t* layoutKey, bool option,
                                         bool allFields, LayoutFieldCursor** cursor);
// +152: the next field's key, record (each rectangle left, top, right,
// bottom) and the repetitions its object shows; false past the last.
bool QV_SERVICE_CALL NextLayoutField(LayoutFieldCursor* cursor, uint8_t* fieldKey, uint8_t* record,
                                     int16_t* repetitions);
// +156.
void QV_SERVICE_CALL CloseLayoutFieldList(LayoutFieldCursor** cursor);

// +164: the field's name, with "-n" for a repetition key above 1.
bool QV_SERVICE_CALL GetFieldDisplayName(core::DocRecord* document, const uint8_t* fieldKey, uint8_t* name);

// +592: an iterator over the items of the value list whose catalog key a
// layout field record holds; false when the document has no such list.
bool QV_SERVICE_CALL OpenValueListItems(core::DocRecord* document, const uint8_t* listKey,
                                        ValueListItemCursor** cursor);
// +596, +600 (length-prefixed item, false past the last), +604.
void QV_SERVICE_CALL CloseValueListItems(ValueListItemCursor** cursor);
bool QV_SERVICE_CALL NextValueListItem(ValueListItemCursor* cursor, uint8_t* item);
void QV_SERVICE_CALL RewindValueListItems(ValueListItemCursor* cursor);
// +772: the name the catalog keeps for the iterator's value list.
void QV_SERVICE_CALL LookUpValueListName(ValueListItemCursor* cursor, uint8_t* name);
// +608: every item of the iterator as one text handle, the items apart by
// returns (a return inside an item becomes a blank), ending before the item
// that would make it longer than 24,576 bytes or count more than 1,024
// items; the count of items taken in `count`. Null when there is no iterator
// or no memory.
XHandle QV_SERVICE_CALL GetValueListItemsText(intptr_t ignored, ValueListItemCursor* cursor, int32_t* count);
constexpr int32_t kValueListTextLimit = 24576;
constexpr int32_t kValueListTextItemLimit = 1024;

// +760: an iterator over the document's value list names in their stored
// order; false (no iterator) when the list of names cannot be had.
bool QV_SERVICE_CALL OpenValueListNames(core::DocRecord* document, ValueListNameCursor** cursor);
// +764: the next name (length-prefixed) and catalog key (6 bytes); false at the end.
bool QV_SERVICE_CALL NextValueListName(ValueListNameCursor* cursor, uint8_t* name, uint8_t* key);
// +768.
void QV_SERVICE_CALL CloseValueListNames(ValueListNameCursor** cursor);

}  // namespace tabulo::hosts
