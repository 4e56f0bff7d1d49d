// The contextual menu of the active field: a right click inside the field
// being edited offers Cut, Copy and Paste (as the menu bar names them) and,
// in find mode, the find symbols; the choice acts on the field.
#pragma once
#include "doc_record.h"

namespace tabulo::browse {

// False when the click does not lie in the window's active field.
bool ShowFieldContextMenu(shell::DocRecord* doc, int h, int v);

}  // namespace tabulo::browse
