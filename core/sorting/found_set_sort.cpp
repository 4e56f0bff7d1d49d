// Building sorted lists: the sort field records of a sort order, each
// record's sort keys, and the block tree they are filed into; sorting and
// unsorting a document's found set.
#include "sorting/found_set_sort.h"

#include <cstring>

#include "fields/field_area.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "records/sorted_list.h"
#include "records/sorted_list_upkeep.h"
#include "records/store_probe.h"
#include "shell_services.h"
#include "sorting/summary_values.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "store_key.h"
#include "values/field_ref.h"
#include "values/field_value_read.h"

namespace tabulo::core {

// Turns a flat list of record ids into a block tree whose key order is the sorted order.
// SortFoundSet clears the old sort, reads the stored sort order and hands both to SortRecords,
// which first resolves the usable entries into SortField records, then walks the list once. For
// each record it reads the field values, makes one key per field and lets FileRecord descend the
// tree, adding blocks as needed. The sorted list must exist before the spare block cursor opens on
// it, and the document is marked sorted only after the whole list is filed.
const uint8_t kDocumentSortOrderKey[3] = {2, 1, 10};

namespace {


constexpr int kSortKeyLimit = 60;
// The 60-byte limit less the three position bytes that a custom order puts in front.
constexpr int kCustomKeyLimit = 57;
constexpr int16_t kSortProgressList = 1280;

// One usable entry of a sort order.
struct SortField {
  FieldRef reference;
  uint8_t options;
  uint8_t dataType;
  bool ownLanguage;             // the entry names the language it sorts by
  TFieldDefinition inLanguage;  // then the field's definition with that language
  std::vector<SortOrderItem> order;  // a custom order's items
};

// A hosted file has no engine file in this copy: a guest makes its sort
// keys in its own local file, by the definition it read from the host.
bool HostedField(const SortField& field) { return KindOfSlot(field.reference.document->mainSlot) == kSlotHosted; }
int16_t SortKeySlot(const SortField& field) {
  return HostedField(field) ? field.reference.document->localSlot : field.reference.document->mainSlot;
}
// Null means the field's own definition in its file applies. Otherwise the pointer leads into
// `field` itself, so it is good only while that SortField stays in place.
const TFieldDefinition* SortKeyDefinition(const SortField& field) {
  return field.ownLanguage || HostedField(field) ? &field.inLanguage : nullptr;
}

// The sort key of a value of the field, in the entry's language when it names one.
bool FieldValueSortKey(const SortField& field, const uint8_t* value, uint8_t* key) {
  const int16_t slot = SortKeySlot(field);
  const TFieldDefinition* definition = SortKeyDefinition(field);
  return definition ? StoreSortKeyInLanguage(slot, *definition, definition->indexLanguage, value, key)
                    : StoreSortKey(slot, field.reference.fieldKey, value, key);
}

// The field value of the set's current record as a length-prefixed text
// of at most 255 bytes (a longer value is cut: only its start sorts).
void ReadSortValue(RecordSet* set, SortField* field, uint8_t* value) {
  // Set first, so a failed read, an empty value and missing bytes all sort as an empty text.
  value[0] = 0;
  FieldRef reference = field->reference;
  XHandle handle = _XNewHandle(0);
  FieldValue read;
  FieldValueInit(&read, nullptr, handle, 0);
  if (GetFieldValue(set, &reference, &read, false) == 0 && read.length > 0) {
    const uint8_t* bytes = FieldValueBytes(&read);
    int32_t length = read.length > 255 ? 255 : read.length;
    if (bytes) {
      value[0] = uint8_t(length);
      std::memcpy(value + 1, bytes, size_t(length));
    }
  }
  FieldValueDispose(&read);
  XDisposeHandle(read.handle);
}

// Entries that cannot be sorted by are dropped silently, so the tree has one level per surviving
// field, not per stored entry. False means none survived.
bool MakeSortFields(DocRecord* document, const std::vector<SortSpec>& specs, std::vector<SortField>* fields) {
  for (const SortSpec& spec : specs) {
    if (spec.options & kSortBySummary) continue;
    SortField field{};
    if (!FieldRefMake(document, spec.relationshipKey, spec.fieldKey, &field.reference) ||
        !field.reference.document)
      continue;
    const TFieldDefinition& definition = field.reference.definition;
    if (definition.dataType == 0 || definition.dataType == kContainerType || definition.storageKind == kGlobalField)
      continue;
    field.options = spec.options;
    field.dataType = definition.dataType;
    field.ownLanguage = (spec.options & kSortLanguageGiven) != 0;
    // Copied even when the entry names no language, because a hosted field's keys are made from
    // this definition too.
    field.inLanguage = definition;
    if (field.ownLanguage) field.inLanguage.indexLanguage = spec.sortByte;
    // Descending wins over a value list, as it does in MakeFieldSortKey. If the list cannot be
    // read, `order` stays empty; each value then gets the "not in the list" prefix and the field
    // falls back to plain key order.
    if ((spec.options & kSortByValueList) && !(spec.options & kSortDescending)) {
      std::vector<std::string> items;
      ValueListItemsProc readItems = CurrentValueListItems();
      if (readItems && readItems(document, spec.valueListKey, &items)) {
        for (size_t i = 0; i < items.size(); ++i) {
          uint8_t value[256], key[256];
          value[0] = uint8_t(items[i].size() > 255 ? 255 : items[i].size());
          std::memcpy(value + 1, items[i].data(), value[0]);
          // The position comes from the item's place in the list, so an item without a key leaves
          // a gap: if the second of three fails, the third still has position 3.
          if (FieldValueSortKey(field, value, key))
            field.order.push_back({std::string(reinterpret_cast<char*>(key + 1), key[0]), uint32_t(i + 1)});
        }
      }
    }
    fields->push_back(field);
  }
  return !fields->empty();
}

// Files the record under its keys: a child block per key of every field
// but the last, a group under the last. `block` is a spare cursor.
bool FileRecord(int16_t sortedBase, int16_t block, uint8_t* blockCounter,
                const std::vector<std::vector<uint8_t>>& keys, const uint8_t* recordId) {
  StoreKey blockKey;
  KeyFromByte(blockKey, 1);  // the top block, serial 1
  if (!StoreDescendOrMake(sortedBase, blockKey, block)) return false;
  // With two fields, a record keyed A, X makes block 2 under A in block 1 and group X in block 2.
  // A later record keyed A, Y finds block 2 again and only adds group Y.
  for (size_t level = 0; level < keys.size(); ++level) {
    StoreKey entry;
    // A store key holding one segment: total length, segment length, bytes. Sort key 00 00 01
    // becomes 04 03 00 00 01, and an empty sort key becomes 01 00.
    entry[0] = uint8_t(keys[level].size() + 1);
    entry[1] = uint8_t(keys[level].size());
    if (!keys[level].empty()) std::memcpy(entry + 2, keys[level].data(), keys[level].size());
    // Records with equal keys in all fields meet in the same group, each filed as a key of its
    // own.
    if (level + 1 == keys.size()) {
      NodeCursor group(block, entry, NodeCursor::Missing::kCreate);
      return group.open() && StorePutKey(group.slot(), recordId) == kEngineNoErr;
    }
    StoreKey child;
    if (!StoreGet(block, entry, child) || child[0] == 0) {
      if (!KeyIncSerial(blockCounter)) return false;
      KeyCopy(child, blockCounter);
      if (StorePut(block, entry, child) != kEngineNoErr) return false;
      StoreKey parent;
      // The way back up: the parent's block id joined with the entry that leads here, stored under
      // the end key so that it follows the block's entries.
      if (!KeyJoin2(parent, blockKey, entry)) return false;
      NodeCursor made(sortedBase, child, NodeCursor::Missing::kCreate);
      if (!made.open() || StorePut(made.slot(), kHighestBoundKey, parent) != kEngineNoErr) return false;
    }
    // blockKey and the cursor must move down together, since the next level files through the
    // cursor but records blockKey as the parent.
    KeyCopy(blockKey, child);
    if (!StoreDescend(sortedBase, blockKey, block)) return false;
  }
  // Reached only with no keys at all, as the last level returns from inside the loop.
  return false;
}

}  // namespace


// Starts from the engine's key and reshapes it so that plain byte comparison gives the order the
// options ask for. False means the engine made no key; sortKey is then left untouched.
bool MakeFieldSortKey(int16_t slot, const uint8_t* fieldKey, uint8_t dataType, uint8_t options,
                      const std::vector<SortOrderItem>* order, const uint8_t* value, uint8_t* sortKey,
                      const TFieldDefinition* inLanguage) {
  uint8_t key[300];
  const bool made = inLanguage ? StoreSortKeyInLanguage(slot, *inLanguage, inLanguage->indexLanguage, value, key)
                               : StoreSortKey(slot, fieldKey, value, key);
  if (!made) return false;
  // Values whose engine keys agree in the first 60 bytes sort as equal.
  int length = key[0] > kSortKeyLimit ? kSortKeyLimit : key[0];
  uint8_t* bytes = key + 1;
  if (options & kSortDescending) {
    // Inverting reverses byte order: 41 before 42 becomes BE after BD.
    for (int i = 0; i < length; ++i) bytes[i] ^= 0xFF;
    if (dataType == kTextType) {
      // Inversion alone would leave a prefix ahead of the longer text. With the closing FF, 41
      // becomes BE FF and 41 42 becomes BE BD FF, so the longer one comes first, as descending
      // order needs.
      bytes[length++] = 0xFF;
    } else if (dataType == kNumberType && length > 0) {
      // Traced on inverted bytes: a lone 7F becomes 80, 3E 00 loses its last byte, 3E EA gains a
      // closing FF, and 3E DF stays as it is because its low half is already F.
      if (length == 1 && bytes[0] == 0x7F) bytes[0] = 0x80;
      else if (bytes[length - 1] == 0x00) --length;
      else if ((bytes[length - 1] & 0x0F) != 0x0F) bytes[length++] = 0xFF;
    }
  } else if ((options & kSortByValueList) && order) {
    if (length > kCustomKeyLimit) length = kCustomKeyLimit;
    uint32_t position = 0;
    // The first match wins, so a value listed twice sorts at its earlier position.
    for (const SortOrderItem& item : *order)
      if (item.key.size() == size_t(length) && std::memcmp(item.key.data(), bytes, size_t(length)) == 0) {
        position = item.position;
        break;
      }
    std::memmove(bytes + 3, bytes, size_t(length));
    // The position is written high byte first so that bytes compare like numbers: 258 gives 00 01
    // 02. Values not in the list get FE FE FE, and the engine key kept behind the prefix orders
    // them among themselves.
    bytes[0] = position ? uint8_t(position >> 16) : 0xFE;
    bytes[1] = position ? uint8_t(position >> 8) : 0xFE;
    bytes[2] = position ? uint8_t(position) : 0xFE;
    length += 3;
  }
  int start = 0;
  // Keeps FF free as a first byte for the block's end entry. FE is shifted as well to preserve
  // order: FE 10 becomes FE FE 10, still ahead of FF 10, which becomes FE FF 10.
  if (length > 0 && bytes[0] >= 0xFE) {
    std::memmove(bytes + 1, bytes, size_t(length));
    bytes[0] = 0xFE;
    ++length;
  }
  // The closing FF and the FE prefix can each push a full key past 60, so the limit is applied
  // again.
  if (length > kSortKeyLimit) length = kSortKeyLimit;
  sortKey[0] = uint8_t(length);
  std::memcpy(sortKey + 1, bytes + start, size_t(length));
  return true;
}

bool ValueHasSortableContent(int16_t slot, const uint8_t* fieldKey, const uint8_t* value) {
  uint8_t key[300];
  // key[0] is the length, so key[1] is the first key byte and is looked at only when there is one.
  return StoreSortKey(slot, fieldKey, value, key) && key[0] > 0 && key[1] != 0;
}

int16_t SortRecords(DocRecord* recordDocument, const std::vector<SortSpec>& specs, int16_t listSlot,
                    const uint8_t* listKey, int16_t sortedSlot, const uint8_t* sortedKey) {
  // An earlier sorted copy that stays would be read as this sort's.
  if (IgnoreMissing(StoreDelete(sortedSlot, sortedKey)) != kEngineNoErr) return kSortNoRecordSet;
  std::vector<SortField> fields;
  if (!MakeSortFields(recordDocument, specs, &fields)) return kSortNoSortField;
  // Creates the list node; `block` below opens the same key without creating it and is then moved
  // about the tree by FileRecord.
  NodeCursor sorted(sortedSlot, sortedKey, NodeCursor::Missing::kCreate);
  NodeCursor list(listSlot, listKey, NodeCursor::Missing::kFail);
  NodeCursor block(sortedSlot, sortedKey, NodeCursor::Missing::kFail);
  if (!sorted.open() || !list.open() || !block.open()) return kSortNoRecordSet;
  RecordSet* set = nullptr;
  // This set only serves as a reader: the loop points its current key at one record after another
  // so that field values can be fetched through it.
  if (!OpenRecordSetAt(recordDocument, nullptr, kAllRecordsListKey, false, &set)) return kSortNoRecordSet;
  const ProgressProcs& procs = Shell().progress;
  ProgressHandle progress = nullptr;
  procs.newProgress(&progress, true, kSortProgressList, 0, 0);
  StoreKey blockCounter;
  blockCounter[0] = 0;
  KeyIncSerial(blockCounter);  // the top block is 1; new blocks count on from it
  int16_t result = kSortDone;
  int32_t done = 0;
  StoreKey id;
  StoreSeekFirst(list.slot());
  while (StoreNextKey(list.slot(), id)) {
    // checkUserAbort answers true to go on. A cancelled sort leaves the part already filed, which
    // the caller has to drop.
    if (!procs.checkUserAbort(progress, ++done)) {
      result = kSortCancelled;
      break;
    }
    // An id that does not fit the set's current key with its length byte is left out of the sorted
    // list.
    if (id[0] + 1 > kCurrentKeyBytes) continue;
    KeyCopy(set->currentKey, id);
    set->position = 0;
    std::vector<std::vector<uint8_t>> keys;
    for (SortField& field : fields) {
      uint8_t value[256], key[300];
      ReadSortValue(set, &field, value);
      if (!MakeFieldSortKey(SortKeySlot(field), field.reference.fieldKey, field.dataType, field.options, &field.order,
                            value, key, SortKeyDefinition(field)))
        key[0] = 0;
      // A value without a key still adds an empty one, since FileRecord takes the number of keys
      // as the depth of the tree.
      keys.emplace_back(key + 1, key + 1 + key[0]);
    }
    if (!FileRecord(sorted.slot(), block.slot(), blockCounter, keys, id)) {
      result = kSortNoRecordSet;
      break;
    }
    StoreKeyExists(list.slot(), id);  // back on the record, whatever reading the values moved
  }
  procs.disposeProgress(&progress);
  CloseRecordSet(&set);
  return result;
}

std::vector<SortSpec> ReadSortOrder(int16_t slot, const uint8_t* listKey) {
  std::vector<SortSpec> specs;
  XHandle handle = nullptr;
  if (ReadSortSpecs(slot, listKey, false, &handle)) {
    // ReadSortSpecs pads short entries to full size, so the handle divides evenly into
    // specifications.
    size_t count = size_t(XGetHandleSize(handle)) / sizeof(SortSpec);
    specs.resize(count);
    std::memcpy(specs.data(), *handle, count * sizeof(SortSpec));
  }
  // Also needed when the read answers false, because a handle may have been made before it failed.
  if (handle) XDisposeHandle(handle);
  return specs;
}

int16_t SortFoundSet(DocRecord* document, const uint8_t* specKey, const uint8_t* foundSetListKey) {
  const int16_t listSlot = GetListSlot(document, foundSetListKey);
  StoreKey first;
  // An empty found set counts as done, and the sorted mark and list are not touched.
  if (!FirstEntryOf(listSlot, foundSetListKey, first)) return kSortDone;
  UnsortFoundSet(document);
  int16_t result = SortRecords(document, ReadSortOrder(document->localSlot, specKey), listSlot, foundSetListKey,
                               document->stateSlot, kSortedFoundSetKey);
  if (result != kSortDone) {
    // Removes a partly built list after a cancel or failure, so the document ends up unsorted
    // rather than back in its earlier order.
    UnsortFoundSet(document);
    return result;
  }
  document->sortState = kSorted;
  // Group summaries depend on the sort order, so values cached before this point must not be read
  // under the new one.
  ClearSummaryCache(document);
  AdjustListPositions(document, nullptr, 0, 0, false, true);
  return kSortDone;
}

void UnsortFoundSet(DocRecord* document) {
  // Tested before UnsortDocument drops the mark; a document that was not sorted keeps its cached
  // summaries.
  if (document->sortState != kNotSorted) ClearSummaryCache(document);
  UnsortDocument(document);
}

}  // namespace tabulo::core
