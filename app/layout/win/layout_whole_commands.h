// The Layouts menu's commands on whole layouts in a document window: New
// Layout (51161), Delete Layout (51162, after question 3414; 3410 for the
// file's only layout) and Duplicate Layout (51163). 1 when done.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

int32_t NewLayoutMenuCommand(shell::DocRecord* doc);
int32_t DuplicateLayoutMenuCommand(shell::DocRecord* doc);
int32_t DeleteLayoutMenuCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
