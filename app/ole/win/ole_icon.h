// Edit > Convert on the selected container's OLE object: the library's
// Change Icon dialog, where the object is turned to show its icon (or its
// content again); a new display aspect is kept in the value's 'OLER' record
// and the object stored again with its new presentation.
#pragma once
#include "doc_record.h"

namespace tabulo::app {

// Whether the window's selected container holds an OLE object ('OLER'
// item) and may be changed (Edit > Convert is offered then).
bool SelectedContainerHoldsOleObject(shell::DocRecord* doc);
// False when the container holds no object, may not be changed, or the
// dialog was cancelled.
bool ChangeIconCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
