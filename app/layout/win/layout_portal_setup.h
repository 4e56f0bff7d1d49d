// Portal Setup in layout mode (dialog 8100, rules in portal_setup.h): the
// relationship whose records a portal shows, its rows, a vertical scroll
// bar, the alternate row fill and whether rows may be deleted. It opens on
// the portal tool's new object (which goes again when it is cancelled, so
// drawing and setting up are one step for Undo), on a double click on a
// portal and from Format > Portal with a portal selected (one step for
// Undo). Its OK also becomes the document's default portal setup.
#pragma once
#include <cstdint>

#include "doc_record.h"
#include "window_layout.h"

namespace tabulo::app::layout_mode {

// The portal tool's object just added at `index` (selected alone, its Undo
// begun): set up, or removed when the dialog is cancelled.
void FinishNewPortal(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index);

}  // namespace tabulo::app::layout_mode

namespace tabulo::app {
// Format > Portal and a portal's double click: 1 when something was applied.
int32_t PortalSetupCommand(shell::DocRecord* doc);
}  // namespace tabulo::app
