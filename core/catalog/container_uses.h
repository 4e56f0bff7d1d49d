// Uses of shared data objects by container values: a container field's value
// names a catalog object (kind 2) by its id, stored as the value itself.
// Deleting a record gives back one use of every object its container values
// name; deleting all records leaves each object only the uses of the global
// container values and of layouts.
#pragma once
#include <cstdint>

#include "editing/container_value_uses.h"
#include "records/record_set.h"

namespace tabulo::core {

// Adds or drops one use for every container value of the record [5][id] in
// the main slot (the fields listed under [3][15] of the local slot, every
// repetition). The number of values visited.
int RecordContainerUses(DocRecord* document, const uint8_t* recordId, bool add);

// After all records are gone: each data object's use count becomes the
// number of global container values ([3][8] of the state slot) naming it
// plus its layout use count; an object left without uses is deleted.
void RecountSharedObjectUses(DocRecord* document);

// Adds or drops one use for every object the global container values ([3][8]
// of the state slot) name: what a guest keeps while it has the file open
// (the record state hook a program hands to the core).
void GlobalValueContainerUses(DocRecord* document, bool add);

// The catalog's container use hooks: a program hands them to the core
// (CoreServices::containerUses) so that field writes, commits and reverts
// keep the use counts of the objects container values name.
const ContainerUseHooks& CatalogContainerUseHooks();

}  // namespace tabulo::core
