// Walks through a record set that keep their cursor open between steps.
// A walk begins on the set's current record, steps forward or backward and
// ends; each step makes the record reached current and keeps the position
// right. Sets with a sorted list walk it through a temporary list walker
// unless the caller asks for list order. Walks in progress are stacked on
// the set; the caller owns the walk state.
#pragma once
#include <cstdint>

#include "records/record_set.h"

namespace tabulo::core {

struct RecordWalk {
  int16_t listCursor;    // storage cursor on the list; kNoSlot when a temporary list is used
  uint8_t tempList;      // the temporary list walker
  bool usesTempList;
  bool positioned;       // the current record was found in the list when the walk began
  RecordWalk* previous;  // the walk begun before this one on the same set
  // Where an unpositioned walk on a sorted list stands (see TempListSeekCurrent).
  uint8_t seekOutcome;
};

enum class WalkOrder { kSorted, kListOrder };
enum class AtEnd { kStop, kTurnBack };

// False when the list (or a walker) cannot be had; the state is then not pushed.
bool RecordSetBeginMove(RecordSet* set, RecordWalk* walk, WalkOrder order = WalkOrder::kSorted);
// Steps n records (negative: backward), stopping at the first failure; with
// kTurnBack a failed step tries one step backward. True when a record was reached.
bool RecordSetMoveStep(RecordSet* set, RecordWalk* walk, int32_t steps, AtEnd atEnd = AtEnd::kStop);
void RecordSetEndMove(RecordSet* set, RecordWalk* walk);

}  // namespace tabulo::core
