// The table-view variant of a layout (table_variant.h).
#include "table_variant.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/byte_order.h"
#include "os/engine_errors.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_publishing.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "tab_order_index.h"

namespace tabulo::layout {
namespace {

constexpr uint8_t kDataTypeText = 1, kDataTypeContainer = 5;
// Object flags a column never takes from its field: locked, and the slides.
constexpr uint16_t kNotForColumns = 0x0002 | 0x0010 | 0x0020;
// Borrows the removed bit while a generation runs: Fill clears it on the columns a field claims,
// and DeleteUnvisitedColumns deletes those still carrying it.
constexpr uint8_t kUnvisited = kStateRemoved;
constexpr int16_t kTextColumnWidth = 120, kShortColumnWidth = 75, kRepeatedColumnWidth = 50;

bool IsColumn(const LayoutObjectRecord& r) {
  return r.objectType == kFieldObject && (r.objectFlags & kColumnObjectFlag) != 0;
}

int16_t Width(const LayoutObjectRecord& r) { return int16_t(r.bounds.right - r.bounds.left); }

// Both keys must match, so the same field reached through another relation is a column of its own.
bool SameField(const LayoutObjectRecord& a, const LayoutObjectRecord& b) {
  return core::KeyCompare(a.tail.field.fieldKey, b.tail.field.fieldKey) &&
         core::KeyCompare(a.tail.field.relationKey, b.tail.field.relationKey);
}

// A stored 16-bit number below a node; false when missing.
bool ReadCounter(int16_t slot, const core::StoreKey nodeKey, const uint8_t* item, uint16_t* value) {
  core::NodeCursor node(slot, nodeKey);
  uint8_t bytes[8] = {};
  uint16_t length = 0;
  if (!node.open() || !core::StoreGetData(node.slot(), item, bytes, &length) || length < 2) return false;
  *value = ReadBig16(bytes);
  return true;
}

int16_t BodyHeight(const std::vector<PartRecord>& parts) {
  const int16_t body = FindPartByType(parts, kBody);
  return body >= 0 ? parts[size_t(body)].height : 0;
}

// One regeneration: the two handles and what the steps carry along.
class Generation {
 public:
  Generation(LayoutEditHandle& main, LayoutEditHandle& table, int16_t fileSlot)
      : main_(main), table_(table), fileSlot_(fileSlot) {}

  // The order of the steps matters. Old columns are marked before fields claim them, the row
  // height waits until the columns are filled because it depends on the tallest, and unclaimed
  // columns go before the header row is measured and the columns are laid out. The variant finally
  // records the layout's change counter, which IsTableVariantOutdated compares later.
  int16_t Run() {
    settings_ = LoadTableSettings(table_.slot(), fileSlot_, table_.layoutKey());
    const int16_t mainBody = FindPartByType(main_.parts(), kBody);
    // Only fields whose top lies in the body's band become columns: a body at 50 with height 200
    // takes tops from 50 to 249. Without a body the band is empty and AddColumn turns every field
    // down.
    if (mainBody >= 0) {
      bandTop_ = main_.parts()[size_t(mainBody)].top;
      bandBottom_ = int16_t(bandTop_ + main_.parts()[size_t(mainBody)].height);
    }
    PrepareVariant();
    // Headers are copied before FindOrMakeParts, which adds an empty header only when none is
    // there.
    if (settings_.flags & kTableCopyHeaders) CopyParts(kHeader);
    FindOrMakeParts(mainBody);
    AddColumnsInTabOrder();
    // This second pass picks up the body fields the tab order did not reach. Columns already
    // claimed are found again and left as they are, since no position is passed.
    AddColumnsInIndexOrder();
    if (int16_t error = SetRowHeight()) return error;
    // Footers wait for the final body height, because CopyParts works out how far to move their
    // objects from where the part lands.
    if (settings_.flags & kTableCopyFooters) CopyParts(kFooter);
    DeleteUnvisitedColumns();
    if (settings_.flags & kTableHeaderRow) MakeRoomForHeaderRow();
    LayOutTableColumns(table_);
    // Stands when the layout's entry in the list has no counter yet.
    uint16_t counter = kFirstChangeCounter;
    core::StoreKey listKey, dataKey;
    if (LayoutListEntryKey(table_.layoutKey(), listKey)) ReadCounter(fileSlot_, listKey, core::KeyOfByte(kChangeCounterItem), &counter);
    if (!TableVariantDataKey(table_.layoutKey(), dataKey)) return kErrBadParameter;
    core::NodeCursor variant(table_.slot(), dataKey, core::NodeCursor::Missing::kCreate);
    if (!variant.open()) return variant.error();
    uint8_t word[2];
    WriteBig16(word, counter);
    // The number ties the variant to the state of the layout it was made from; as long as both
    // counters agree, UpdateTableVariant does not generate again unless told to.
    if (int16_t error = core::StorePutData(variant.slot(), core::KeyOfByte(kTableCounterItem), word, 2)) return error;
    return table_.Save() ? int16_t(kEngineNoErr) : int16_t(kErrWriteFailed);
  }

