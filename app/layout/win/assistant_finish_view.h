// How the window shows a layout the assistant has just made: in browse mode
// (a table view) or preview (columnar and grouped reports, labels and
// envelopes) when the finish page asked to see it, else in layout mode; a
// report that chose a sort order shows its records sorted by it, so that
// its sub-summaries are there at once.
#pragma once

#include "layout_assistant_model.h"
#include "layout_generation.h"

namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::app {

// Switches the window's mode for the made layout and sorts its records by
// the sort the assistant stored as the file's.
void ShowAssistantLayout(shell::DocRecord* doc, const assistant::LayoutAssistantModel& choices);

}  // namespace tabulo::app
