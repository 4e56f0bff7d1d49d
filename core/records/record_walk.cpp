// Walks through record sets: begin on the current record, steps that move
// the current record and its position, end; and single moves built on them.
#include "records/record_walk.h"

#include <cstring>

#include "node_cursor.h"
#include "records/sorted_list.h"
#include "records/temp_list.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "store_key.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

constexpr int16_t kBusyCursorKind = 4;

void Push(RecordSet* set, RecordWalk* walk) {
  walk->previous = set->walkStack;
  set->walkStack = walk;
}

void Pop(RecordSet* set, RecordWalk* walk) {
  for (RecordWalk** link = &set->walkStack; *link; link = &(*link)->previous) {
    if (*link == walk) {
      *link = walk->previous;
      break;
    }
  }
  walk->previous = nullptr;
}

bool StepOnce(RecordWalk* walk, bool forward, uint8_t* id) {
  if (walk->usesTempList)
    return forward ? TempListNext(walk->tempList, 0, nullptr, id) : TempListPrev(walk->tempList, 0, nullptr, id);
  return forward ? StoreNextKey(walk->listCursor, id) : StorePrevKey(walk->listCursor, id);
}

// Steps and the record reached; `taken` counts forward steps as positive.
// `complete` tells whether every step asked for was taken.
bool Walk(RecordWalk* walk, int32_t steps, AtEnd atEnd, uint8_t* id, int32_t* taken, bool* complete) {
  const bool forward = steps > 0;
  int32_t wanted = steps < 0 ? -steps : steps;
  *taken = 0;
  *complete = false;
  bool reached = false;
  auto outcome = SeekOutcome(walk->seekOutcome);
  if (walk->usesTempList && !walk->positioned) {
    if (outcome == SeekOutcome::kEmpty) return false;
    if (outcome == SeekOutcome::kBeforeFirst) {
      // The walker stands on the first record already: that is the first step forward.
      if (!forward) return false;
      const uint8_t* first = TempListState(walk->tempList)->recordId;
      std::memcpy(id, first, size_t(first[0]) + 1);
      --wanted;
      reached = true;
      walk->positioned = true;
    }
  }
  int32_t done = 0;
  while (done < wanted && StepOnce(walk, forward, id)) {
    ++done;
    reached = true;
  }
  *taken = forward ? done : -done;
  *complete = done == wanted;
  if (done < wanted && atEnd == AtEnd::kTurnBack && StepOnce(walk, !forward, id)) {
    *taken += forward ? -1 : 1;
    reached = true;
  }
  walk->positioned = walk->positioned || reached;
  return reached;
}

}  // namespace

bool RecordSetBeginMove(RecordSet* set, RecordWalk* walk, WalkOrder order) {
  *walk = RecordWalk{};
  walk->listCursor = kNoSlot;
  Push(set, walk);
  StoreKey sortedKey;
  int16_t sortedSlot = kNoSlot;
  if (order == WalkOrder::kSorted && UsesSortedList(ListDocument(set), set, set->listKey, sortedKey, &sortedSlot)) {
    if (!TempListAcquire(&walk->tempList)) {
      Pop(set, walk);
      return false;
    }
    walk->usesTempList = true;
    SeekOutcome outcome = TempListSeekCurrent(set, walk->tempList, sortedKey, sortedSlot);
    walk->seekOutcome = uint8_t(outcome);
    walk->positioned = outcome == SeekOutcome::kPositioned;
    if (outcome == SeekOutcome::kBeforeFirst) set->position = 0;
    return true;
  }
  NodeCursor list(set->listSlot, set->listKey);
  if (!list.open()) {
    Pop(set, walk);
    return false;
  }
  walk->listCursor = list.Keep();  // the walk keeps it until it ends
  // A missing id leaves the cursor just before where it would stand, so
  // the first step already reaches a neighbour.
  walk->positioned = StoreKeyExists(walk->listCursor, set->currentKey);
  return true;
}

namespace {

bool MoveStep(RecordSet* set, RecordWalk* walk, int32_t steps, AtEnd atEnd, bool* complete) {
  StoreKey id;
  std::memcpy(id, set->currentKey, size_t(set->currentKey[0]) + 1);
  const bool wasPositioned = walk->positioned;
  const bool fromBeforeFirst = walk->usesTempList && !wasPositioned &&
                               SeekOutcome(walk->seekOutcome) == SeekOutcome::kBeforeFirst;
  int32_t taken = 0;
  if (!Walk(walk, steps, atEnd, id, &taken, complete) || id[0] + 1 > kCurrentKeyBytes) return false;
  std::memcpy(set->currentKey, id, size_t(id[0]) + 1);
  if (fromBeforeFirst) {
    set->position = 1 + taken;
  } else if (wasPositioned && set->position != 0) {
    set->position += taken;
  } else {
    set->position = 0;
  }
  if (walk->usesTempList) SaveSetPosition(set, walk->tempList);
  return true;
}

}  // namespace

bool RecordSetMoveStep(RecordSet* set, RecordWalk* walk, int32_t steps, AtEnd atEnd) {
  bool complete = false;
  return MoveStep(set, walk, steps, atEnd, &complete);
}

void RecordSetEndMove(RecordSet* set, RecordWalk* walk) {
  if (walk->usesTempList) {
    TempListRelease(walk->tempList);
    walk->usesTempList = false;
  } else if (walk->listCursor != kNoSlot) {
    StoreFreeCursor(walk->listCursor);
  }
  walk->listCursor = kNoSlot;
  Pop(set, walk);
}

bool RecordSetMoveBy(RecordSet* set, int32_t steps) {
  DropSetRecordCursors(set);
  Shell().pushCursor(kBusyCursorKind);
  RecordWalk walk;
  bool moved = false;
  if (RecordSetBeginMove(set, &walk)) {
    // A short walk still moves as far as the list goes but is not the move asked for.
    bool complete = false;
    moved = MoveStep(set, &walk, steps, AtEnd::kStop, &complete) && complete;
    RecordSetEndMove(set, &walk);
  }
  Shell().popCursor();
  return moved;
}

}  // namespace tabulo::core
