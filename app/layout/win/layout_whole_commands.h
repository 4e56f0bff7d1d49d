// The Layouts menu's commands on whole layouts in a document window: New
// Layout (51161, the layout assistant of layout_assistant_sheet.h), Delete Layout (51162, after question 3414; 3410 for the
// file's only layout) and Duplicate Layout (51163). 1 when done.
#pragma once
#include <cstdint>

#include "doc_record.h"
#include "layout_commands.h"

namespace tabulo::app {

int32_t NewLayoutMenuCommand(shell::DocRecord* doc);
int32_t DuplicateLayoutMenuCommand(shell::DocRecord* doc);
int32_t DeleteLayoutMenuCommand(shell::DocRecord* doc);

// What the commands take of the resource library.
layout::LayoutCommandTexts WholeLayoutCommandTexts();
// The window shows the layout of the key (or the neighbour it is replaced
// by), leaving what layout mode held of the layout left.
void ShowLayoutInWindow(shell::DocRecord* doc, uint8_t* key);

}  // namespace tabulo::app
