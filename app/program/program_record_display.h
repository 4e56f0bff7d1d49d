// The record display the program gives the core: the core's redraw requests
// after a commit, a revert, a deletion or a change another user made reach
// the document windows, the document's own and those of the documents that
// show its records through relationships.
#pragma once
#include "editing/record_display.h"

namespace tabulo::app {

tabulo::core::RecordDisplay& ProgramRecordDisplay();

}  // namespace tabulo::app
