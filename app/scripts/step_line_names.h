// What a step line calls the things a step refers to in a document: its
// fields (with their relationship), the scripts of the file, relationships,
// other files and the formulas of attached calculations. The layouts are
// the window's list, given by the caller (a window may show a layout list
// of its own; a tool reads the file's).
#pragma once
#include <string>
#include <vector>

#include "step_line_text.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::scripts {

scripts_dialog::StepLineNames DocumentStepLineNames(core::DocRecord* document, std::vector<std::string> layoutNames);

}  // namespace tabulo::scripts