 private:
  // Step: only columns stay, each marked unvisited until a field claims it;
  // parts the generation did not make go.
  void PrepareVariant() {
    int16_t count = 0;
    LayoutObjectRecord* records = table_.Records(&count);
    // Counting down, a deletion shifts only records already looked at. The array is looked up
    // again in each round because deleting changes it.
    for (int16_t i = int16_t(count - 1); i >= 0; --i) {
      records = table_.Records(&count);
      if (!IsColumn(records[i])) DeleteObjectRecord(table_.id(), i, records[i]);
    }
    records = table_.Records(&count);
    for (int16_t i = 0; i < count; ++i) {
      records[i].stateFlags |= kUnvisited;
      // Columns kept from before count towards the tallest too, even those deleted later.
      tallest_ = std::max<int16_t>(tallest_, int16_t(records[i].bounds.bottom - records[i].bounds.top));
    }
    std::vector<PartRecord>& parts = table_.parts();
    for (size_t p = parts.size(); p-- > 0;) {
      // Parts carrying the flag stay; copied headers and footers do not carry it, so they are
      // dropped here and copied anew if the settings ask for them.
      if (parts[p].flags & kGeneratedPartFlag) continue;
      DisposeLayoutEntry(parts[p].objectListId);
      parts.erase(parts.begin() + std::ptrdiff_t(p));
    }
    RecomputePartTops(&parts);
    // Closes up the kept columns and remembers their right edge, where the first new column
    // starts.
    running_ = LayOutTableColumns(table_);
  }

  // An object of the layout copied into the variant with its style and text
  // under a key of the variant's own, moved down by shift.
  void CopyObject(const LayoutObjectRecord& source, int16_t shift) {
    LayoutObjectRecord copy = source;
    copy.bounds.top = int16_t(copy.bounds.top + shift);
    copy.bounds.bottom = int16_t(copy.bounds.bottom + shift);
    copy.stateFlags &= uint8_t(~kColumnSelected);
    // The copied object stands outside any portal here, so a portal index would refer to nothing
    // meaningful; portal objects keep theirs.
    if (copy.objectType != kPortalObject) copy.portalIndex = -1;
    uint8_t style[kStyleBufferSize] = {};
    std::string text;
    // Style and text are read through the source record, which still holds its own keys, before
    // the copy's style key is emptied.
    const bool styled = StyleSizeOf(source) > 0 && LoadObjectTextStyle(main_.id(), source, style);
    const bool texted = source.objectType == kTextObject && ReadObjectText(main_.id(), source, &text);
    // Emptied so that the copy does not go on pointing at the layout's style key; saving the style
    // below works on the appended record.
    if (StyleSizeOf(source) > 0) copy.styleKey[0] = 0;
    if (!AppendObjectRecord(table_.id(), copy)) return;
    int16_t count = 0;
    // The record was appended, so it is the last one.
    LayoutObjectRecord* added = &table_.Records(&count)[count - 1];
    // A style or text the disk refused leaves the copy drawn with defaults.
    if (styled) static_cast<void>(SaveObjectTextStyle(table_.id(), added, style));
    if (texted) static_cast<void>(WriteObjectText(table_.id(), added, text));
  }

  void CopyParts(uint8_t type) {
    for (const PartRecord& part : main_.parts()) {
      if (part.type != type || (part.flags & kPartDeleted)) continue;
      PartRecord copy = part;
      // Without the flag PrepareVariant removes the copy at the next generation, so headers and
      // footers do not pile up.
      copy.flags &= uint16_t(~kGeneratedPartFlag);
      const int16_t at = InsertPartRecord(&table_.parts(), copy, -1);
      if (at < 0) continue;
      // How far the part lies from its place in the layout: a footer at 300 there and at 57 here
      // moves its objects by -243.
      const int16_t shift = int16_t(table_.parts()[size_t(at)].top - part.top);
      // Objects below the inserted part move down with it.
      ShiftObjectsFrom(table_.parts()[size_t(at)].top, part.height);
      int16_t count = 0;
      const LayoutObjectRecord* records = main_.Records(&count);
      // Gathered by value first, so that no pointer into the layout's array is held while
      // CopyObject reads, appends and saves.
      std::vector<LayoutObjectRecord> sources;
      for (int16_t index : PartObjects(part, count))
        if (!(records[index].stateFlags & kStateRemoved)) sources.push_back(records[index]);
      for (const LayoutObjectRecord& source : sources) CopyObject(source, shift);
    }
  }

