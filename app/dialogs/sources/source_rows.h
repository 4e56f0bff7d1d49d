// How a list source reaches the row it is asked for. A source reads rows on
// demand from something that can only be walked one entry at a time (the
// storage catalog, a field's index, a value list's items), so it remembers the
// row it stands on and moves there from the nearest known place: the current
// row, the first row, or the end. Drawing consecutive rows costs one step per
// row; the last page of a long list is reached by stepping back from the end.
#pragma once
#include <cstdint>

// A walk over the entries of a source, one entry per step.
class SourceWalk {
 public:
  virtual ~SourceWalk() = default;
  virtual void PlaceBeforeFirst() = 0;
  virtual void PlaceAfterLast() = 0;
  // One entry forward (+1) or back (-1); false when there is none.
  virtual bool Step(int direction) = 0;
};

// The row a source stands on; -1 when it has read none.
struct SourcePosition {
  int32_t lastRow = -1;
};

// Catalog sources: row n of rowCount with visibleRows shown. The walk stands
// before the first entry while lastRow is -1.
bool ReachCatalogRow(SourceWalk& walk, SourcePosition& position, int32_t row, int32_t rowCount, int32_t visibleRows);
// Index sources over rowCount values.
bool ReachIndexRow(SourceWalk& walk, SourcePosition& position, int32_t row, int32_t rowCount);
// Value-list sources over rowCount items.
bool ReachValueListRow(SourceWalk& walk, SourcePosition& position, int32_t row, int32_t rowCount);
