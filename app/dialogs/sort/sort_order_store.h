// Stored sort orders as the Sort Records dialog keeps them: entries
// numbered 1, 2, 3 ... under a list key (each the 20-byte sort
// specification, stored 15 bytes plus the value-list key's bytes), the
// dialog's working copy in the scratch store, saving it back in list order,
// and finding (or dropping) the entries that name a field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sorting/sort_specs.h"

namespace tabulo::sort_dialog {

// Flags of a sort entry: exactly one of the three directions, and the rest.
enum EntryFlag : uint8_t {
  kAscending = 0x01,
  kDescending = 0x02,
  kByValueList = 0x04,
  kSummaryEntry = 0x08,
  kLanguageGiven = 0x10,
};
constexpr uint8_t kDirectionBits = kAscending | kDescending | kByValueList;

// One row of a sort order: its entry number and its specification.
struct SortRow {
  uint16_t number = 0;
  core::SortSpec spec{};
};

// The bytes an entry is stored as: 15 plus the value-list key's length.
std::string EntryBytes(const core::SortSpec& spec);
// A stored value read back; shorter values are zero-filled, longer ones cut.
core::SortSpec EntryFromBytes(const uint8_t* bytes, uint16_t length);

// The entries under a list key in key order; empty when there are none.
std::vector<SortRow> ReadSortRows(int16_t slot, const uint8_t* listKey);
// 0, or the engine's error of the write the disk refused.
[[nodiscard]] int16_t PutSortRow(int16_t slot, const uint8_t* listKey, const SortRow& row);
void DeleteSortRow(int16_t slot, const uint8_t* listKey, uint16_t number);
// Deletes every entry; the list node itself stays.
void ClearSortRows(int16_t slot, const uint8_t* listKey);

// The working copy's key: [240][10][251], or [240][10][10] for a dialog
// without the relationship popup.
void WorkingCopyKey(bool withoutRelationships, uint8_t* key);
// Makes the working copy from the caller's order when there is none yet (a
// copy a cancelled run left is kept) and answers its rows (the caller's
// order when the disk refused the copy).
std::vector<SortRow> OpenWorkingCopy(int16_t workSlot, const uint8_t* workKey, int16_t orderSlot,
                                     const uint8_t* orderKey);
// Writes the rows in the order given as entries 1, 2, 3 ... of a new list
// at the caller's key, then deletes the working copy: 0, or the engine's
// error of the first write the disk refused (the working copy then stays).
[[nodiscard]] int16_t SaveWorkingCopy(const std::vector<SortRow>& rows, int16_t workSlot, const uint8_t* workKey, int16_t orderSlot,
                     const uint8_t* orderKey);

// The sort order a script keeps with itself: [17][5][id][10] of the slot
// its entries are edited in.
void KeptSortOrderKey(const uint8_t* scriptId, uint8_t* key);
// A sort step that restores the settings kept with its script: the kept
// order replaces the order at the caller's key, and a working copy a
// cancelled run left goes, so that the dialog shows the script's order.
// False, changing nothing, when the script keeps no order.
bool RestoreKeptSortOrder(int16_t scriptSlot, const uint8_t* scriptId, int16_t orderSlot, const uint8_t* orderKey,
                          int16_t workSlot, const uint8_t* workKey);

// Whether an entry of the order below [10] of the slot names the field
// through the relationship (empty key: the document's own table); with
// `remove`, every such entry is deleted.
bool FindSortOrderField(int16_t slot, const uint8_t* relationshipKey, const uint8_t* fieldKey, bool remove);

}  // namespace tabulo::sort_dialog
