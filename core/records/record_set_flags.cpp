// Setting a record set's switches and reading its editing state.
#include "records/record_set_flags.h"

#include "records/record_core.h"
#include "records/store_probe.h"
#include "values/record_cursors.h"

namespace tabulo::core {

const uint8_t kDeferredDependentsKey[5] = {4, 1, 14, 1, 250};

namespace {

void SetBit(uint8_t* bits, uint8_t bit, bool on) { *bits = on ? uint8_t(*bits | bit) : uint8_t(*bits & ~bit); }

}  // namespace

// Switching off is always allowed. The document's record cursors are dropped only when the bit
// really changes, so repeating a setting costs nothing.
bool RecordSetSetDirect(RecordSet* set, bool on) {
  bool allowed = !on || GlobalEditCount() == 0;
  uint8_t before = set->flags;
  if (allowed) SetBit(&set->flags, kSetDirect, on);
  if (set->flags != before) DropRecordCursors(set->document, nullptr);
  return allowed;
}

void RecordSetSetDisplayed(RecordSet* set, bool on) { SetBit(&set->flags, kSetDisplayed, on); }
void RecordSetSetHighFlag(RecordSet* set, bool on) { SetBit(&set->flags, kSetAutoEnter, on); }

// Switching on stops dependent processing in any case, but the deferred bit is set only if the
// document lists dependents. Switching off restores processing and clears the bit whatever the
// list holds.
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
  // While recalculation is deferred, enabling is ignored; RecordSetDeferRecalc with false has to
  // end the deferral first. Disabling always takes effect.
  if (on && (set->flags2 & kSet2DeferredRecalc)) return;
  SetBit(&set->flags2, kSet2ProcessDependents, on);
}

bool RecordSetIsLocked(const RecordSet* set) { return set->editCount > 0; }

// The joined set's bit counts as well, but only one level down: a child of the child is not asked.
bool RecordSetIsModified(const RecordSet* set) {
  return (set->flags & kSetModified) || (set->child && (set->child->flags & kSetModified));
}

bool RecordSetIsNew(const RecordSet* set) {
  return (set->flags & kSetNewRecord) || (set->child && (set->child->flags & kSetNewRecord));
}

}  // namespace tabulo::core