  // Moves the variant's objects lying at or below y down by dy (to 0x7FFF at most).
  void ShiftObjectsFrom(int16_t y, int16_t dy) {
    int16_t count = 0;
    LayoutObjectRecord* records = table_.Records(&count);
    for (int16_t i = 0; i < count; ++i) {
      if (records[i].bounds.top < y) continue;
      records[i].bounds.top = int16_t(std::min(0x7FFF, records[i].bounds.top + dy));
      records[i].bounds.bottom = int16_t(std::min(0x7FFF, records[i].bounds.bottom + dy));
    }
  }

  void FindOrMakeParts(int16_t mainBody) {
    std::vector<PartRecord>& parts = table_.parts();
    if (FindPartByType(parts, kHeader) < 0) {
      PartRecord header;
      InitPartRecord(&header, kHeader);
      // Takes no room by itself, but gives MakeRoomForHeaderRow a part to enlarge.
      header.height = 0;
      // Without the header the table view still shows its body; the copy is drawn as it can be.
      static_cast<void>(InsertPartRecord(&parts, header, -1));
    }
    int16_t body = FindPartByType(parts, kBody);
    if (body < 0) {
      PartRecord part;
      InitPartRecord(&part, kBody);
      // The flag lets this body survive PrepareVariant at the next generation.
      part.flags = kGeneratedPartFlag;
      // Provisional; SetRowHeight puts the real height in once the columns are filled.
      part.height = 1;
      body = InsertPartRecord(&parts, part, -1);
    }
    if (body >= 0 && mainBody >= 0) parts[size_t(body)].fill = main_.parts()[size_t(mainBody)].fill;
    RecomputePartTops(&parts);
    // Read only after the tops are recomputed, since headers above the body push it down. Fill
    // places each column at this height.
    columnTop_ = body >= 0 ? parts[size_t(body)].top : 0;
  }

  void AddColumnsInTabOrder() {
    int16_t position = 0;
    for (const TabOrderEntry& entry : ReadTabOrderIndex(main_.slot(), main_.layoutKey())) {
      int16_t count = 0;
      const LayoutObjectRecord* records = main_.Records(&count);
      // The index is stored apart from the objects, so an entry may name an object the array does
      // not have.
      if (entry.objectIndex < 0 || entry.objectIndex >= count) continue;
      // A copy, because AddColumn may append to or reorder loaded records while it still reads the
      // source.
      const LayoutObjectRecord source = records[entry.objectIndex];
      if (source.objectType != kFieldObject) continue;
      const bool append = (settings_.flags & kTableAppendTabOrder) != 0;
      // When appending, columns already there keep their place and new ones go to the end;
      // otherwise each column is moved to the next position in turn.
      const int16_t at = AddColumn(source, append ? int16_t(-1) : position);
      // A field turned down, for instance one outside the body, gives -1 and uses up no position.
      if (at >= 0 && !append) position = int16_t(at + 1);
    }
  }

  // The layout's fields in the order of its field index: its own fields
  // first, then related ones, each by its key, then by object.
  void AddColumnsInIndexOrder() {
    int16_t count = 0;
    const LayoutObjectRecord* records = main_.Records(&count);
    std::vector<LayoutObjectRecord> fields;
    for (int16_t i = 0; i < count; ++i)
      if (records[i].objectType == kFieldObject && !(records[i].stateFlags & kStateRemoved) &&
          IsShortKey(records[i].tail.field.fieldKey) && IsShortKey(records[i].tail.field.relationKey))
        fields.push_back(records[i]);
    // The first key byte is the length, so an empty relation key marks the layout's own field. The
    // sort is stable, which keeps two objects of the same field in object order; the first of them
    // then fills the column.
    std::stable_sort(fields.begin(), fields.end(), [](const LayoutObjectRecord& a, const LayoutObjectRecord& b) {
      const bool relatedA = a.tail.field.relationKey[0] > 0, relatedB = b.tail.field.relationKey[0] > 0;
      if (relatedA != relatedB) return relatedB;
      if (int order = core::KeyOrder(a.tail.field.relationKey, b.tail.field.relationKey)) return order < 0;
      return core::KeyOrder(a.tail.field.fieldKey, b.tail.field.fieldKey) < 0;
    });
    for (const LayoutObjectRecord& source : fields) AddColumn(source, -1);
  }

  // The tests go from strongest to weakest: a field with 3 repetitions gets 50 whatever its type.
  // A container is at least 75 wide and otherwise as wide as the tallest column met so far, so its
  // width depends on the fields handled before it.
  int16_t NewColumnWidth(const LayoutObjectRecord& source) const {
    if (source.kind.field.repetitions > 1) return kRepeatedColumnWidth;
    if (source.kind.field.dataType == kDataTypeText) return kTextColumnWidth;
    if (source.kind.field.dataType == kDataTypeContainer) return std::max<int16_t>(tallest_, kShortColumnWidth);
    return kShortColumnWidth;
  }

