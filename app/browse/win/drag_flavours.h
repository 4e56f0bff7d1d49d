// What a drag holds, for the windows that take drops: the data types it
// offers (the drag manager lists no flavours, so each known type is asked
// for) and a flavour's data.
#pragma once
#include <cstdint>
#include <vector>

#include "data_types.h"
#include "xdrag.h"

namespace tabulo::browse {

fieldtext::TypeList DragTypesOf(DragReference drag);
// False when the drag does not give the flavour.
bool DragFlavourData(DragReference drag, uint32_t type, std::vector<uint8_t>* data);

}  // namespace tabulo::browse
