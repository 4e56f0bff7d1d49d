// The import filter modules of the program's SYSTEM folder ("*.IMP"): their
// file-type entries (string 9110), and the module of a type loaded by its
// full path with its entry bound by ordinal 128. The library is freed when
// the module object goes.
#pragma once
#include <memory>
#include <vector>

#include "filter_module.h"
#include "filter_type_entry.h"

namespace tabulo::exchange {

std::vector<FilterTypeEntry> ListFilterModuleTypes();
// Null when no module reads `type`, its file is missing, it cannot be loaded
// or it has no entry at ordinal 128.
std::unique_ptr<FilterModule> LoadFilterModule(FileTypeCode type);

}  // namespace tabulo::exchange
