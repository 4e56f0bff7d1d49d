// Host services that run the core's record rules for a plug-in: the checks
// a record must pass before it is left, and the find requests stored under
// a key. plugin_services.cpp puts them in their slots.
#pragma once
#include <cstdint>

#include "plugin_call_block.h"

namespace tabulo::core {
struct DocRecord;
struct FieldRef;
struct RecordSet;
}

namespace tabulo::hosts {

// Offered each check the record fails (codes 500 to 509) with the field it
// failed on; answers the code to keep: 0 accepts the value, 1 puts the
// field's value from before the edit back, any other code stops the checks.
using PlugInCheckFailureProc = int16_t(QV_SERVICE_CALL*)(const core::FieldRef* reference, int16_t code);

// +300: the checks of a changed or new stored record (values required,
// validations made when the record is left): 0 when it passes, else the code
// kept, with the failing field's name (length-prefixed) in `fieldName`.
// Without a procedure every failure is kept.
int16_t QV_SERVICE_CALL RecordSetProcessPending(core::RecordSet* set, uint8_t* fieldName,
                                                PlugInCheckFailureProc onFailure);
// +332: the find requests stored below `requestsKey` of `slot` run into a
// new record list at `resultListKey` of the same slot: 0 (also when nothing
// was found), 1 cancelled, 400 no request could be used.
int16_t QV_SERVICE_CALL RunFindRequestsService(core::DocRecord* document, int16_t slot, const uint8_t* requestsKey,
                                               const uint8_t* resultListKey);

}  // namespace tabulo::hosts
