// Reaching rows of list sources from the nearest known place. See
// source_rows.h.
#include "source_rows.h"

namespace {
bool Steps(SourceWalk& walk, int32_t count, int direction) {
  for (int32_t i = 0; i < count; ++i)
    if (!walk.Step(direction)) return false;
  return true;
}
// Moves by a signed number of entries.
bool Move(SourceWalk& walk, int32_t distance) {
  return distance >= 0 ? Steps(walk, distance, 1) : Steps(walk, -distance, -1);
}
bool FromFirst(SourceWalk& walk, int32_t row) {
  walk.PlaceBeforeFirst();
  return Steps(walk, row + 1, 1);
}
// A walk that ran out stands nowhere known: it starts again before the
// first entry, where a source with no row read stands.
bool Done(SourceWalk& walk, SourcePosition& position, int32_t row, bool reached) {
  position.lastRow = reached ? row : -1;
  if (!reached) walk.PlaceBeforeFirst();
  return reached;
}
}  // namespace

bool ReachCatalogRow(SourceWalk& walk, SourcePosition& position, int32_t row, int32_t rowCount, int32_t visibleRows) {
  const int32_t last = position.lastRow;
  bool reached;
  if (row == last) {
    // The current entry is read again; row 0 is read afresh from the start.
    reached = row != 0 || FromFirst(walk, 0);
  } else if (row > last) {
    if (row == rowCount - visibleRows) {
      walk.PlaceAfterLast();
      reached = Steps(walk, visibleRows + 1, -1) && walk.Step(1);
    } else {
      reached = Steps(walk, row - last, 1);
    }
  } else {
    reached = last - row < row ? Steps(walk, last - row, -1) : FromFirst(walk, row);
  }
  return Done(walk, position, row, reached);
}

bool ReachIndexRow(SourceWalk& walk, SourcePosition& position, int32_t row, int32_t rowCount) {
  const int32_t last = position.lastRow;
  bool reached;
  if (row == 0) {
    reached = FromFirst(walk, 0);
  } else if (row == last + 1) {
    reached = walk.Step(1);
  } else if (row == last) {
    reached = walk.Step(-1) && walk.Step(1);
  } else if (row < last) {
    reached = row > last - last / 3 ? Steps(walk, last - row, -1) : FromFirst(walk, row);
  } else if (row > rowCount - (rowCount - last) / 3) {
    walk.PlaceAfterLast();
    reached = Steps(walk, rowCount - row, -1);
  } else {
    reached = Steps(walk, row - last, 1);
  }
  return Done(walk, position, row, reached);
}

bool ReachValueListRow(SourceWalk& walk, SourcePosition& position, int32_t row, int32_t rowCount) {
  const int32_t last = position.lastRow;
  bool reached;
  if (row == 0) {
    reached = FromFirst(walk, 0);
  } else if (row - last == 0 || row - last == 1) {
    reached = Move(walk, row - last);
  } else if (row < last) {
    reached = row <= last - last / 3 ? FromFirst(walk, row) : Move(walk, row - last);
  } else if (row > rowCount - (rowCount - last) / 3) {
    walk.PlaceAfterLast();
    reached = Move(walk, row - rowCount);
  } else {
    reached = Move(walk, row - last);
  }
  return Done(walk, position, row, reached);
}
