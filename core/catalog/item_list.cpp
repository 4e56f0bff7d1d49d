// Item lists in memory and their stored entry records.
#include "item_list.h"

#include <cstring>

#include "core/xcore.h"
#include "values/global_memory.h"

namespace tabulo::core {

namespace {

// Writes the highest byte first whatever the machine's byte order: 274 in width 2 becomes 1, 18.
// Bits above the width are dropped.
void PutBig(uint8_t* at, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) at[i] = uint8_t(value >> (8 * (width - 1 - i)));
}

uint32_t GetBig(const uint8_t* at, int width) {
  uint32_t value = 0;
  for (int i = 0; i < width; ++i) value = value << 8 | at[i];
  return value;
}

// Stops at the array limit as well as the item count, so an oversized count cannot lead the search
// past the items.
int IndexOf(const ItemList* list, uint32_t type) {
  for (int i = 0; i < list->itemCount && i < kItemListLimit; ++i)
    if (list->items[i].type == type) return i;
  return -1;
}

struct ShortTypeKey {
  const char* type;
  uint8_t key;
};
// Type texts are four characters, so the blanks closing "EPS " and "snd " are part of the
// comparison.
const ShortTypeKey kShortTypeKeys[] = {{"PICT", 2}, {"EPS ", 3}, {"META", 4}, {"moov", 5}, {"snd ", 6}, {"PATH", 7}};

}  // namespace

// Copies bytes without reordering them, so the number differs between byte orders. Compare it only
// with types made or stored the same way, and never write it with PutBig.
uint32_t FourCharCode(const char* characters) {
  uint32_t code = 0;
  std::memcpy(&code, characters, 4);
  return code;
}

void ItemListClear(ItemList* list) { std::memset(list, 0, sizeof *list); }

// On success the list refers to the block itself, not to a copy, and ItemListDispose will free it.
// After a refusal the block is still the caller's. The size stays 0 until ItemListComputeSize
// runs.
bool ItemListAdd(ItemList* list, uint32_t type, void* data, bool global) {
  if (!data) return true;
  if (list->itemCount >= kItemListLimit || IndexOf(list, type) >= 0) return false;
  ItemListItem& item = list->items[list->itemCount];
  item.type = type;
  item.size = 0;
  item.data = data;
  list->global[list->itemCount] = global ? 1 : 0;
  ++list->itemCount;
  return true;
}

// Closes the gap while keeping the order of the remaining items. The block is not freed, so a
// caller that still needs or must free it has to fetch it with ItemListFind first.
void ItemListRemove(ItemList* list, uint32_t type) {
  int index = IndexOf(list, type);
  if (index < 0) return;
  for (int i = index; i + 1 < list->itemCount; ++i) {
    list->items[i] = list->items[i + 1];
    list->global[i] = list->global[i + 1];
  }
  // After the decrement the count is the index of the vacated last place, which is cleared so that
  // no second pointer to a moved block remains.
  --list->itemCount;
  list->items[list->itemCount] = ItemListItem{};
  list->global[list->itemCount] = 0;
}

void* ItemListFind(const ItemList* list, uint32_t type) {
  int index = IndexOf(list, type);
  return index < 0 ? nullptr : list->items[index].data;
}

// Gives null and size 0 for an item without data. The index is not checked, so it must be below
// the item count.
const uint8_t* ItemDataLock(const ItemList* list, int index, uint32_t* size) {
  void* data = list->items[index].data;
  *size = 0;
  if (!data) return nullptr;
  if (list->global[index]) {
    *size = uint32_t(engine::GlobalMemorySize(data));
    return engine::LockGlobalMemory(data);
  }
  XHandle handle = static_cast<XHandle>(data);
  *size = uint32_t(XGetHandleSize(handle));
  // The block is relocatable, so it must be locked before its address is taken and stay locked
  // while the bytes are read.
  XHLock(handle);
  return reinterpret_cast<const uint8_t*>(*handle);
}

void ItemDataRelease(const ItemList* list, int index) {
  void* data = list->items[index].data;
  if (!data) return;
  if (list->global[index]) {
    engine::UnlockGlobalMemory(data);
  } else {
    XHUnlock(static_cast<XHandle>(data));
  }
}