  // The column of a field object of the layout's body, made when the
  // variant has none: its index, or -1.
  int16_t AddColumn(const LayoutObjectRecord& source, int16_t position) {
    // Judged by the top edge alone; a field starting in the body and reaching below it still
    // counts.
    if (source.bounds.top < bandTop_ || source.bounds.top >= bandBottom_) return -1;
    int16_t count = 0;
    LayoutObjectRecord* records = table_.Records(&count);
    int16_t index = -1;
    for (int16_t i = 0; i < count && index < 0; ++i)
      if (IsColumn(records[i]) && SameField(records[i], source)) index = i;
    if (index < 0) {
      LayoutObjectRecord column = source;
      const int16_t width = NewColumnWidth(source);
      column.bounds.left = running_;
      column.bounds.right = int16_t(std::min(0x7FFF, running_ + width));
      // A field that would bring the table to the width limit gets no column. The running edge is
      // not moved, so a narrower field after it may still fit.
      if (running_ + width >= kTableWidthLimit || count >= kMaxObjects) return -1;
      column.rotation = 0;
      column.portalIndex = -1;
      // Emptied so that the new column does not share the style key of the field on the layout.
      column.styleKey[0] = 0;
      // Marked like an old column, so that the Fill below treats new and kept ones alike.
      column.stateFlags = kUnvisited;
      column.objectFlags |= kColumnObjectFlag;
      if (!AppendObjectRecord(table_.id(), column)) return -1;
      running_ = column.bounds.right;
      records = table_.Records(&count);
      index = int16_t(count - 1);
    }
    // The first object showing a field decides its column's look; a second object with the same
    // field finds the mark cleared and changes nothing.
    if (records[index].stateFlags & kUnvisited) Fill(&records[index], source);
    if (position >= 0 && position != index && position < count) {
      // The destination is counted before the record is taken out, so moving towards the end needs
      // one more: from 1 to 4 passes 5, from 4 to 1 passes 1.
      MoveObjectRecords(table_.id(), index, 1, position < index ? position : int16_t(position + 1));
      index = position;
    }
    return index;
  }

  void Fill(LayoutObjectRecord* column, const LayoutObjectRecord& source) {
    column->objectFlags = uint16_t((source.objectFlags & ~kNotForColumns) | kColumnObjectFlag);
    // Claims the column; without this DeleteUnvisitedColumns would remove it.
    column->stateFlags &= uint8_t(~kUnvisited);
    column->kind.field = source.kind.field;
    std::memcpy(column->tail.field.fieldKey, source.tail.field.fieldKey, sizeof column->tail.field.fieldKey);
    std::memcpy(column->tail.field.relationKey, source.tail.field.relationKey, sizeof column->tail.field.relationKey);
    FieldTextStyle style;
    std::memset(&style, 0, sizeof style);
    uint8_t buffer[kStyleBufferSize] = {};
    // Used when the field has no style to load, which makes a column 17 high with the 2 points
    // added below.
    int16_t textHeight = 15;
    if (LoadObjectTextStyle(main_.id(), source, buffer)) {
      std::memcpy(&style, buffer, sizeof style);
      // A line of the style's text: the size and room for what hangs below
      // the baseline (a quarter of the size holds the descent of every face
      // the machine has), so a row does not cut the tails of g, j, p and y.
      if (style.text.size > 0) textHeight = int16_t((style.text.size * 5 + 3) / 4);
      // A style the disk refused leaves the column drawn with defaults.
      static_cast<void>(SaveObjectTextStyle(table_.id(), column, buffer));
    }
    column->bounds.top = columnTop_;
    column->bounds.bottom = int16_t(columnTop_ + textHeight + 2);
    // Gathered over the filled columns for SetRowHeight and for the width of containers.
    tallest_ = std::max<int16_t>(tallest_, int16_t(textHeight + 2));
  }

  int16_t SetRowHeight() {
    // A fixed height comes from the settings as stored; otherwise the tallest column decides. The
    // next line keeps either at 1 or more.
    int16_t height = (settings_.flags & kTableFixedRowHeight) ? int16_t(settings_.rowHeight) : tallest_;
    height = std::max<int16_t>(height, 1);
    // A height of 0 means none was stored yet. It is filled in with the tallest column's height,
    // and later generations find it set and leave it.
    if (settings_.rowHeight == 0) {
      settings_.rowHeight = uint16_t(std::max<int16_t>(tallest_, 1));
      if (int16_t error = SaveTableSettings(table_.slot(), table_.layoutKey(), settings_)) return error;
    }
    const int16_t body = FindPartByType(table_.parts(), kBody);
    if (body >= 0) table_.parts()[size_t(body)].height = height;
    RecomputePartTops(&table_.parts());
    return kEngineNoErr;
  }

