// Settings a script keeps below its entry that a step running in a
// document puts first, replacing the document's own: the find requests
// kept under [17][5][id][6] become the document's [6] in its state store,
// the print options kept under [17][5][id][2][2] (with the page setup and
// the printer's device settings) the document's [2][7] in its local store.
#pragma once
#include "stored_steps.h"

namespace tabulo::scripts {

// False when the disk refused the copy (the document's requests are then
// gone: a find must not run on half of them).
[[nodiscard]] bool RestoreKeptFindRequests(core::DocRecord* scriptDocument, const ScriptId& id,
                                           core::DocRecord* target);

// A Page Setup step asked to restore them (flag 0x40) puts the print
// options its script keeps first; a script that keeps none, or a step not
// asked to, leaves the document's as they are. 0, or the engine's error
// when the copy failed (the document's own options may then be gone).
[[nodiscard]] int16_t RestoreKeptPrintOptions(core::DocRecord* scriptDocument, const ScriptId& id, uint32_t stepFlags,
                                              core::DocRecord* target, bool* restored);

}  // namespace tabulo::scripts
