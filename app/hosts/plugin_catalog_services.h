// Host services over the catalog (a document's shared objects kept as
// typed-item lists, value lists among them) and over index walkers (one
// field's index values in order). plugin_services.cpp puts them in their
// slots; most are the core's operations as they stand, these are the ones
// that adapt them.
#pragma once
#include <cstdint>

#include "plugin_call_block.h"

namespace tabulo::core {
struct DocRecord;
struct FieldRef;
struct IndexWalker;
struct ItemList;
}

namespace tabulo::hosts {

// +496: stores the list as the object of `id` (an empty id: a new object,
// whose id is written back; with `share`, an identical stored object takes
// one more use instead); with no list the object is deleted.
bool QV_SERVICE_CALL CatalogPutItemsService(core::DocRecord* document, int16_t kind, uint8_t* id,
                                            core::ItemList* list, bool share);
// +500: copies the object named `name` of a named kind (relationships,
// value lists) from one document into another under the same name; false
// for an empty name, a name the source does not have or the target already
// has.
bool QV_SERVICE_CALL CopyCatalogObject(core::DocRecord* source, core::DocRecord* target, int16_t kind,
                                       const uint8_t* name);
// +784: the catalog key (`entry`, 6 bytes) of the value list named `name`.
bool QV_SERVICE_CALL CatalogFindValueList(core::DocRecord* document, const uint8_t* name, uint8_t* entry);

// +520: a walker over the field's whole index values; 0 or the core's error.
int16_t QV_SERVICE_CALL OpenIndexWalkerService(const core::FieldRef* field, core::IndexWalker** walker);
// +524: closes it and forgets it.
void QV_SERVICE_CALL CloseIndexWalkerService(core::IndexWalker** walker);
// +532: after the last value; true.
bool QV_SERVICE_CALL IndexWalkerToEndService(core::IndexWalker* walker);

}  // namespace tabulo::hosts