  void DeleteUnvisitedColumns() {
    int16_t count = 0;
    table_.Records(&count);
    // Counts down for the same reason as in PrepareVariant. What goes are columns whose field is
    // no longer in the layout's body.
    for (int16_t i = int16_t(count - 1); i >= 0; --i) {
      LayoutObjectRecord* records = table_.Records(&count);
      if (IsColumn(records[i]) && (records[i].stateFlags & kUnvisited)) DeleteObjectRecord(table_.id(), i, records[i]);
    }
  }

  void MakeRoomForHeaderRow() {
    const int16_t header = FindPartByType(table_.parts(), kHeader);
    if (header < 0) return;
    PartRecord& part = table_.parts()[size_t(header)];
    const int16_t rowHeight = HeaderHeightOfLayout(table_.id());
    // Taken before the part grows, since the objects still stand at their old places. With a
    // header of 30 and a row of 17, the part becomes 47 high and objects from 30 down move by 17,
    // while those in the header stay.
    const int16_t oldBottom = int16_t(part.top + part.height);
    part.height = int16_t(part.height + rowHeight);
    RecomputePartTops(&table_.parts());
    ShiftObjectsFrom(oldBottom, rowHeight);
  }

  LayoutEditHandle& main_;
  LayoutEditHandle& table_;
  int16_t fileSlot_;
  TableSettings settings_;
  // The layout body's top and bottom; the bottom itself is outside.
  int16_t bandTop_ = 0, bandBottom_ = 0;
  int16_t tallest_ = 0;
  // Right edge of the last column so far, where the next new one begins.
  int16_t running_ = 0;
  int16_t columnTop_ = 0;
};

// Writes the handle's objects and parts unless the change stays in the window.
int16_t Finish(LayoutEditHandle& handle, TableEditTarget target) {
  // The lists hold record indexes, which moving columns changes, so they are rebuilt even when
  // nothing is written to disk.
  RebuildPartObjectLists(&handle.parts(), handle.id());
  if (target == TableEditTarget::kWindowCopyOnly) return kEngineNoErr;
  return handle.Save() ? int16_t(kEngineNoErr) : int16_t(kErrWriteFailed);
}

}  // namespace

// The variant lies in an area below the layout's own data, which is why DeleteTableVariant can
// remove it whole with one delete there.
bool TableVariantDataKey(const uint8_t* layoutKey, core::StoreKey out) {
  core::StoreKey dataKey;
  return LayoutDataKey(layoutKey, dataKey) && core::KeyJoin2(out, dataKey, core::KeyOfByte(kTableVariantArea));
}

bool HasTableVariant(int16_t slot, const uint8_t* layoutKey) {
  core::StoreKey key;
  return TableVariantDataKey(layoutKey, key) && core::NodeCursor(slot, key).open();
}

// Too few bytes give the default settings. Flags and row height are big-endian words at 0 and 8;
// the grid between them is copied byte for byte without conversion. EncodeTableSettings must keep
// the same places.
TableSettings DecodeTableSettings(const uint8_t* bytes, uint16_t length) {
  TableSettings settings;
  if (length < kTableSettingsSize) return settings;
  settings.flags = ReadBig16(bytes);
  std::memcpy(&settings.grid, bytes + 2, sizeof settings.grid);
  settings.rowHeight = ReadBig16(bytes + 8);
  return settings;
}

void EncodeTableSettings(const TableSettings& settings, uint8_t* bytes) {
  WriteBig16(bytes, settings.flags);
  std::memcpy(bytes + 2, &settings.grid, sizeof settings.grid);
  WriteBig16(bytes + 8, settings.rowHeight);
}

TableSettings LoadTableSettings(int16_t layoutSlot, int16_t fileSlot, const uint8_t* layoutKey, bool* stored) {
  TableSettings settings;
  bool found = false;
  core::StoreKey key;
  if (TableVariantDataKey(layoutKey, key)) {
    // The layout's slot comes first; the file's slot is asked only when the first holds no item of
    // full length.
    for (int16_t slot : {layoutSlot, fileSlot}) {
      core::NodeCursor variant(slot, key);
      uint8_t bytes[64] = {};
      uint16_t length = 0;
      if (variant.open() && core::StoreGetData(variant.slot(), core::KeyOfByte(kTableSettingsItem), bytes, &length) &&
          length >= kTableSettingsSize) {
        settings = DecodeTableSettings(bytes, length);
        found = true;
        break;
      }
    }
  }
  // Set whatever was stored, so callers get a grid width of 1 in each case.
  settings.grid.width = 1;
  if (stored != nullptr) *stored = found;
  return settings;
}

int16_t SaveTableSettings(int16_t layoutSlot, const uint8_t* layoutKey, const TableSettings& settings) {
  core::StoreKey key;
  if (!TableVariantDataKey(layoutKey, key)) return kErrBadParameter;
  core::NodeCursor variant(layoutSlot, key);
  // Without a variant there is no place to keep settings, and that counts as success; nothing is
  // written.
  if (!variant.open()) return kEngineNoErr;
  uint8_t bytes[kTableSettingsSize];
  EncodeTableSettings(settings, bytes);
  return core::StorePutData(variant.slot(), core::KeyOfByte(kTableSettingsItem), bytes, kTableSettingsSize);
}

// Works in one of two ways. When the window already shows the wanted form of this layout, the
// handle borrows the window's entry, so edits appear there; otherwise it loads an entry of its
// own. Close undoes whichever was done.
bool LayoutEditHandle::Open(WindowLayout* window, int16_t slot, const uint8_t* layoutKey, bool variant, bool create) {
  Close();
  if (!IsShortKey(layoutKey)) return false;
  std::memcpy(layoutKey_, layoutKey, layoutKey[0] + 1u);
  slot_ = slot;
  if (window != nullptr && window->id >= 0 && window->layoutSlot == slot && core::KeyCompare(window->key, layoutKey) &&
      window->tableVariantActive == variant) {
    window_ = window;
    id_ = window->id;
    // Swapped, not copied: the window is without its parts until Close swaps them back.
    parts_.swap(window->parts);
    return true;
  }
  core::StoreKey placeKey;
  if (!(variant ? TableVariantDataKey(layoutKey, placeKey) : LayoutDataKey(layoutKey, placeKey))) return false;
  {
    // The cursor lives only in this block, so it is closed again before the objects are loaded.
    core::NodeCursor place(slot, placeKey, create ? core::NodeCursor::Missing::kCreate : core::NodeCursor::Missing::kFail);
    if (!place.open()) return false;
  }
  id_ = LoadLayoutEntry(slot, placeKey, core::KeyOfByte(kObjectArrayItem), false);
  // A place without a stored object array, such as a variant just created, starts with an empty
  // entry.
  if (id_ < 0) id_ = MakeLayoutEntry(slot, placeKey, false, {});
  if (id_ < 0) return false;
  LayoutMetrics metrics;
  LoadLayoutParts(&parts_, id_, &metrics);
  return true;
}

void LayoutEditHandle::Close() {
  if (id_ < 0) return;
  if (window_ != nullptr) {
    // The window's parts come back with their metrics brought up to date,
    // its scrolling across too: columns resized change the objects' right.
    parts_.swap(window_->parts);
    RecomputePartTops(&window_->parts);
    window_->metrics.objectsRight = ObjectsRightOf(id_);
    window_ = nullptr;
  } else {
    // An entry loaded by Open belongs to the handle and is let go with its parts; a borrowed one
    // stays with the window.
    UnloadLayoutParts(&parts_);
    DisposeLayoutEntry(id_);
  }
  parts_.clear();
  // Marks the handle closed, so a second Close returns at once.
  id_ = -1;
}

// The pointer is good only until records are added, deleted or moved; callers ask again after such
// a step. A closed handle gives null and a count of 0.
LayoutObjectRecord* LayoutEditHandle::Records(int16_t* count) const {
  *count = 0;
  return id_ >= 0 ? LookupLayoutEntry(id_, count) : nullptr;
}

bool LayoutEditHandle::Save() {
  // Comes before the writing, so that the parts are stored with lists matching the present record
  // order. When the objects cannot be saved the parts are not written either.
  RebuildPartObjectLists(&parts_, id_);
  return SaveLayoutObjects(id_) && SaveLayoutParts(&parts_, id_);
}

int16_t HeaderHeightOfLayout(int16_t layoutId) {
  int16_t count = 0;
  const LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  // The first object not marked removed decides and ends the loop: a text size of 12 gives 17, no
  // style gives 5, and a layout without such an object gives 0.
  for (int16_t i = 0; i < count; ++i) {
    if (records[i].stateFlags & kStateRemoved) continue;
    uint8_t style[kStyleBufferSize] = {};
    int16_t size = 0;
    if (LoadObjectTextStyle(layoutId, records[i], style)) std::memcpy(&size, style + 2, sizeof size);
    return int16_t(size + 5);
  }
  return 0;
}

int16_t TableViewBuilder::Build(LayoutEditHandle& main, LayoutEditHandle& table, int16_t fileSlot) {
  if (!main.IsOpen() || !table.IsOpen()) return kErrBadParameter;
  return Generation(main, table, fileSlot).Run();
}

// Places the columns side by side in record order, leaving other objects alone: widths 120 and 75
// end up at 0 to 120 and 120 to 195, and 195 is returned. Column tops are not changed, only the
// bottoms follow the body's height.
int16_t LayOutTableColumns(LayoutEditHandle& handle) {
  const int16_t rowHeight = BodyHeight(handle.parts());
  int16_t count = 0;
  LayoutObjectRecord* records = handle.Records(&count);
  int32_t total = 0;
  for (int16_t i = 0; i < count; ++i) {
    LayoutObjectRecord& r = records[i];
    if (!IsColumn(r)) continue;
    // Measured before left is overwritten.
    const int16_t width = Width(r);
    r.bounds.left = int16_t(std::min<int32_t>(total, 0x7FFF));
    r.bounds.right = int16_t(std::min<int32_t>(total + width, 0x7FFF));
    r.bounds.bottom = int16_t(std::min(0x7FFF, r.bounds.top + rowHeight));
    total = r.bounds.right;
  }
  return int16_t(total);
}

// Gives 0 when the record at start is not selected; end is exclusive.
int16_t CountSelectedRun(const LayoutObjectRecord* records, int16_t start, int16_t end) {
  int16_t run = 0;
  while (start + run < end && (records[start + run].stateFlags & kColumnSelected)) ++run;
  return run;
}

// Gathers the selected records around toIndex in their old order. With A, B, C, D, E, A and D
// selected and toIndex 2, D first moves to 2 and then A moves to just before it, giving B, A, D,
// C, E.
void MoveSelectedRecords(LayoutEditHandle& handle, int16_t toIndex) {
  int16_t count = 0;
  LayoutObjectRecord* records = handle.Records(&count);
  toIndex = std::clamp<int16_t>(toIndex, 0, count);
  // The runs after toIndex, nearest first, each to just after what came before it.
  int16_t insertAt = toIndex;
  for (int16_t i = toIndex; i < count;) {
    records = handle.Records(&count);
    const int16_t run = CountSelectedRun(records, i, count);
    if (run == 0) {
      ++i;
      continue;
    }
    MoveObjectRecords(handle.id(), i, run, insertAt);
    // The next run goes behind this one. Moving a run forward shifts only unselected records
    // already passed, so the scan can go on at i + run.
    insertAt = int16_t(insertAt + run);
    i = int16_t(i + run);
  }
  // The runs before toIndex, farthest from it last, close up just before it.
  int16_t before = toIndex;
  for (int16_t i = int16_t(toIndex - 1); i >= 0;) {
    records = handle.Records(&count);
    if (!(records[i].stateFlags & kColumnSelected)) {
      --i;
      continue;
    }
    int16_t start = i;
    while (start > 0 && (records[start - 1].stateFlags & kColumnSelected)) --start;
    const int16_t run = int16_t(i - start + 1);
    MoveObjectRecords(handle.id(), start, run, before);
    // The next run found lies further towards the start and must end where this one now begins.
    before = int16_t(before - run);
    i = int16_t(start - 1);
  }
}

int16_t MoveTableColumns(LayoutEditHandle& handle, int16_t toIndex, TableEditTarget target) {
  if (!handle.IsOpen()) return kErrBadParameter;
  // Columns are shown in record order, so moving the records and laying them out again is the
  // whole move.
  MoveSelectedRecords(handle, toIndex);
  LayOutTableColumns(handle);
  return Finish(handle, target);
}

int16_t ResizeTableColumns(LayoutEditHandle& handle, int16_t width, int16_t column, TableEditTarget target) {
  if (!handle.IsOpen()) return kErrBadParameter;
  int16_t count = 0;
  LayoutObjectRecord* records = handle.Records(&count);
  int32_t total = 0;
  // The rightmost edge stands for the table's width, from which each change is then counted.
  for (int16_t i = 0; i < count; ++i)
    if (IsColumn(records[i])) total = std::max<int32_t>(total, records[i].bounds.right);
  for (int16_t i = 0; i < count; ++i) {
    LayoutObjectRecord& r = records[i];
    if (!IsColumn(r)) continue;
    // A column index of 0 or above picks that column alone; a negative one picks the selected
    // columns.
    if (column >= 0 ? i != column : !(r.stateFlags & kColumnSelected)) continue;
    const int32_t after = total + (width - Width(r));
    // A column whose change would reach the limit keeps its width, while later ones are still
    // tried. Widening from 100 to 150 at a total of 500 makes 550, and the next column is checked
    // against that.
    if (after >= kTableWidthLimit) continue;
    // Neighbours may overlap or leave gaps until LayOutTableColumns places them again.
    r.bounds.right = int16_t(r.bounds.left + width);
    total = after;
  }
  LayOutTableColumns(handle);
  return Finish(handle, target);
}

bool IsTableVariantOutdated(int16_t layoutSlot, int16_t fileSlot, const uint8_t* layoutKey) {
  core::StoreKey variantKey, listKey;
  if (!TableVariantDataKey(layoutKey, variantKey) || !LayoutListEntryKey(layoutKey, listKey)) return true;
  uint16_t made = 0, current = 0;
  if (!ReadCounter(layoutSlot, variantKey, core::KeyOfByte(kTableCounterItem), &made)) return true;
  if (!ReadCounter(fileSlot, listKey, core::KeyOfByte(kChangeCounterItem), &current)) return true;
  // Any difference counts, not only a higher number, and a counter missing on either side has
  // already been answered with true.
  return made != current;
}

bool DeleteTableVariant(WindowLayout* window, int16_t layoutSlot, const uint8_t* layoutKey) {
  // The window goes back to the layout itself first, so it does not keep showing a variant whose
  // data is being deleted.
  if (window != nullptr && window->tableVariantActive && core::KeyCompare(window->key, layoutKey)) {
    ShowLayoutItself(window);
  }
  core::StoreKey dataKey;
  if (!LayoutDataKey(layoutKey, dataKey)) return false;
  core::NodeCursor data(layoutSlot, dataKey);
  if (!data.open()) return false;
  core::StoreDeleteResult gone = core::StoreDelete(data.slot(), core::KeyOfByte(kTableVariantArea));
  core::ShowStoreFailure(gone.error, data.slot());
  return gone.removed;
}

int16_t UpdateTableVariant(WindowLayout* window, int16_t layoutSlot, int16_t fileSlot, const uint8_t* layoutKey,
                           bool create, bool regenerate) {
  // Without a variant, work is done only when create is set; with one, only when it is outdated or
  // regenerate is set. Otherwise the call succeeds without a change.
  const bool exists = HasTableVariant(layoutSlot, layoutKey);
  if (!exists && !create) return kEngineNoErr;
  if (exists && !regenerate && !IsTableVariantOutdated(layoutSlot, fileSlot, layoutKey)) return kEngineNoErr;
  LayoutEditHandle main, table;
  // The window is passed to both handles, but only the one matching what it shows borrows from it;
  // the other loads its own entry. Only the variant may be created here.
  if (!main.Open(window, layoutSlot, layoutKey, false) || !table.Open(window, layoutSlot, layoutKey, true, true))
    return kErrBadParameter;
  return TableViewBuilder().Build(main, table, fileSlot);
}

int16_t ShowTableVariant(WindowLayout* window) {
  if (window->key[0] == 0) return kErrBadParameter;
  if (window->tableVariantActive && window->id >= 0) return kEngineNoErr;
  uint8_t key[8];
  // A copy of the length byte and the key, so that the calls below do not depend on the window's
  // own key field while they change the window.
  std::memcpy(key, window->key, window->key[0] + 1u);
  if (window->id < 0) {
    const LayoutSettings kept = window->settings;
    SwitchToLayout(window, key);
    window->settings = kept;
  }
  // The entry loaded at this point is the layout's own, so the flag must say so for the update to
  // borrow it as the layout.
  window->tableVariantActive = false;
  if (int16_t error = UpdateTableVariant(window, window->layoutSlot, window->fileSlot, key, true, false)) return error;
  core::StoreKey variantKey;
  if (!TableVariantDataKey(key, variantKey)) return kErrBadParameter;
  // Loaded before the window's present entry is let go, so a failure leaves the window with the
  // layout it had.
  const int16_t id = LoadLayoutEntry(window->layoutSlot, variantKey, core::KeyOfByte(kObjectArrayItem), false);
  if (id < 0) return kErrBadParameter;
  UnloadLayoutParts(&window->parts);
  DisposeLayoutEntry(window->id);
  window->id = id;
  // Column selection lives only as long as the loaded array.
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(id, &count);
  for (int16_t i = 0; i < count; ++i) records[i].stateFlags &= uint8_t(~kColumnSelected);
  LoadLayoutParts(&window->parts, window->id, &window->metrics);
  window->tableVariantActive = true;
  window->tableViewFlags = LoadTableSettings(window->layoutSlot, window->fileSlot, key).flags;
  MarkWindowFieldRights(window);
  return kEngineNoErr;
}

void ShowLayoutItself(WindowLayout* window) {
  if (!window->tableVariantActive) return;
  uint8_t key[8];
  // Copied out because the window's key is emptied below, before SwitchToLayout is given this one.
  std::memcpy(key, window->key, window->key[0] + 1u);
  // The window's own copy of the settings (its view) outlives the reload.
  const LayoutSettings kept = window->settings;
  UnloadWindowLayout(window);
  window->key[0] = 0;
  SwitchToLayout(window, key);
  window->settings = kept;
}

}  // namespace tabulo::layout
