// The switches of a record set and the bits that depend on others: direct
// mode (only while no record is edited anywhere), display, auto-enter,
// deferred recalculation (only when the document lists dependents to
// recalculate at commit) and dependent processing; and the editing state
// a set reports, its own or that of the set whose edit it joined.
#pragma once
#include <cstdint>

#include "records/record_set.h"

namespace tabulo::core {

// The dependents recalculated at commit when recalculation is deferred.
extern const uint8_t kDeferredDependentsKey[5];  // [14][250]

// False when direct mode was asked for while a record is being edited.
bool RecordSetSetDirect(RecordSet* set, bool on);
void RecordSetSetDisplayed(RecordSet* set, bool on);
void RecordSetSetHighFlag(RecordSet* set, bool on);
void RecordSetDeferRecalc(RecordSet* set, bool on);
void RecordSetEnableDependents(RecordSet* set, bool on);

bool RecordSetIsLocked(const RecordSet* set);
bool RecordSetIsModified(const RecordSet* set);
bool RecordSetIsNew(const RecordSet* set);

}  // namespace tabulo::core
