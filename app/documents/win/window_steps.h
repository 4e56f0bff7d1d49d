// Document window operations that script steps ask for: minimising a
// window, and sizing a window to its content within a limit.
#pragma once
#include <windows.h>

#include "content_geometry.h"
#include "doc_record.h"

namespace tabulo::app {

// Ends the active field when this window has it (null when that is
// refused), minimises the window, rebuilds the menu bar and makes the new
// front document the scripts' current one; that document, or null.
shell::DocRecord* MinimizeDocWindow(shell::DocRecord* doc);

// The content's extent in points by the window's mode: the layout's width
// and bottom in browse, find and layout mode; the sheet in preview.
struct ModeExtent {
  int32_t width = 0, height = 0;
};
ModeExtent GetModeExtent(shell::DocRecord* doc);

// The frame's rectangle (MDI client coordinates: top, left, bottom, right)
// sized to the content at the window's zoom with the frame's, rulers' and
// status area's margins, cut to `limit` and moved back inside it.
shell::XNRect SizeWindowToContent(shell::DocRecord* doc, const shell::XNRect& window, const shell::XNRect& limit);
// The same applied to the window, limited by the MDI client's area; the
// rectangle it got.
shell::XNRect FitDocWindowToContent(shell::DocRecord* doc);

}  // namespace tabulo::app
