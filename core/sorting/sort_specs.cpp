// Stored sort orders moved between storage and handles.
#include "sort_specs.h"

#include <cstring>

#include "node_cursor.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::core {
namespace {

constexpr int kSpecBytes = int(sizeof(SortSpec));

// Whether sorting can use the field a specification names.
bool FieldSortable(FieldDocument* document, const SortSpec& spec) {
  StoreKey fieldKey;
  uint8_t length = spec.fieldKey[0] > 5 ? 5 : spec.fieldKey[0];
  fieldKey[0] = length;
  memcpy(fieldKey + 1, spec.fieldKey + 1, length);
  uint8_t kind = 0, type = 0;
  GetFieldTypeAndKind(document, fieldKey, &kind, &type);
  return type != 0 && type != kContainerType && kind != kSummaryField && kind != kGlobalField;
}

}  // namespace

bool ReadSortSpecs(int16_t slot, const uint8_t* listKey, bool deleteAfter, XHandle* handle) {
  if (*handle) _XSetHandleSize(*handle, 0);
  int count = 0;
  bool exists = false;
  {
    NodeCursor list(slot, listKey);
    exists = list.open();
    StoreKey entry;
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    if (exists) StoreSeekFirst(list.slot());
    while (exists && StoreNextData(list.slot(), entry, bytes, &length)) {
      // A damaged entry longer than a specification is left out; a shorter one is padded with zeros.
      if (length > kSpecBytes) continue;
      memset(bytes + length, 0, size_t(kSpecBytes - length));
      if (!*handle) *handle = _XNewHandle(0);
      if (!*handle || !_XPtrAndHand(bytes, *handle, kSpecBytes)) break;
      ++count;
    }
  }  // the cursor goes before the list it stands on
  // A list read once that cannot be taken away is read again next time.
  if (exists && deleteAfter) ShowStoreFailure(IgnoreMissing(StoreDelete(slot, listKey)), slot);
  return count > 0;
}

bool WriteSortSpecs(XHandle handle, int16_t slot, const uint8_t* listKey, FieldDocument* document) {
  int count = handle ? int(XGetHandleSize(handle) / kSpecBytes) : 0;
  bool written = false;
  // Entries of an earlier, longer list must not outlive the new one.
  if (IgnoreMissing(StoreDelete(slot, listKey)) != kEngineNoErr) return false;
  if (count > 0) {
    NodeCursor listCursor;
    const int16_t list = listCursor.slot();
    if (StoreDescendOrMake(slot, listKey, list)) {
      for (int i = 0; i < count; ++i) {
        SortSpec spec;
        memcpy(&spec, *handle + i * kSpecBytes, sizeof spec);
        if (document && !FieldSortable(document, spec)) continue;
        StoreKey entry;
        KeyFromNumber(entry, uint16_t(i + 1));
        // A list the disk refused part of is not kept: no sort order is stored.
        if (StorePutData(list, entry, &spec, kSpecBytes) != kEngineNoErr) {
          written = false;
          break;
        }
        written = true;
      }
    }
  }
  // The list made for nothing; the failure told is the write's.
  if (!written && IgnoreMissing(StoreDelete(slot, listKey)) != kEngineNoErr) return false;
  return written;
}

}  // namespace tabulo::core
