// The record menu of browse and find mode and the preview's menu: built
// from the menu bar's commands, tracked beside the point over the main
// window, the chosen command dispatched as a choice from the menu bar.
#pragma once
#include <windows.h>

#include "context_menu_choice.h"
#include "doc_record.h"

namespace tabulo::app {

// `point` in the document window's client coordinates; kRecord and
// kPreview only.
bool ShowModeContextMenu(shell::DocRecord* doc, shell::ContextMenuKind kind, POINT point);

}  // namespace tabulo::app
