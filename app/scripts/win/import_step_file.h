// The Import Records step's file chosen in the script editor (its "specify
// file" option): the import's open dialog on the type the step keeps (else
// the document's last import type), the type of "All Files" found from the
// file, for a type a filter module reads the module's own options asked
// (the step's profile then held in `holder` until the script is stored),
// and the file kept as the step's reference with its type in the option
// block. False when the dialog was cancelled or the reference cannot be
// stored: the step stays as it was.
#pragma once
#include <functional>
#include <string>

#include "conn_profile_holder.h"
#include "script_list_models.h"

namespace tabulo::app {

bool ChooseImportStepFile(core::DocRecord* document, const scripts_dialog::ScriptKey& id,
                          scripts_dialog::ScriptStep* step, exchange::ConnProfileHolder& holder,
                          const std::function<void(const std::string&)>& trace);

}  // namespace tabulo::app
