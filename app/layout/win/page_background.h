// The page under a layout in layout mode and under a page in preview: the
// margins outside the printable area greyed, the printable area's edge in
// grey dots, the area beside and below the layout in the dark fill and the
// layout's edges in black, drawn into the window's focused content.
#pragma once
#include <vector>

#include "content_geometry.h"
#include "doc_record.h"
#include "xqd.h"

namespace tabulo::app {

// The window's page background in layout mode or preview (the current
// page); false when the window has no layout to draw it for.
bool DrawPageBackground(shell::DocRecord* doc);
// Where the layout's point (0, 0) lies in the focused content of a window in
// layout mode (the printable area's top-left); false without a layout.
bool LayoutOriginOf(shell::DocRecord* doc, shell::XNPoint* origin);
// The printable area (the layout's drawing rectangle) in the same coordinates.
bool LayoutDrawRectOf(shell::DocRecord* doc, shell::XNRect* printable);
// The steps drawn into the current port.
void DrawPageBackgroundSteps(const std::vector<shell::PageBackgroundOp>& ops);
// The dark fill: grey on colour screens (light grey when the screen would
// show grey as the window frame's colour), the grey pattern on monochrome ones.
void DarkFill(const ::XNRect& rect);

}  // namespace tabulo::app
