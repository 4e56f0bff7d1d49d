// The contextual menu of the active field: a right click inside the field
// being edited, or inside the selected container, offers Cut, Copy and
// Paste (as the menu bar names them) and then what the field's kind allows:
// in find mode the find symbols; in browse mode the format submenus, the
// address at the selection and the Insert commands usable now; for a
// container its play items and the insert and record items. A symbol goes
// into the field; any other choice is dispatched as a menu-bar command.
#pragma once
#include "doc_record.h"

namespace tabulo::browse {

// False when the click lies neither in the window's active field nor in its
// selected container.
bool ShowFieldContextMenu(shell::DocRecord* doc, int h, int v);

}  // namespace tabulo::browse
