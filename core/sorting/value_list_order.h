// The items of a value list in their order, as the value-list code reads
// them: the order a sort by a value list follows. The program names the
// reader in its CoreServices; sorting asks for it through this header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_set.h"

namespace tabulo::core {

// False when the list cannot be read.
using ValueListItemsProc = bool (*)(DocRecord* document, const uint8_t* valueListKey,
                                    std::vector<std::string>* items);
// The reader the core was started with; null for a program without value lists.
ValueListItemsProc CurrentValueListItems();

}  // namespace tabulo::core
