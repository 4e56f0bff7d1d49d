// Opening a copy of a record set.
#include "records/record_set_copy.h"

#include <cstring>

namespace tabulo::core {

bool OpenRecordSetCopy(const RecordSet* set, RecordSet** out) { return OpenRecordSetCopyEx(set, EditState::kOwn, out); }

bool OpenRecordSetCopyEx(const RecordSet* set, EditState editState, RecordSet** out) {
  // Opening anew gives the copy its own table entry and its own link in the document's chain, so
  // it is closed separately.
  if (!OpenRecordSetAt(set->document, set->currentKey, set->listKey, (set->flags & kSetUnstored) != 0, out))
    return false;
  RecordSet* copy = *out;
  copy->parent = set->parent;
  std::memcpy(copy->relationKey, set->relationKey, sizeof copy->relationKey);
  // The slot just worked out was for a set without a parent, so the original's is taken instead.
  copy->listSlot = set->listSlot;
  copy->count = set->count;
  copy->position = set->position;
  copy->tempListState = set->tempListState;
  copy->relationOptions = set->relationOptions;
  copy->child = set->child;
  if (set->savedTempPosition) {
    // Each set frees its own block when it closes, so the two must not share one.
    copy->savedTempPosition = new uint8_t[kTempPositionBytes];
    std::memcpy(copy->savedTempPosition, set->savedTempPosition, kTempPositionBytes);
  }
  // Otherwise the copy keeps the opening defaults, with an edit count of 0.
  if (editState == EditState::kKeep) {
    copy->editCount = set->editCount;
    copy->flags = set->flags;
    copy->flags2 = set->flags2;
  }
  return true;
}

}  // namespace tabulo::core
