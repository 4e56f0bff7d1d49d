// Loading the parts of a layout and the queries over them.
#include "layout_parts.h"

#include <algorithm>
#include <cstring>

#include "key_schema.h"
#include "layout_keys.h"
#include "loaded_layouts.h"
#include "node_cursor.h"

namespace tabulo::layout {

void InitPartRecord(PartRecord* record, uint8_t type) {
  std::memset(record, 0, sizeof *record);
  record->storedLength = kStoredPartSize;
  record->type = type;
  record->height = 40;
  record->fill.pattern = 1;
  // Means no object list, the same value MakeLayoutEntry returns when it makes no entry.
  record->objectListId = -1;
}

// A deleted part receives a top but takes no room: heights 50, 30 (deleted) and 40 give tops 0, 50
// and 50.
void RecomputePartTops(std::vector<PartRecord>* parts) {
  int16_t top = 0;
  for (PartRecord& part : *parts) {
    part.top = top;
    if (!(part.flags & kPartDeleted)) top = int16_t(top + part.height);
  }
}

// Indexes outside the object count are dropped, so callers can index the records with the result
// directly.
std::vector<int16_t> PartObjects(const PartRecord& part, int16_t objectCount) {
  std::vector<int16_t> indexes;
  for (int16_t index : LayoutEntryWords(part.objectListId))
    if (index >= 0 && index < objectCount) indexes.push_back(index);
  return indexes;
}

// The old parts and metrics are cleared first, so each early return leaves an empty list and
// default metrics.
void LoadLayoutParts(std::vector<PartRecord>* parts, int16_t layoutId, LayoutMetrics* metrics) {
  UnloadLayoutParts(parts);
  *metrics = LayoutMetrics();
  int16_t slot = 0;
  uint8_t key[16] = {};
  if (!LayoutEntryPlace(layoutId, &slot, key)) return;
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  for (int16_t i = 0; i < count; ++i)
    if (!(records[i].stateFlags & kStateRemoved))
      metrics->objectsRight = std::max(metrics->objectsRight, records[i].bounds.right);
  core::NodeCursor place(slot, key);
  if (!place.open()) return;
  core::NodeCursor area(place.slot(), core::KeyOfByte(kPartsArea));
  if (!area.open()) return;
  core::StoreKey partKey;
  // Called for the position it leaves, not its answer: the walk then starts after the serial
  // counter, which is not a part.
  core::StoreKeyExists(area.slot(), core::kSerialCounterKey);
  while (core::StoreNextKey(area.slot(), partKey)) {
    PartRecord part;
    // A part whose record is absent or too short keeps this type and is still added, so array
    // indexes follow the stored parts.
    InitPartRecord(&part, kUnreadablePart);
    uint8_t stored[1024] = {};
    uint16_t length = 0;
    core::NodeCursor partNode(area.slot(), partKey);
    if (partNode.open() && core::StoreGetData(partNode.slot(), core::KeyOfByte(kPartRecordItem), stored, &length) &&
        length >= kStoredPartSize) {
      SwapStoredPart(stored);
      std::memcpy(reinterpret_cast<uint8_t*>(&part) + 1, stored, kStoredPartSize);
      part.storedLength = kStoredPartSize;
      // Unknown types become unreadable, and a negative height becomes 0 so that tops cannot run
      // backwards.
      if (part.type > kTitleFooter) part.type = kUnreadablePart;
      if (part.height < 0) part.height = 0;
      // The object list lies below the part's own node.
      core::StoreKey listPlace;
      // The list's key is built from the layout's place down, because the entry is loaded relative
      // to slot and not to the part's cursor.
      if (core::KeyJoin3(listPlace, key, core::KeyOfByte(kPartsArea), partKey))
        part.objectListId = LoadLayoutEntry(slot, listPlace, core::KeyOfByte(kObjectArrayItem), true);
    }
    parts->push_back(part);
  }
  // Must come before the loop below, which takes the body's top from the parts.
  RecomputePartTops(parts);
  for (size_t i = 0; i < parts->size(); ++i) {
    const PartRecord& part = (*parts)[i];
    if (part.flags & kPartDeleted) continue;
    if (part.type == kLeadingGrandSummary) metrics->leadingSummaryHeight = part.height;
    // The first body not deleted supplies the body metrics; later ones are passed over.
    if (part.type != kBody || metrics->bodyIndex >= 0) continue;
    metrics->bodyIndex = int16_t(i);
    metrics->bodyTop = part.top;
    // Fields hanging below the body extend it: top 100 and height 40 end at 140, but a field
    // reaching 165 makes the extent 65. Other object types affect only bodyRight.
    int16_t lowest = int16_t(part.top + part.height);
    for (int16_t index : PartObjects(part, count)) {
      if (records[index].objectType == kFieldObject) lowest = std::max(lowest, records[index].bounds.bottom);
      metrics->bodyRight = std::max(metrics->bodyRight, records[index].bounds.right);
    }
    metrics->bodyExtent = int16_t(lowest - part.top);
  }
}

// The object list ids are held in these records, so the entries are disposed of before the records
// go.
void UnloadLayoutParts(std::vector<PartRecord>* parts) {
  for (const PartRecord& part : *parts) DisposeLayoutEntry(part.objectListId);
  parts->clear();
}

int16_t FindPartByType(const std::vector<PartRecord>& parts, uint8_t type) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].type == type && !(parts[i].flags & kPartDeleted)) return int16_t(i);
  return -1;
}

// The bottom edge is exclusive: with a first part of height 40, y 39 finds it and y 40 the next. A
// y above the first part also finds that part; one below the last gives -1.
int16_t FindPartAt(const std::vector<PartRecord>& parts, int16_t y) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (!(parts[i].flags & kPartDeleted) && parts[i].top + parts[i].height > y) return int16_t(i);
  return -1;
}

// Uses the stored tops, so RecomputePartTops must have run after any change of height or deletion.
int16_t GetLayoutBottom(const std::vector<PartRecord>& parts) {
  for (size_t i = parts.size(); i-- > 0;)
    if (!(parts[i].flags & kPartDeleted)) return int16_t(parts[i].top + parts[i].height);
  return 0;
}

}  // namespace tabulo::layout
