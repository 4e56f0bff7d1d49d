// Import of scripts from another file: each chosen script of the source
// is added to the target under a new id and a unique name, with every
// reference its steps hold translated to the target by name: fields (same
// name, data type and storage kind), layouts (same name), relationships
// (the same key naming a relationship of the same name in both), the
// scripts imported with it, other files (stored again as references of the
// target) and the fields named in its items and calculations (the formula
// compiled again in the target from its text). A reference that cannot be
// translated is emptied and reported once, as unresolved.
//
// The source is outside input: every step is read through the checks of
// stored steps and every item through the readers of its layout; a damaged
// step arrives emptied (its code alone, or an unknown code 0 step) and
// counts as unresolved. The settings a source script keeps with it (sort
// order, find requests, import order, export order with its group-by
// fields, page setup) are carried with their fields found by name in the
// target, an entry naming a field the target lacks dropped (an import
// column emptied) and counted as unresolved; a step that would restore a
// setting its script does not keep counts as unresolved too.
#pragma once
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "script_list_models.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::scripts {

constexpr int16_t kImportFromItselfAlert = 300;
constexpr int16_t kImportedNameList = 2035;  // 1 the suffix, 2 all resolved, 3 some not

struct ScriptImport {
  int16_t error = 0;  // 300 for the target itself, else a write error
  std::vector<scripts_dialog::ScriptKey> made;  // the new ids, in the order chosen
  bool unresolved = false;
  bool cancelled = false;  // stopped before the last script
};

// Asked after each script imported (how many of how many); false stops the
// import there.
using ImportProgress = std::function<bool(size_t imported, size_t total)>;

// The scripts `chosen` (ids of the source) imported in their order. A stop
// before the last keeps the scripts imported so far: the entries drawn for
// the others go again and the references to them are emptied (counted as
// unresolved when there was one).
ScriptImport ImportScripts(core::DocRecord* source, core::DocRecord* target,
                           const std::vector<scripts_dialog::ScriptKey>& chosen, const std::string& suffix,
                           const ImportProgress& progress = {});

}  // namespace tabulo::scripts
