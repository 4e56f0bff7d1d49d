// The layout, field name and value list services. A layout field cursor
// lists the layout's fields once, when it is opened, so a plug-in walking it
// sees one consistent list, and holds the layout loaded until it is closed
// for the services that read the layout's other objects; a value list
// iterator holds the list's items as they were when it was opened.
#include "plugin_layout_services.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "fields/field_area.h"
#include "layout_keys.h"
#include "layout_list.h"
#include "layout_records.h"
#include "layout_requests.h"
#include "node_cursor.h"
#include "key_schema.h"
#include "sharing/guest_locks.h"
#include "store_cursor.h"
#include "plugin_layout_cursor.h"
#include "relations/relationships.h"
#include "storage_facade.h"
#include "store_key.h"
#include "loaded_layouts.h"
#include "value_list_items.h"
#include "value_list_menu.h"
#include "values/field_ref.h"
#include "window_layout.h"

namespace tabulo::hosts {

// Made by OpenValueListItems and freed by CloseValueListItems. `next` indexes the item
// NextValueListItem hands out next. `key` is length-prefixed, at most five bytes after the length,
// and is kept with the borrowed `document` so that LookUpValueListName can find the list's name
// later.
struct ValueListItemCursor {
  core::DocRecord* document;
  uint8_t key[6];
  std::vector<std::string> items;
  size_t next = 0;
};

// Owns the walker over the names. OpenValueListNames builds one only around a walker it did get,
// so NextValueListName uses `names` without a test.
struct ValueListNameCursor {
  std::unique_ptr<valuelists::ValueListNames> names;
};

namespace {

using layout::LayoutObjectRecord;

// The file's fields in creation order: [3][3], entry n holding the nth field's key.
const uint8_t kFieldOrderKey[5] = {4, 1, 3, 1, 3};

}  // namespace

int32_t QV_SERVICE_CALL GetLayoutCount(core::DocRecord* document) {
  return document ? layout::CountLayouts(document->mainSlot) : 0;
}

void QV_SERVICE_CALL GetLayoutNameByNumber(core::DocRecord* document, int16_t* number, uint8_t* key) {
  if (!document || !number || !key) return;
  // Emptied before the lookup, so the caller never reads an old key if the lookup writes none.
  key[0] = 0;
  layout::GetLayoutKeyByNumber(document->mainSlot, number, key);
}

namespace {

// The file's layout list: names and whether each is listed in the menu.
layout::LayoutNameList LayoutNames(core::DocRecord* document) {
  layout::LayoutNameList names;
  // Built afresh on every call and not cached, so asking for a single name or flag costs a pass
  // over the whole list.
  layout::RebuildLayoutList(&names, document->mainSlot, {}, std::string(), nullptr);
  return names;
}

}  // namespace

bool QV_SERVICE_CALL IsLayoutShownInMenu(core::DocRecord* document, int32_t number) {
  // Zero has to be refused here: it would pass the size test below and then index with size_t(-1).
  if (!document || number < 1) return false;
  const layout::LayoutNameList names = LayoutNames(document);
  return size_t(number) <= names.items.size() && names.items[size_t(number - 1)].shown;
}

void QV_SERVICE_CALL GetLayoutNameInList(core::DocRecord* document, const uint8_t* key, int32_t number,
                                         uint8_t* name) {
  if (!name) return;
  name[0] = 0;
  if (!document) return;
  // A non-empty key wins over `number`, which is then replaced by the key's position. An empty key
  // counts as no key.
  if (key && key[0] > 0) {
    if (key[0] > 5) return;
    // The request gets a copy because it may overwrite the key with that of the layout it settled
    // on. Comparing the copy with the caller's key afterwards shows whether the asked layout was
    // found.
    uint8_t asked[16] = {};
    std::memcpy(asked, key, size_t(key[0]) + 1);
    number = layout::GetLayoutNumberByKey(document->mainSlot, asked);
    // The request answers with the nearest layout when this one is gone.
    if (!core::KeyCompare(asked, key)) return;
  }
  const layout::LayoutNameList names = LayoutNames(document);
  if (number < 1 || size_t(number) > names.items.size()) return;
  const std::string& text = names.items[size_t(number - 1)].name;
  // The length byte limits the name to 255 bytes, so `name` needs room for 256.
  name[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(name + 1, text.data(), name[0]);
}

uint16_t QV_SERVICE_CALL GetLayoutStoredWord(core::DocRecord* document, const uint8_t* layoutKey) {
  // Every failure gives this same value: a missing argument, a key that makes no entry key, a
  // refused lock, or an entry whose data is not exactly two bytes.
  constexpr uint16_t kNoCounter = 0x3FFF;
  core::StoreKey entryKey;
  if (!document || !layoutKey || !layout::LayoutListEntryKey(layoutKey, entryKey)) return kNoCounter;
  const int16_t slot = document->mainSlot;
  // Another copy may publish the layout meanwhile: its list is read whole.
  core::StoreKey listKey;
  core::KeyJoin2(listKey, core::KeyOfByte(4), core::KeyOfByte(1));
  const bool guest = core::KindOfSlot(slot) == core::kSlotHosted;
  // From here on a guest holds the lock, so the code below must reach the unlock and not return
  // early.
  if (guest && !core::sharing::HostLockKey(slot, listKey, 0)) return kNoCounter;
  uint16_t counter = kNoCounter;
  {
    // The inner block ends the cursor's life before the lock is given back.
    core::NodeCursor entry(slot, entryKey);
    uint8_t bytes[8] = {};
    uint16_t length = 0;
    // The word is stored high byte first: bytes 0x01 and 0x2C give 0x012C, which is 300.
    if (entry.open() && core::StoreGetData(entry.slot(), core::KeyOfByte(0), bytes, &length) && length == 2)
      counter = uint16_t(bytes[0] << 8 | bytes[1]);
  }
  if (guest) core::sharing::HostUnlockKey(slot, listKey);
  return counter;
}

bool FirstShownLayout(core::DocRecord* document, uint8_t key[6]) {
  if (!document) return false;
  const layout::LayoutNameList names = LayoutNames(document);
  size_t index = 0;
  bool found = false;
  // The list and the walk go through the same layout order.
  layout::ForEachLayoutKey(document->mainSlot, [&](const uint8_t* layoutKey) {
    // `index` moves on for hidden layouts too, which keeps names and keys in step: with flags
    // hidden, hidden, shown, the third key is taken. A key over five bytes would not fit the
    // caller's six and is passed over.
    if (index < names.items.size() && names.items[index++].shown && layoutKey[0] <= 5) {
      std::memcpy(key, layoutKey, size_t(layoutKey[0]) + 1);
      found = true;
    }
    // Ends the walk at the first match. `key` is left untouched when nothing matches.
    return !found;
  });
  return found;
}

bool QV_SERVICE_CALL OpenLayoutFieldListSigned(core::DocRecord* document, const uint8_t* layoutKey, int32_t n,
                                               LayoutFieldCursor** cursor) {
  if (!cursor) return false;
  *cursor = nullptr;
  // The sign is dropped and the kind only checked; kinds 1 and 2 build the same list below.
  const int32_t kind = n < 0 ? -n : n;
  if (!document || (kind != 1 && kind != 2)) return false;
  // [2][1][255] stands for every field of the file, on a layout or not.
  static const uint8_t kEveryField[] = {2, 1, 255};
  // The length byte is part of the comparison, so a longer key that merely starts with 1, 255 does
  // not match. Passing true for `allFields` keeps the two open functions from calling each other
  // endlessly.
  if (layoutKey && std::memcmp(layoutKey, kEveryField, sizeof kEveryField) == 0)
    return OpenLayoutFieldList(document, nullptr, false, true, cursor);
  uint8_t current[6] = {};
  if (!layoutKey || layoutKey[0] == 0) layoutKey = WindowLayoutKey(document, current) ? current : nullptr;
  // Held by a unique_ptr so that the early return below frees it.
  auto list = std::make_unique<LayoutFieldCursor>();
  if (!layout::OpenWindowLayout(&list->layout, document->mainSlot, layoutKey)) return false;
  // Set only once the layout is loaded; it tells CloseLayoutFieldList that there is a layout to
  // unload.
  list->objectsKept = true;
  int16_t count = 0;
  const LayoutObjectRecord* objects = layout::LookupLayoutEntry(list->layout.id, &count);
  for (int16_t i = 0; objects && i < count; ++i) {
    const LayoutObjectRecord& object = objects[i];
    // Skipped objects still use up their number, because `i` goes into the entry: for text, field,
    // removed field, field, the entries carry numbers 1 and 3. A layout without fields gives an
    // empty list and still succeeds.
    if (object.objectType != layout::kFieldObject || (object.stateFlags & layout::kStateRemoved)) continue;
    list->fields.push_back(LayoutObjectEntry(list->layout.id, objects[i], i));
  }
  *cursor = list.release();
  return true;
}

bool QV_SERVICE_CALL OpenLayoutFieldList(core::DocRecord* document, const uint8_t* layoutKey, bool option,
                                         bool allFields, LayoutFieldCursor** cursor) {
  if (!allFields) return OpenLayoutFieldListSigned(document, layoutKey, option ? -1 : 1, cursor);
  if (!cursor) return false;
  *cursor = nullptr;
  if (!document) return false;
  // The field order is read through `localSlot`, whereas layouts are read through `mainSlot`.
  core::NodeCursor order(document->localSlot, kFieldOrderKey);
  if (!order.open()) return false;
  auto* list = new LayoutFieldCursor();
  core::FieldDocument fields = core::FieldDocumentOf(document);
  core::StoreSeekFirst(order.slot());
  core::StoreKey entry, fieldKey;
  // `entry` is only the position in the order; the value stored under it is the field's key.
  while (core::StoreNext(order.slot(), entry, fieldKey)) {
    LayoutFieldEntry field{};
    std::memcpy(field.fieldKey, fieldKey, size_t(fieldKey[0] < 6 ? fieldKey[0] : 5) + 1);
    // The first two bytes of the record hold the object number, and -1 marks a field that comes
    // from no layout object. The rest stays zero from the initialisation above.
    const int16_t noObject = -1;
    std::memcpy(field.record, &noObject, sizeof noObject);
    field.repetitions = int16_t(core::GetFieldRepetitions(&fields, fieldKey));
    list->fields.push_back(field);
  }
  *cursor = list;
  return true;
}

bool QV_SERVICE_CALL NextLayoutField(LayoutFieldCursor* cursor, uint8_t* fieldKey, uint8_t* record,
                                     int16_t* repetitions) {
  if (!cursor || cursor->next >= cursor->fields.size()) return false;
  const LayoutFieldEntry& entry = cursor->fields[cursor->next++];
  // Each output may be null; the entry is used up all the same. The copy is capped by the size of
  // the key array, whatever the length byte says.
  if (fieldKey)
    std::memcpy(fieldKey, entry.fieldKey,
                size_t(entry.fieldKey[0] < kLayoutFieldKeyBytes ? entry.fieldKey[0] : kLayoutFieldKeyBytes - 1) + 1);
  if (record) std::memcpy(record, entry.record, sizeof entry.record);
  if (repetitions) *repetitions = entry.repetitions;
  return true;
}

void QV_SERVICE_CALL CloseLayoutFieldList(LayoutFieldCursor** cursor) {
  if (!cursor || !*cursor) return;
  // The layout state lives inside the cursor, so it must be unloaded before the delete. Clearing
  // the caller's pointer afterwards makes a second close do nothing.
  if ((*cursor)->objectsKept) layout::UnloadWindowLayout(&(*cursor)->layout);
  delete *cursor;
  *cursor = nullptr;
}

bool QV_SERVICE_CALL GetFieldDisplayName(core::DocRecord* document, const uint8_t* fieldKey, uint8_t* name) {
  if (!document || !fieldKey || !name) return false;
  core::StoreKey relation, own;
  uint16_t repetition = 1;
  // A non-empty relation part means the field is reached through a relationship. Otherwise the
  // whole key, repetition included, goes to the lookup at the end.
  if (core::SplitFieldValueKey(fieldKey, relation, own, &repetition) && relation[0] != 0) {
    // "Relationship::Field", the field named in the related file.
    if (!core::GetQualifiedFieldName(document, relation, own, name)) return false;
    const std::string suffix = repetition >= 2 ? "-" + std::to_string(repetition) : std::string();
    // A full name cuts the suffix: with 254 bytes in `name` and "-3" to add, the length becomes
    // 255 and only "-" is copied.
    const size_t length = std::min<size_t>(size_t(name[0]) + suffix.size(), 255);
    // The old length in name[0] is both the place to append at and part of the count, so it may be
    // updated only after this copy.
    std::memcpy(name + 1 + name[0], suffix.data(), length - name[0]);
    name[0] = uint8_t(length);
    return true;
  }
  core::FieldDocument fields = core::FieldDocumentOf(document);
  return core::GetFieldDisplayName(&fields, fieldKey, name);
}

bool QV_SERVICE_CALL OpenValueListItems(core::DocRecord* document, const uint8_t* listKey,
                                        ValueListItemCursor** cursor) {
  if (!cursor) return false;
  *cursor = nullptr;
  if (!document || !listKey || listKey[0] == 0 || listKey[0] > 5) return false;
  auto* items = new ValueListItemCursor();
  items->document = document;
  std::memcpy(items->key, listKey, size_t(listKey[0]) + 1);
  // The items are read in full here, so stepping, rewinding and building the text need no further
  // reading of the list.
  if (!valuelists::ReadValueListValues(document, listKey, &items->items)) {
    delete items;
    return false;
  }
  *cursor = items;
  return true;
}

void QV_SERVICE_CALL CloseValueListItems(ValueListItemCursor** cursor) {
  if (!cursor) return;
  delete *cursor;
  *cursor = nullptr;
}

bool QV_SERVICE_CALL NextValueListItem(ValueListItemCursor* cursor, uint8_t* item) {
  if (!cursor || !item || cursor->next >= cursor->items.size()) return false;
  const std::string& text = cursor->items[cursor->next++];
  // A longer item is cut to 255 bytes, as its length must fit one byte; GetValueListItemsText
  // takes items uncut.
  const size_t length = text.size() < 255 ? text.size() : 255;
  item[0] = uint8_t(length);
  std::memcpy(item + 1, text.data(), length);
  return true;
}

void QV_SERVICE_CALL RewindValueListItems(ValueListItemCursor* cursor) {
  if (cursor) cursor->next = 0;
}

void QV_SERVICE_CALL LookUpValueListName(ValueListItemCursor* cursor, uint8_t* name) {
  if (!name) return;
  name[0] = 0;
  // The name is asked of the catalog on each call, not kept in the cursor.
  if (cursor) core::CatalogGetNameEntryEx(cursor->document, core::kCatalogValueLists, cursor->key, name);
}

XHandle QV_SERVICE_CALL GetValueListItemsText(intptr_t, ValueListItemCursor* cursor, int32_t* count) {
  if (count) *count = 0;
  if (!cursor) return nullptr;
  std::string text;
  int32_t taken = 0;
  for (const std::string& item : cursor->items) {
    // The separating return counts from the second item on. With 24,570 bytes gathered, an item of
    // 5 makes exactly 24,576 and is taken, while one of 6 ends the loop, even if a later item
    // would fit.
    const size_t length = text.size() + (taken ? 1 : 0) + item.size();
    if (taken >= kValueListTextItemLimit || length > size_t(kValueListTextLimit)) break;
    if (taken) text += '\r';
    // Works on a copy so that NextValueListItem still gives the item with its returns. Swapping
    // one byte for another keeps the length checked above valid.
    std::string flat = item;
    std::replace(flat.begin(), flat.end(), '\r', ' ');
    text += flat;
    ++taken;
  }
  // A list without items still yields a handle, of size 0, so null stays distinct from empty.
  // `next` is neither used nor moved.
  XHandle handle = _XNewHandle(XSize(text.size()));
  if (!handle) return nullptr;
  if (!text.empty()) std::memcpy(*handle, text.data(), text.size());
  if (count) *count = taken;
  return handle;
}

bool QV_SERVICE_CALL OpenValueListNames(core::DocRecord* document, ValueListNameCursor** cursor) {
  if (!cursor) return false;
  *cursor = nullptr;
  if (!document) return false;
  std::unique_ptr<valuelists::ValueListNames> names = valuelists::ValueListNames::Open(document);
  if (!names) return false;
  *cursor = new ValueListNameCursor{std::move(names)};
  return true;
}

bool QV_SERVICE_CALL NextValueListName(ValueListNameCursor* cursor, uint8_t* name, uint8_t* key) {
  if (!cursor) return false;
  std::string text;
  // Zeroed first because all six bytes go to the caller, including those after a shorter key.
  uint8_t listKey[6] = {0};
  if (!cursor->names->Next(&text, listKey)) return false;
  if (name) {
    const size_t length = std::min<size_t>(text.size(), 255);
    name[0] = uint8_t(length);
    std::memcpy(name + 1, text.data(), length);
  }
  if (key) std::memcpy(key, listKey, sizeof listKey);
  return true;
}

void QV_SERVICE_CALL CloseValueListNames(ValueListNameCursor** cursor) {
  if (!cursor) return;
  // Deleting the cursor also destroys the walker it owns; a null cursor is harmless here.
  delete *cursor;
  *cursor = nullptr;
}

}  // namespace tabulo::hosts
