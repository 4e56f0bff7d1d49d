// Item lists: the common form of every catalog object (pictures and other
// blocks on layouts, container value data, file references, relationships,
// value lists). A list holds up to kItemListLimit items, each a
// four-character type with a block of data; items of one list have
// different types.
//
// Stored entry record of a list with n items (big-endian numbers, the item
// types as four characters in reading order), 18 + 8n bytes whose first byte
// is the length of the rest, so that the record is its own length-prefixed
// stored value:
//   0  1  header length, 17 + 8n       6  4  use count
//   1  1  0                           10  4  layout use count (kind 1 uses)
//   2  4  checksum                    14  2  change count (+1 per replace)
//                                     16  2  item count
//   18 + 8(k-1)  4  type of item k    22 + 8(k-1)  4  data size of item k
// The checksum is the 32-bit sum over all items of their data size plus the
// sum of their data bytes.
//
// In memory an item keeps its data as a relocatable handle or, when its
// global flag is set, a global memory block; a list read from storage holds
// the stored sizes and no data until its items are loaded.
#pragma once
#include <cstdint>

namespace tabulo::core {

constexpr int kItemListLimit = 12;
constexpr int kEntryHeaderBytes = 18;
constexpr int kEntryItemBytes = 8;
constexpr int kEntryRecordLimit = kEntryHeaderBytes + kEntryItemBytes * kItemListLimit;

// A four-character type: its bytes in memory order spell the code.
uint32_t FourCharCode(const char* characters);

struct ItemListItem {
  uint32_t type;
  uint32_t size;  // stored data size; for items in memory, set by ItemListComputeSize
  void* data;     // an XHandle, or a GlobalMemory block when the item's global flag is 1
};

struct ItemList {
  uint8_t headerLength;
  uint8_t reserved;
  uint32_t checksum;
  uint32_t useCount;
  uint32_t layoutUseCount;
  uint16_t changeCount;
  uint16_t itemCount;
  ItemListItem items[kItemListLimit];
  uint8_t global[kItemListLimit];
};

void ItemListClear(ItemList* list);
// Appends an item; a null data block adds nothing (true). A thirteenth item,
// or a second item of a type already present, is refused (false).
bool ItemListAdd(ItemList* list, uint32_t type, void* data, bool global);
void ItemListRemove(ItemList* list, uint32_t type);
void* ItemListFind(const ItemList* list, uint32_t type);
// Header length, byte 1 = 0, sizes and checksum from the items' data, use
// count 1, layout use count 0, change count 0.
void ItemListComputeSize(ItemList* list);
void ItemListDispose(ItemList* list);
uint32_t ItemListTotalSize(const ItemList* list);

// The entry record's bytes (18 + 8n, at most kEntryRecordLimit); the count written.
int ItemListToEntry(const ItemList* list, uint8_t* entry);
// Reads an entry record (its length byte first); false, with the list
// cleared, when the record is not a well-formed entry.
bool ItemListFromEntry(const uint8_t* entry, int length, ItemList* list);

// The data bytes of an item in memory and their count; the caller unlocks
// with ItemDataRelease.
const uint8_t* ItemDataLock(const ItemList* list, int index, uint32_t* size);
void ItemDataRelease(const ItemList* list, int index);

// The storage key an item's data is kept under below its object: [2] for
// 'PICT', [3] 'EPS ', [4] 'META', [5] 'moov', [6] 'snd ', [7] 'PATH', any other
// type a 4-byte segment holding its four characters.
void ItemTypeKey(uint32_t type, uint8_t* key);

}  // namespace tabulo::core