// Needs the data of every item in memory: an item without data gets size 0, which would overwrite
// a size read from storage. Bytes 1, 2, 3 add 3 for the size and 6 for the content, giving 9, and
// the sum wraps at 32 bits.
void ItemListComputeSize(ItemList* list) {
  uint32_t checksum = 0;
  for (int i = 0; i < list->itemCount; ++i) {
    uint32_t size = 0;
    const uint8_t* bytes = ItemDataLock(list, i, &size);
    checksum += size;
    for (uint32_t b = 0; bytes && b < size; ++b) checksum += bytes[b];
    ItemDataRelease(list, i);
    list->items[i].size = size;
  }
  // With the full twelve items this is 17 + 96 = 113, which fits the single length byte.
  list->headerLength = uint8_t(kEntryHeaderBytes - 1 + kEntryItemBytes * list->itemCount);
  list->reserved = 0;
  list->checksum = checksum;
  // The counts start over as for a new object, so a caller that wants to keep stored counts must
  // set them again afterwards.
  list->useCount = 1;
  list->layoutUseCount = 0;
  list->changeCount = 0;
}

void ItemListDispose(ItemList* list) {
  for (int i = 0; i < list->itemCount; ++i) {
    void* data = list->items[i].data;
    if (!data) continue;
    if (list->global[i]) {
      engine::DisposeGlobalMemory(data);
    } else {
      XDisposeHandle(static_cast<XHandle>(data));
    }
    // Clearing the pointer makes a second call harmless. The item count, types and sizes stay.
    list->items[i].data = nullptr;
  }
}

// Adds the recorded sizes, so it also works for a list read from storage whose data is not loaded.
uint32_t ItemListTotalSize(const ItemList* list) {
  uint32_t total = 0;
  for (int i = 0; i < list->itemCount; ++i) total += list->items[i].size;
  return total;
}

int ItemListToEntry(const ItemList* list, uint8_t* entry) {
  int count = list->itemCount;
  entry[0] = uint8_t(kEntryHeaderBytes - 1 + kEntryItemBytes * count);
  entry[1] = 0;
  PutBig(entry + 2, list->checksum, 4);
  PutBig(entry + 6, list->useCount, 4);
  PutBig(entry + 10, list->layoutUseCount, 4);
  PutBig(entry + 14, list->changeCount, 2);
  PutBig(entry + 16, uint32_t(count), 2);
  for (int i = 0; i < count; ++i) {
    uint8_t* at = entry + kEntryHeaderBytes + kEntryItemBytes * i;
    // The type goes out in memory order, unlike the numbers around it, so its characters stay
    // readable in the record.
    std::memcpy(at, &list->items[i].type, 4);
    PutBig(at + 4, list->items[i].size, 4);
  }
  return kEntryHeaderBytes + kEntryItemBytes * count;
}

bool ItemListFromEntry(const uint8_t* entry, int length, ItemList* list) {
  ItemListClear(list);
  // The length is tested first, so the header bytes read here and below are present.
  if (length < kEntryHeaderBytes || entry[0] != length - 1 || entry[1] != 0) return false;
  uint32_t count = GetBig(entry + 16, 2);
  // The count is bounded before it is multiplied or used to fill the array. Two items need exactly
  // 34 bytes, with a first byte of 33.
  if (count > uint32_t(kItemListLimit) || length != kEntryHeaderBytes + kEntryItemBytes * int(count)) return false;
  list->headerLength = entry[0];
  list->checksum = GetBig(entry + 2, 4);
  list->useCount = GetBig(entry + 6, 4);
  list->layoutUseCount = GetBig(entry + 10, 4);
  list->changeCount = uint16_t(GetBig(entry + 14, 2));
  list->itemCount = uint16_t(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* at = entry + kEntryHeaderBytes + kEntryItemBytes * i;
    std::memcpy(&list->items[i].type, at, 4);
    list->items[i].size = GetBig(at + 4, 4);
  }
  return true;
}

// The key buffer needs room for six bytes: a short key takes three, while any other type takes a
// length of 5, a segment length of 4 and the four characters.
void ItemTypeKey(uint32_t type, uint8_t* key) {
  for (const ShortTypeKey& entry : kShortTypeKeys) {
    if (type == FourCharCode(entry.type)) {
      key[0] = 2;
      key[1] = 1;
      key[2] = entry.key;
      return;
    }
  }
  key[0] = 5;
  key[1] = 4;
  std::memcpy(key + 2, &type, 4);
}

}  // namespace tabulo::core
