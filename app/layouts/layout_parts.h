// The parts of a layout (headers, body, summaries, footers) as the window
// holds them: loaded from the parts area below the layout's stored place in
// stored order, each with its object list, and the queries drawing and
// scrolling ask of them.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"

namespace tabulo::layout {

struct LayoutMetrics {
  int16_t bodyIndex = -1;
  int16_t bodyTop = 0;
  int16_t bodyExtent = 0;
  int16_t bodyRight = 0;
  int16_t leadingSummaryHeight = 0;
  int16_t objectsRight = 0;
};

// Loads the parts of the layout of entry layoutId; the object lists become
// word-array entries (their ids at objectListId). Indexes in an object list
// beyond the object count are left out of the metrics and of drawing.
void LoadLayoutParts(std::vector<PartRecord>* parts, int16_t layoutId, LayoutMetrics* metrics);
// The rightmost edge of the objects of entry layoutId not marked removed
// (the metrics' objectsRight); 0 without any.
int16_t ObjectsRightOf(int16_t layoutId);
void UnloadLayoutParts(std::vector<PartRecord>* parts);
void RecomputePartTops(std::vector<PartRecord>* parts);

// The first part of a type that is not deleted: its index, or -1.
int16_t FindPartByType(const std::vector<PartRecord>& parts, uint8_t type);
// The first part whose bottom lies below y; -1 when none.
int16_t FindPartAt(const std::vector<PartRecord>& parts, int16_t y);
// Bottom of the last part that is not deleted; 0 without parts.
int16_t GetLayoutBottom(const std::vector<PartRecord>& parts);
// The object indexes of a part that name an object of the array (count objects).
std::vector<int16_t> PartObjects(const PartRecord& part, int16_t objectCount);

void InitPartRecord(PartRecord* record, uint8_t type);

// Where a new part of a type goes among the parts (the order of part types).
int16_t PartInsertionIndex(const std::vector<PartRecord>& parts, uint8_t type);
// Inserts a part with a new empty object list at `index` (-2 the end, -1 by
// its type); the index it took, or -1 when no list could be made.
int16_t InsertPartRecord(std::vector<PartRecord>* parts, const PartRecord& part, int16_t index);
// The generators' way to add a part: the type, fill and height given; with a
// break field (a sub-summary's) it goes at the end, else by its type.
int16_t AddLayoutPart(std::vector<PartRecord>* parts, const uint8_t* breakField, uint8_t type,
                      const GraphicFormat& fill, int16_t height);
// Pattern 1 (none), black.
GraphicFormat DefaultPartFill();
// A part's mark: it holds an object that slides up or left when printed.
constexpr uint16_t kPartHoldsSlidingObject = 0x0080;
constexpr uint16_t kSlidingObjectFlags = 0x0030;
// Whether an object stands in a portal: its portal number names a portal of
// the array (`count` records) that is not removed.
bool InLivePortal(const LayoutObjectRecord* records, int16_t count, const LayoutObjectRecord& record);
// Every part's object list and mark anew: each object that is not removed
// and stands in no portal goes to the part that holds its top.
void RebuildPartObjectLists(std::vector<PartRecord>* parts, int16_t layoutId);
// Writes the parts of layout `layoutId` anew (the area made empty first),
// each with its object list; false when its place cannot be reached or the
// file refuses.
[[nodiscard]] bool SaveLayoutParts(std::vector<PartRecord>* parts, int16_t layoutId);

}  // namespace tabulo::layout
