// The file a step refers to (the open-document step's document, the mail
// step's attachment, the DDE step's topic file), as its option dialogs
// read and change it: a stored file reference whose key is kept at 22 of
// the step's record, flag 0x08 set while there is one. The step held in
// the editor holds one use of the reference.
#pragma once
#include <string>

#include "script_list_models.h"

namespace tabulo::scripts_dialog {

// The name the step's reference holds; empty when it refers to none.
std::string StepFilePath(core::DocRecord* document, const ScriptStep& step);
// `path` (empty for none) becomes the step's reference: the row's use of
// the old one given back, the record's length set. A path the step holds
// already changes nothing. False when the reference cannot be stored; the
// step keeps the old one.
bool StoreStepFile(core::DocRecord* document, ScriptStep* step, const std::string& path);

}  // namespace tabulo::scripts_dialog
