// Column selection and the sort order of table view's header (table_sort.h).
#include "table_sort.h"

#include <algorithm>
#include <cstring>

#include "fields/field_area.h"
#include "node_cursor.h"
#include "sort_order_store.h"
#include "sorting/found_set_sort.h"
#include "storage_facade.h"
#include "table_variant.h"

namespace tabulo::browse {
namespace {

using layout::LayoutObjectRecord;

// Keeps table view's column selection in the state flags of the object records and turns it into
// the window's stored sort order. A header click first changes the selection, then
// HeaderClickSortOrder either reverses one entry or rebuilds the order from the selected columns.
// Both ways first make sure the window has an order of its own, copied from the file's if need be,
// and write only to the window's slot. During a rebuild SortEntryMap remembers the old entries, so
// that columns sorted before keep their settings. Column widths and the value list menu's commands
// are worked out here too, apart from the sort order.
constexpr size_t kArchivedPair = 16 + sizeof(core::SortSpec);

bool IsColumn(const LayoutObjectRecord& r) {
  return r.objectType == layout::kFieldObject && (r.objectFlags & layout::kColumnObjectFlag) != 0;
}
bool IsSelected(const LayoutObjectRecord& r) { return IsColumn(r) && (r.stateFlags & layout::kColumnSelected); }

// The length byte is held to 5 so that at most 6 bytes are copied, and clearing first leaves
// unused bytes zero. A length of 9 is stored as 5.
void CopyKey(uint8_t* to, const uint8_t* from) {
  std::memset(to, 0, 6);
  std::memcpy(to, from, std::min<size_t>(from[0], 5) + 1u);
  to[0] = std::min<uint8_t>(from[0], 5);
}

// The window's order, copied from the file's when the window has none.
void OpenWindowOrder(const SortOrderPlace& place) {
  // When both slots are the same there is nothing to copy, and an order the window already holds
  // is never overwritten.
  if (place.windowSlot == place.fileSlot) return;
  if (!sort_dialog::ReadSortRows(place.windowSlot, core::kDocumentSortOrderKey).empty()) return;
  for (const sort_dialog::SortRow& row : sort_dialog::ReadSortRows(place.fileSlot, core::kDocumentSortOrderKey))
    if (sort_dialog::PutSortRow(place.windowSlot, core::kDocumentSortOrderKey, row) != 0) break;
}

}  // namespace

uint32_t SortEntryMap::ElfHash(const uint8_t* bytes, size_t length) {
  uint32_t h = 0;
  for (size_t i = 0; i < length; ++i) {
    h = (h << 4) + bytes[i];
    // The top four bits are folded into bits 4 to 7 and then cleared, so the hash stays below
    // 2^28. The bytes 0x61 0x62 give 0x610 + 0x62 = 0x672.
    const uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

SortEntryKey SortEntryMap::KeyOf(const uint8_t* fieldKey, const uint8_t* relationKey) {
  SortEntryKey key{};
  const uint8_t field = std::min<uint8_t>(fieldKey[0], 5), relation = std::min<uint8_t>(relationKey[0], 5);
  // Byte 0 is filled last with the count of bytes used after it, at most 1 + 5 + 1 + 5 = 12. A
  // 2-byte field key without a relationship gives 4. The rest must stay zero, since Put and Get
  // compare all 16 bytes.
  size_t at = 1;
  key[at++] = field;
  std::memcpy(&key[at], fieldKey + 1, field);
  at += field;
  key[at++] = relation;
  std::memcpy(&key[at], relationKey + 1, relation);
  at += relation;
  key[0] = uint8_t(at - 1);
  return key;
}

// Reads key[0] bytes after the first, so key[0] must not pass 15.
int SortEntryMap::BucketOf(const SortEntryKey& key) { return int(ElfHash(key.data() + 1, key[0]) % kSortEntryBuckets); }

void SortEntryMap::Put(const SortEntryKey& key, const core::SortSpec& entry) {
  const int bucket = BucketOf(key);
  for (int n = heads_[size_t(bucket)]; n >= 0; n = nodes_[size_t(n)].next)
    if (nodes_[size_t(n)].key == key) {
      nodes_[size_t(n)].entry = entry;
      return;
    }
  // Nodes are taken ten at a time.
  if (nodes_.size() == nodes_.capacity()) nodes_.reserve(nodes_.size() + 10);
  // The new node goes in front of its bucket's chain. Links are indices, not pointers, so they
  // hold when the vector moves its nodes.
  nodes_.push_back(Node{key, entry, heads_[size_t(bucket)]});
  heads_[size_t(bucket)] = int(nodes_.size() - 1);
}

bool SortEntryMap::Get(const SortEntryKey& key, core::SortSpec* entry) const {
  for (int n = heads_[size_t(BucketOf(key))]; n >= 0; n = nodes_[size_t(n)].next)
    if (nodes_[size_t(n)].key == key) {
      *entry = nodes_[size_t(n)].entry;
      return true;
    }
  return false;
}

std::string SortEntryMap::Archive() const {
  std::string bytes;
  const uint32_t count = uint32_t(nodes_.size());
  // The count is written with its highest byte first, the order Unarchive reads it in.
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char(count >> shift));
  for (const Node& node : nodes_) {
    bytes.append(reinterpret_cast<const char*>(node.key.data()), node.key.size());
    // Entries go out as raw memory, so an archive fits only a program with the same SortSpec
    // layout.
    bytes.append(reinterpret_cast<const char*>(&node.entry), sizeof node.entry);
  }
  return bytes;
}

bool SortEntryMap::Unarchive(const std::string& bytes) {
  *this = SortEntryMap();
  if (bytes.size() < 4) return false;
  uint32_t count = 0;
  for (int i = 0; i < 4; ++i) count = count << 8 | uint8_t(bytes[size_t(i)]);
  // Counts the whole pairs present: at 36 bytes a pair, 100 bytes hold 96 / 36 = 2, so a count of
  // 3 is refused. Dividing avoids a product that could overflow, and extra bytes at the end are
  // ignored.
  if ((bytes.size() - 4) / kArchivedPair < count) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const char* at = bytes.data() + 4 + i * kArchivedPair;
    SortEntryKey key;
    core::SortSpec entry;
    std::memcpy(key.data(), at, key.size());
    std::memcpy(&entry, at + key.size(), sizeof entry);
    // Without this limit a damaged length would make BucketOf read past the key.
    if (key[0] > 15) key[0] = 15;
    Put(key, entry);
  }
  return true;
}

int16_t DraggedColumnWidth(int16_t width, int32_t movedPoints) {
  const int32_t result = width + movedPoints;
  // A width of 80 dragged by -80 or further gives 2; large results stop at the top of int16_t
  // instead of wrapping to negative.
  return result <= 0 ? int16_t(2) : int16_t(std::min<int32_t>(result, 0x7FFF));
}

bool AnyColumnSelected(const LayoutObjectRecord* records, int16_t count) {
  for (int16_t i = 0; i < count; ++i)
    if (IsSelected(records[i])) return true;
  return false;
}

bool ClearColumnSelection(LayoutObjectRecord* records, int16_t count, int16_t* anchor, bool resetAnchor) {
  bool any = false;
  for (int16_t i = 0; i < count; ++i)
    if (IsSelected(records[i])) {
      records[i].stateFlags &= uint8_t(~layout::kColumnSelected);
      any = true;
    }
  // A Shift click clears the selection but keeps the anchor, as its range still has to start
  // there.
  if (resetAnchor) *anchor = -1;
  return any;
}

SelectedWidths SelectedColumnWidths(const LayoutObjectRecord* records, int16_t count) {
  SelectedWidths widths;
  for (int16_t i = 0; i < count; ++i) {
    if (!IsSelected(records[i])) continue;
    const int16_t width = int16_t(records[i].bounds.right - records[i].bounds.left);
    // Only the first selected column sets the width to compare with: 80, 80 and 120 give count 3,
    // first 80, mixed.
    if (widths.count++ == 0) widths.first = width;
    else if (width != widths.first) widths.mixed = true;
  }
  return widths;
}

bool SelectColumnsOnClick(LayoutObjectRecord* records, int16_t count, int16_t column, bool shift, bool command,
                          int16_t* anchor) {
  if (column < 0 || column >= count || !IsColumn(records[column])) return false;
  bool changed = false;
  // A plain click on a selected column matches neither branch and leaves the whole selection
  // standing, so the click can reverse the sort direction instead.
  if (shift || !IsSelected(records[column])) {
    if (!command) changed = ClearColumnSelection(records, count, anchor, !shift);
    // With the anchor at 2, a Shift click on 5 selects columns 2 to 5. Command ignores the anchor
    // and adds the clicked column alone; after a plain click the anchor was just reset, so the
    // range is that one column.
    const int16_t from = (*anchor >= 0 && *anchor < count && !command) ? *anchor : column;
    for (int16_t i = std::min(from, column); i <= std::max(from, column); ++i)
      if (IsColumn(records[i]) && !IsSelected(records[i])) {
        records[i].stateFlags |= layout::kColumnSelected;
        changed = true;
      }
  } else if (command) {
    records[column].stateFlags &= uint8_t(~layout::kColumnSelected);
    changed = true;
  }
  *anchor = column;
  return changed;
}

bool BuildSortFromColumns(const SortOrderPlace& place, const LayoutObjectRecord* records, int16_t count,
                          uint8_t direction, const uint8_t* valueListKey, bool sameDirectionForAll, int16_t* error) {
  *error = 0;
  OpenWindowOrder(place);
  SortEntryMap previous;
  if (!sameDirectionForAll)
    for (const sort_dialog::SortRow& row : sort_dialog::ReadSortRows(place.windowSlot, core::kDocumentSortOrderKey))
      previous.Put(SortEntryMap::KeyOf(row.spec.fieldKey, row.spec.relationshipKey), row.spec);
  // The old entries must be in the map before this point, as clearing removes them from the store.
  sort_dialog::ClearSortRows(place.windowSlot, core::kDocumentSortOrderKey);
  uint16_t number = 0;
  int summaries = 0, others = 0;
  for (int16_t i = 0; i < count; ++i) {
    const LayoutObjectRecord& r = records[i];
    // IsSelected does not look at the removed flag, so a removed column that is still marked is
    // left out here.
    if (!IsSelected(r) || (r.stateFlags & layout::kStateRemoved)) continue;
    if (r.kind.field.storageKind == core::kGlobalField || r.kind.field.dataType == core::kContainerType) continue;
    sort_dialog::SortRow row;
    // Counted after the skips, so the entries are numbered from 1 without gaps.
    row.number = ++number;
    // An entry found keeps its old direction and value list; the direction passed in reaches only
    // columns new to the order.
    if (!previous.Get(SortEntryMap::KeyOf(r.tail.field.fieldKey, r.tail.field.relationKey), &row.spec)) {
      std::memset(&row.spec, 0, sizeof row.spec);
      row.spec.options = direction;
      CopyKey(row.spec.fieldKey, r.tail.field.fieldKey);
      CopyKey(row.spec.relationshipKey, r.tail.field.relationKey);
      if (direction == sort_dialog::kByValueList && valueListKey != nullptr) CopyKey(row.spec.valueListKey, valueListKey);
    }
    (r.kind.field.storageKind == core::kSummaryField ? summaries : others) += 1;
    if (int16_t refused = sort_dialog::PutSortRow(place.windowSlot, core::kDocumentSortOrderKey, row)) {
      *error = refused;
      break;
    }
  }
  // Summary fields alone cannot order records, and a refused write leaves a partial order, so in
  // both cases the rows written so far are cleared again.
  if (others == 0 || *error != 0) {
    sort_dialog::ClearSortRows(place.windowSlot, core::kDocumentSortOrderKey);
    return false;
  }
  return true;
}

bool ToggleColumnSortDirection(const SortOrderPlace& place, const uint8_t* fieldKey) {
  OpenWindowOrder(place);
  for (sort_dialog::SortRow row : sort_dialog::ReadSortRows(place.windowSlot, core::kDocumentSortOrderKey)) {
    if (!core::KeyCompare(row.spec.fieldKey, fieldKey)) continue;
    // Both bits are read before either is cleared, and other flags are kept: 0x05 becomes 0x06. An
    // entry with neither bit is written back unchanged.
    const uint8_t ascending = row.spec.options & sort_dialog::kAscending, descending = row.spec.options & sort_dialog::kDescending;
    row.spec.options = uint8_t((row.spec.options & ~(sort_dialog::kAscending | sort_dialog::kDescending)) |
                               (ascending ? sort_dialog::kDescending : 0) | (descending ? sort_dialog::kAscending : 0));
    return sort_dialog::PutSortRow(place.windowSlot, core::kDocumentSortOrderKey, row) == 0;
  }
  return false;
}

bool HeaderClickSortOrder(const SortOrderPlace& place, const LayoutObjectRecord* records, int16_t count,
                          int16_t column, bool plainClickOnSelected, int16_t* error) {
  *error = 0;
  // If the field has no entry or the write is refused, the click falls through to a rebuild from
  // the selection.
  if (plainClickOnSelected && column >= 0 && column < count &&
      ToggleColumnSortDirection(place, records[column].tail.field.fieldKey))
    return true;
  return BuildSortFromColumns(place, records, count, sort_dialog::kAscending, nullptr, false, error);
}

std::vector<ValueListMenuEntry> ColumnValueListItems(const std::vector<NamedValueList>& lists) {
  std::vector<ValueListMenuEntry> items;
  for (size_t n = 0; n < lists.size(); ++n) {
    ValueListMenuEntry item;
    for (char c : lists[n].name) {
      item.text += c;
      if (c == '&') item.text += '&';
    }
    // The list at place 3 gets 0x8403 and place 254 gets 0x84FE; from place 255 on the low byte
    // has no further values, so 0x84FF is shared.
    item.command = n < 0xFF ? uint32_t(kColumnValueListCommands + n) : kLastColumnValueListCommand;
    items.push_back(item);
  }
  return items;
}

bool ColumnValueListOfCommand(const std::vector<NamedValueList>& lists, uint32_t command, std::array<uint8_t, 6>* key) {
  if (command < 0x8000 || command > 0xBFFF) return false;
  // Only the low byte counts: 0x8403 names place 3, and 0x84FF gives the list at place 255,
  // whichever of the items sharing it was chosen.
  const size_t n = command & 0xFF;
  if (n >= lists.size()) return false;
  *key = lists[n].key;
  return true;
}

}  // namespace tabulo::browse
