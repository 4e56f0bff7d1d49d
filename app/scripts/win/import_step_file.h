// The Import Records step's file chosen in the script editor (its "specify
// file" option): the import's open dialog on the type the step keeps (else
// the document's last import type), the type of "All Files" found from the
// file, and for a type a filter module reads the module's own options
// asked (the step's profile, for the script `id`, then held in `holder`
// until the script is stored). The answer carries the file and its type,
// which the editor keeps as the step's reference and in its option block;
// false when the dialog was cancelled.
#pragma once
#include <functional>
#include <string>

#include "conn_profile_holder.h"
#include "script_list_models.h"
#include "step_option_dialogs.h"

namespace tabulo::app {

bool ChooseImportStepFile(core::DocRecord* document, const scripts_dialog::ScriptKey& id,
                          const scripts_dialog::StepFileRequest& request, scripts_dialog::StepFileAnswer* answer,
                          exchange::ConnProfileHolder& holder, const std::function<void(const std::string&)>& trace);

}  // namespace tabulo::app
