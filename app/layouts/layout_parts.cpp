// Loading the parts of a layout and the queries over them.
#include "layout_parts.h"

#include <algorithm>
#include <cstring>

#include "key_schema.h"
#include "layout_keys.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "storage_facade.h"

namespace tabulo::layout {

// Keeps a layout's parts as a stack of bands: loads, inserts and saves them, and answers which
// part lies where. A part's top is derived from the heights of the undeleted parts before it, so
// after a change of order, height or deleted flag RecomputePartTops must run before the position
// queries are right. A part's objectListId names a layout entry holding the indexes of its
// objects; RebuildPartObjectLists refills these entries from the object records, and
// UnloadLayoutParts disposes of them.
void InitPartRecord(PartRecord* record, uint8_t type) {
  std::memset(record, 0, sizeof *record);
  record->storedLength = kStoredPartSize;
  record->type = type;
  record->height = 40;
  record->fill.pattern = 1;
  record->objectListId = -1;
}

GraphicFormat DefaultPartFill() { return GraphicFormat{1, 0, {0, 0, 0, 0}}; }

// The presence tests skip deleted parts, but the index counts them, being a position in the whole
// vector. lastNotIn gives the place after the last part whose type is outside the range, or 0 when
// there is none.
int16_t PartInsertionIndex(const std::vector<PartRecord>& parts, uint8_t type) {
  const int16_t count = int16_t(parts.size());
  auto has = [&](uint8_t t) { return FindPartByType(parts, t) >= 0; };
  auto lastNotIn = [&](uint8_t low, uint8_t high) {
    for (int16_t i = int16_t(count - 1); i >= 0; --i)
      if (parts[size_t(i)].type < low || parts[size_t(i)].type > high) return int16_t(i + 1);
    return int16_t(0);
  };
  switch (type) {
    case kTitleHeader: return 0;
    case kHeader: return has(kTitleHeader) ? 1 : 0;
    case kLeadingGrandSummary: return int16_t((has(kTitleHeader) ? 1 : 0) + (has(kHeader) ? 1 : 0));
    case kLeadingSubsummary:
      for (int16_t i = 0; i < count; ++i)
        if (parts[size_t(i)].type > kLeadingGrandSummary) return i;
      return count;
    case kBody: return lastNotIn(kTrailingSubsummary, kTitleFooter);
    case kTrailingSubsummary: return lastNotIn(kTrailingGrandSummary, kTitleFooter);
    // With 4 parts, a footer and no title footer this gives 4 - 0 - 1 = 3, the footer's own place
    // when it stands last.
    case kTrailingGrandSummary: return int16_t(count - (has(kTitleFooter) ? 1 : 0) - (has(kFooter) ? 1 : 0));
    case kFooter: return int16_t(has(kTitleFooter) ? count - 1 : count);
    default: return count;
  }
}

int16_t InsertPartRecord(std::vector<PartRecord>* parts, const PartRecord& part, int16_t index) {
  // Only -1 asks for a place by type; another index out of range appends the part.
  if (index == -1) index = PartInsertionIndex(*parts, part.type);
  if (index < 0 || index > int16_t(parts->size())) index = int16_t(parts->size());
  PartRecord inserted = part;
  // The new part gets an object list of its own, since with a shared id unloading one part would
  // dispose of the other's list. When no entry can be made, the vector stays as it was.
  inserted.objectListId = MakeLayoutEntry(0, nullptr, true, {});
  if (inserted.objectListId < 0) return -1;
  inserted.labelTab = LayoutRect{};
  parts->insert(parts->begin() + index, inserted);
  RecomputePartTops(parts);
  return index;
}

int16_t AddLayoutPart(std::vector<PartRecord>* parts, const uint8_t* breakField, uint8_t type,
                      const GraphicFormat& fill, int16_t height) {
  PartRecord part;
  InitPartRecord(&part, type);
  part.height = height;
  part.fill = fill;
  const bool breaks = breakField != nullptr && (type == kLeadingSubsummary || type == kTrailingSubsummary);
  if (breaks) std::memcpy(part.breakField, breakField, std::min<size_t>(breakField[0] + 1u, sizeof part.breakField));
  // Being out of range but not -1, the -2 skips the placement by type, so a summary with a break
  // field goes to the end.
  return InsertPartRecord(parts, part, breaks ? -2 : -1);
}

// An object whose portal is removed, or whose portalIndex leads to no portal, counts as standing
// on its own.
bool InLivePortal(const LayoutObjectRecord* records, int16_t count, const LayoutObjectRecord& r) {
  return r.portalIndex >= 0 && r.portalIndex < count && records[r.portalIndex].objectType == kPortalObject &&
         !(records[r.portalIndex].stateFlags & kStateRemoved);
}

void RebuildPartObjectLists(std::vector<PartRecord>* parts, int16_t layoutId) {
  RecomputePartTops(parts);
  for (PartRecord& part : *parts) part.flags &= uint16_t(~kPartHoldsSlidingObject);
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  std::vector<std::vector<int16_t>> lists(parts->size());
  for (int16_t i = 0; i < count; ++i) {
    // A portal's members are drawn and listed by their portal.
    if ((records[i].stateFlags & kStateRemoved) || InLivePortal(records, count, records[i])) continue;
    // The top edge alone decides the part, so an object reaching into the next part is listed
    // once. One that starts below the last part is in no list.
    int16_t part = FindPartAt(*parts, records[i].bounds.top);
    if (part < 0) continue;
    lists[size_t(part)].push_back(i);
    if (records[i].objectFlags & kSlidingObjectFlags) (*parts)[size_t(part)].flags |= kPartHoldsSlidingObject;
  }
  // Parts without objects are set too, so that no indexes from an earlier rebuild remain.
  for (size_t p = 0; p < parts->size(); ++p) SetLayoutEntryWords((*parts)[p].objectListId, lists[p]);
}

bool SaveLayoutParts(std::vector<PartRecord>* parts, int16_t layoutId) {
  RecomputePartTops(parts);
  int16_t slot = 0;
  uint8_t key[16] = {};
  if (!LayoutEntryPlace(layoutId, &slot, key)) return false;
  core::NodeCursor place(slot, key);
  if (key[0] == 0) core::StoreCopyCursor(slot, place.slot());
  else if (!place.open()) return false;
  // Made anew and empty: loading counts every key after the counter.
  core::NodeCursor area;
  if (core::StoreMakePath(place.slot(), core::KeyOfByte(kPartsArea), area.slot()) != 0) return false;
  for (const PartRecord& part : *parts) {
    core::StoreKey partKey;
    if (core::StoreNextSerial(partKey, area.slot()) != 0 || partKey[0] == 0) return false;
    core::NodeCursor node(area.slot(), partKey, core::NodeCursor::Missing::kCreate);
    if (!node.open()) return false;
    uint8_t bytes[kStoredPartSize];
    // The record's first byte is left out of the stored form, and loading copies back to the same
    // offset. The swap works in place, so it gets a copy and the record keeps its memory order.
    std::memcpy(bytes, reinterpret_cast<const uint8_t*>(&part) + 1, kStoredPartSize);
    SwapStoredPart(bytes);
    if (core::StorePutData(node.slot(), core::KeyOfByte(kPartRecordItem), bytes, kStoredPartSize) != 0) return false;
    if (!WriteLayoutObjectArray(node.slot(), core::KeyOfByte(kObjectArrayItem), part.objectListId, true)) return false;
  }
  return true;
}

// A deleted part gets a top but takes no room: heights 40, 100 (deleted) and 30 give tops 0, 40
// and 40.
void RecomputePartTops(std::vector<PartRecord>* parts) {
  int16_t top = 0;
  for (PartRecord& part : *parts) {
    part.top = top;
    if (!(part.flags & kPartDeleted)) top = int16_t(top + part.height);
  }
}

std::vector<int16_t> PartObjects(const PartRecord& part, int16_t objectCount) {
  std::vector<int16_t> indexes;
  // Indexes outside the object array are dropped, because LoadLayoutParts uses the result on the
  // records without another check.
  for (int16_t index : LayoutEntryWords(part.objectListId))
    if (index >= 0 && index < objectCount) indexes.push_back(index);
  return indexes;
}

int16_t ObjectsRightOf(int16_t layoutId) {
  int16_t right = 0, count = 0;
  const LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  for (int16_t i = 0; i < count; ++i)
    if (!(records[i].stateFlags & kStateRemoved)) right = std::max(right, records[i].bounds.right);
  return right;
}

void LoadLayoutParts(std::vector<PartRecord>* parts, int16_t layoutId, LayoutMetrics* metrics) {
  UnloadLayoutParts(parts);
  *metrics = LayoutMetrics();
  int16_t slot = 0;
  uint8_t key[16] = {};
  if (!LayoutEntryPlace(layoutId, &slot, key)) return;
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  metrics->objectsRight = ObjectsRightOf(layoutId);
  core::NodeCursor place(slot, key);
  if (!place.open()) return;
  core::NodeCursor area(place.slot(), core::KeyOfByte(kPartsArea));
  if (!area.open()) return;
  core::StoreKey partKey;
  // The result is not needed: the lookup puts the walk at the serial counter, so that StoreNextKey
  // goes on with the part keys after it.
  core::StoreKeyExists(area.slot(), core::kSerialCounterKey);
  while (core::StoreNextKey(area.slot(), partKey)) {
    PartRecord part;
    // The part starts out as unreadable and is added even when its record is missing or too short,
    // so the later parts keep their positions.
    InitPartRecord(&part, kUnreadablePart);
    uint8_t stored[1024] = {};
    uint16_t length = 0;
    core::NodeCursor partNode(area.slot(), partKey);
    if (partNode.open() && core::StoreGetData(partNode.slot(), core::KeyOfByte(kPartRecordItem), stored, &length) &&
        length >= kStoredPartSize) {
      SwapStoredPart(stored);
      std::memcpy(reinterpret_cast<uint8_t*>(&part) + 1, stored, kStoredPartSize);
      part.storedLength = kStoredPartSize;
      if (part.type > kTitleFooter) part.type = kUnreadablePart;
      if (part.height < 0) part.height = 0;
      // A break field longer than its 16 bytes can hold is no field at all.
      if (part.breakField[0] >= sizeof part.breakField) std::memset(part.breakField, 0, sizeof part.breakField);
      // The object list lies below the part's own node.
      core::StoreKey listPlace;
      if (core::KeyJoin3(listPlace, key, core::KeyOfByte(kPartsArea), partKey))
        part.objectListId = LoadLayoutEntry(slot, listPlace, core::KeyOfByte(kObjectArrayItem), true);
    }
    parts->push_back(part);
  }
  RecomputePartTops(parts);
  for (size_t i = 0; i < parts->size(); ++i) {
    const PartRecord& part = (*parts)[i];
    if (part.flags & kPartDeleted) continue;
    if (part.type == kLeadingGrandSummary) metrics->leadingSummaryHeight = part.height;
    if (part.type != kBody || metrics->bodyIndex >= 0) continue;
    metrics->bodyIndex = int16_t(i);
    metrics->bodyTop = part.top;
    int16_t lowest = int16_t(part.top + part.height);
    for (int16_t index : PartObjects(part, count)) {
      // Only fields stretch the extent: a body with top 40 and height 100 and a field bottom at
      // 170 give lowest 170 and extent 130. The right edge takes in all listed objects.
      if (records[index].objectType == kFieldObject) lowest = std::max(lowest, records[index].bounds.bottom);
      metrics->bodyRight = std::max(metrics->bodyRight, records[index].bounds.right);
    }
    metrics->bodyExtent = int16_t(lowest - part.top);
  }
}

void UnloadLayoutParts(std::vector<PartRecord>* parts) {
  for (const PartRecord& part : *parts) DisposeLayoutEntry(part.objectListId);
  parts->clear();
}

int16_t FindPartByType(const std::vector<PartRecord>& parts, uint8_t type) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].type == type && !(parts[i].flags & kPartDeleted)) return int16_t(i);
  return -1;
}

// A boundary belongs to the lower part: with heights 40 and 100, y = 40 gives part 1. From y = 140
// on the result is -1, while a negative y gives part 0.
int16_t FindPartAt(const std::vector<PartRecord>& parts, int16_t y) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (!(parts[i].flags & kPartDeleted) && parts[i].top + parts[i].height > y) return int16_t(i);
  return -1;
}

// Deleted parts at the end are passed over, and the answer is only as current as the stored tops.
int16_t GetLayoutBottom(const std::vector<PartRecord>& parts) {
  for (size_t i = parts.size(); i-- > 0;)
    if (!(parts[i].flags & kPartDeleted)) return int16_t(parts[i].top + parts[i].height);
  return 0;
}

}  // namespace tabulo::layout
