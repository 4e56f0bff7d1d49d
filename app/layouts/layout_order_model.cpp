// The layout order dialog's rows (layout_order_model.h).
#include "layout_order_model.h"

#include <cstring>

#include "key_schema.h"
#include "layout_keys.h"
#include "layout_records.h"
#include "layout_requests.h"
#include "layout_store_writer.h"
#include "node_cursor.h"

namespace tabulo::layout {
namespace {

// Moves the order dialog's rows between the file's store and memory. ReadLayoutOrder first brings
// the current layout's list entry in step with its window, then turns the stored keys into rows.
// Edits touch only those rows and set the changed flag, without which ApplyLayoutOrder writes
// nothing. Applying goes row by row through place, marker and settings flag and ends at the first
// error.
constexpr uint8_t kNotListedMarker = 2;

// The marker's presence means not listed, so listing a layout deletes the item, and a marker that
// is already absent counts as success.
int16_t WriteMarker(int16_t slot, const uint8_t* key, bool listed) {
  core::StoreKey listKey;
  if (!LayoutListEntryKey(key, listKey)) return kErrBadParameter;
  core::NodeCursor entry(slot, listKey, core::NodeCursor::Missing::kCreate);
  if (!entry.open()) return entry.error();
  if (listed) {
    return IgnoreMissing(core::StoreDelete(entry.slot(), core::KeyOfByte(kNotListedMarker)));
  }
  return core::StorePutKey(entry.slot(), core::KeyOfByte(kNotListedMarker));
}

// The name is stored as a length byte and its bytes, so a longer one is cut: 300 bytes give
// value[0] = 255 and fill the 256-byte buffer exactly.
int16_t WriteListedName(int16_t slot, const uint8_t* key, const std::string& name) {
  core::StoreKey listKey;
  if (!LayoutListEntryKey(key, listKey)) return kErrBadParameter;
  core::NodeCursor entry(slot, listKey, core::NodeCursor::Missing::kCreate);
  if (!entry.open()) return entry.error();
  uint8_t value[256] = {uint8_t(name.size() > 255 ? 255 : name.size())};
  std::memcpy(value + 1, name.data(), value[0]);
  return core::StorePut(entry.slot(), core::KeyOfByte(kNameItem), value);
}

// Flag 0x2000 of the stored settings follows the mark, where settings are stored.
int16_t WriteSettingsFlag(int16_t slot, const uint8_t* key, bool listed) {
  LayoutSettings settings;
  // Settings that cannot be read from this slot count as done, so a slot without them does not
  // stop the caller.
  if (!ReadLayoutSettings(slot, key, &settings)) return 0;
  const uint16_t flags = listed ? uint16_t(settings.viewFlags & ~kViewHidden) : uint16_t(settings.viewFlags | kViewHidden);
  if (flags == settings.viewFlags) return 0;
  settings.viewFlags = flags;
  return SaveLayoutSettings(slot, key, settings);
}

}  // namespace

bool ReadLayoutOrder(LayoutOrderModel* model, WindowLayout* layout, const std::string& currentName) {
  model->rows.clear();
  model->selected = -1;
  model->changed = false;
  core::StoreKey orderKey;
  LayoutOrderKey(orderKey);
  if (!core::NodeCursor(layout->fileSlot, orderKey).open()) return false;
  // The rows below are read back from the store, so these writes must come first or the current
  // layout's row would show its old name and mark.
  if (layout->key[0] > 0) {
    if (WriteListedName(layout->fileSlot, layout->key, currentName) != 0 ||
        WriteMarker(layout->fileSlot, layout->key, (layout->settings.viewFlags & kViewHidden) == 0) != 0)
      return false;
  }
  // The keys are copied out first, so the walk over the order has ended before the second loop
  // opens list entries.
  std::vector<std::vector<uint8_t>> keys;
  ForEachLayoutKey(layout->fileSlot, [&](const uint8_t* key) {
    keys.emplace_back(key, key + key[0] + 1);
    return true;
  });
  for (const std::vector<uint8_t>& key : keys) {
    LayoutOrderRow row;
    row.key = key;
    core::StoreKey listKey;
    if (LayoutListEntryKey(key.data(), listKey)) {
      core::NodeCursor entry(layout->fileSlot, listKey);
      uint8_t value[256] = {};
      if (entry.open() && core::StoreGet(entry.slot(), core::KeyOfByte(kNameItem), value))
        row.name.assign(reinterpret_cast<const char*>(value + 1), value[0]);
      // A layout without a list entry counts as listed.
      row.listed = !(entry.open() && core::StoreKeyExists(entry.slot(), core::KeyOfByte(kNotListedMarker)));
    }
    if (core::KeyCompare(key.data(), layout->key)) model->selected = int(model->rows.size());
    model->rows.push_back(std::move(row));
  }
  return true;
}

void MoveLayoutRow(LayoutOrderModel* model, int from, int to) {
  const int count = int(model->rows.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
  LayoutOrderRow row = std::move(model->rows[size_t(from)]);
  model->rows.erase(model->rows.begin() + from);
  model->rows.insert(model->rows.begin() + to, std::move(row));
  // The selection follows its layout, not its index. Moving row 0 to 2 in A B C D gives B C A D,
  // so a selection on B goes from 1 to 0; moving row 3 to 1 gives A D B C, and one on C goes from
  // 2 to 3.
  if (model->selected == from) model->selected = to;
  else if (model->selected > from && model->selected <= to) --model->selected;
  else if (model->selected < from && model->selected >= to) ++model->selected;
  model->changed = true;
}

void SetLayoutRowListed(LayoutOrderModel* model, int row, bool listed) {
  if (row < 0 || size_t(row) >= model->rows.size() || model->rows[size_t(row)].listed == listed) return;
  model->rows[size_t(row)].listed = listed;
  model->changed = true;
}

int16_t ApplyLayoutOrder(const LayoutOrderModel& model, WindowLayout* layout) {
  if (!model.changed) return 0;
  core::StoreKey orderKey;
  LayoutOrderKey(orderKey);
  core::NodeCursor order(layout->fileSlot, orderKey, core::NodeCursor::Missing::kCreate);
  if (!order.open()) return order.error();
  uint16_t n = 0;
  for (const LayoutOrderRow& row : model.rows) {
    core::StoreKey place;
    core::KeyFromNumber(place, ++n);
    if (int16_t error = core::StorePut(order.slot(), place, row.key.data())) return error;
    if (int16_t error = WriteMarker(layout->fileSlot, row.key.data(), row.listed)) return error;
    if (core::KeyCompare(row.key.data(), layout->key)) {
      layout->number = int16_t(n);
      if (row.listed) layout->settings.viewFlags &= uint16_t(~kViewHidden);
      else layout->settings.viewFlags |= kViewHidden;
    }
    if (int16_t error = WriteSettingsFlag(layout->fileSlot, row.key.data(), row.listed)) return error;
    // Where the layout has a slot apart from the file's, settings stored there get the same flag.
    if (layout->layoutSlot != layout->fileSlot)
      if (int16_t error = WriteSettingsFlag(layout->layoutSlot, row.key.data(), row.listed)) return error;
  }
  // Places a shorter order leaves behind would list a layout twice.
  core::StoreKey place;
  core::KeyFromNumber(place, uint16_t(n + 1));
  // After 3 rows over 5 stored places this removes 4 and 5, finds nothing at 6 and returns 0. The
  // first place not stored ends it, so places must be numbered without gaps.
  for (;;) {
    core::StoreDeleteResult dropped = core::StoreDelete(order.slot(), place);
    if (dropped.error != kEngineNoErr) return dropped.error;
    if (!dropped.removed) return 0;
    core::KeyFromNumber(place, uint16_t(++n + 1));
  }
}

}  // namespace tabulo::layout
