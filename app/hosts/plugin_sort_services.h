// Host services over a document's stored sort order, the working order its
// window sorts by (entries 1, 2, 3 ... under [10] of the local slot, as the
// Sort Records dialog keeps them). plugin_services.cpp puts them in their
// slots; the sort itself, which needs the window, goes to the application.
#pragma once
#include <cstdint>

#include "plugin_call_block.h"

namespace tabulo::core {
struct DocRecord;
struct FieldRef;
}

namespace tabulo::hosts {

// A sort order entry as plug-ins read and write it.
#pragma pack(push, 1)
struct SortOrderEntry {
  uint8_t order;          // 0 ascending, 1 descending, 2 by value list
  uint8_t languageGiven;  // 0/1: sorts by a language of its own
  uint8_t language;       // 0 when none is given
  uint8_t secondFlag;     // 0/1
  uint8_t valueListName[256];  // length-prefixed; order 2 only
};
#pragma pack(pop)

enum SortEntryOrder : uint8_t { kSortEntryAscending = 0, kSortEntryDescending = 1, kSortEntryByValueList = 2 };

// +680: whether the order has entries and each names a field that exists
// and can be sorted by (no container, no global).
bool QV_SERVICE_CALL SortOrderIsUsable(core::DocRecord* window);
// +684.
int32_t QV_SERVICE_CALL CountSortOrderEntries(core::DocRecord* window);
// +688.
void QV_SERVICE_CALL ClearSortOrder(core::DocRecord* window);
// +692: entry n (from 1) and its field resolved; false when there is no entry n.
bool QV_SERVICE_CALL GetSortOrderEntry(core::DocRecord* window, int32_t n, core::FieldRef* field,
                                       SortOrderEntry* entry);
// +696: every entry of the field is removed first; number 0 stops there and
// tells whether one was; a positive number replaces that entry; a negative
// one appends after the last entry and writes the new number back.
bool QV_SERVICE_CALL PutSortOrderEntry(core::DocRecord* window, int32_t* number, const core::FieldRef* field,
                                       const SortOrderEntry* entry);

}  // namespace tabulo::hosts
