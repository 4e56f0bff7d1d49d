// Setting a record set's switches and reading its editing state.
#include "records/record_set_flags.h"

#include "records/record_core.h"
#include "records/record_cursor_hooks.h"
#include "records/store_probe.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {

const uint8_t kDeferredDependentsKey[5] = {4, 1, 14, 1, 250};

namespace {
const uint8_t kRecordsKey[3] = {2, 1, 5};     // [5]
const uint8_t kModCountKey[3] = {2, 1, 252};  // [252] in a record's data
}  // namespace

namespace {

void SetBit(uint8_t* bits, uint8_t bit, bool on) { *bits = on ? uint8_t(*bits | bit) : uint8_t(*bits & ~bit); }

}  // namespace

bool RecordSetSetDirect(RecordSet* set, bool on) {
  bool allowed = !on || GlobalEditCount() == 0;
  uint8_t before = set->flags;
  if (allowed) SetBit(&set->flags, kSetDirect, on);
  if (set->flags != before) DropRecordCursors(set->document, nullptr);
  return allowed;
}

void RecordSetSetDisplayed(RecordSet* set, bool on) { SetBit(&set->flags, kSetDisplayed, on); }
void RecordSetSetHighFlag(RecordSet* set, bool on) { SetBit(&set->flags, kSetAutoEnter, on); }

void RecordSetDeferRecalc(RecordSet* set, bool on) {
  if (!on) {
    SetBit(&set->flags2, kSet2ProcessDependents, true);
    SetBit(&set->flags2, kSet2DeferredRecalc, false);
    return;
  }
  SetBit(&set->flags2, kSet2ProcessDependents, false);
  if (NodeHasEntries(set->document->localSlot, kDeferredDependentsKey)) SetBit(&set->flags2, kSet2DeferredRecalc, true);
}

void RecordSetEnableDependents(RecordSet* set, bool on) {
  if (on && (set->flags2 & kSet2DeferredRecalc)) return;
  SetBit(&set->flags2, kSet2ProcessDependents, on);
}

int32_t RecordSetGetModCount(const RecordSet* set) {
  const DocRecord* document = set->document;
  if (KeyCompare(set->currentKey, kNoRecordKey)) return -1;
  int16_t slot = (set->flags & kSetHostLocked) ? document->scratchSlot : document->mainSlot;
  StoreKey path;
  if (!KeyJoin2(path, kRecordsKey, set->currentKey)) return -1;
  int16_t record = 0;
  StoreNewCursor(&record);
  if (record == 0) return -1;
  int32_t count = -1;
  if (StoreDescend(slot, path, record)) {
    StoreKey value;
    count = 0;
    if (StoreGet(record, kModCountKey, value) && value[0] >= 5) count = (value[4] << 8) | value[5];
  }
  StoreFreeCursor(record);
  return count;
}

bool RecordSetIsLocked(const RecordSet* set) { return set->editCount > 0; }

bool RecordSetIsModified(const RecordSet* set) {
  return (set->flags & kSetModified) || (set->child && (set->child->flags & kSetModified));
}

bool RecordSetIsNew(const RecordSet* set) {
  return (set->flags & kSetNewRecord) || (set->child && (set->child->flags & kSetNewRecord));
}

}  // namespace tabulo::core
