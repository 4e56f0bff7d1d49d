// Layout mode's graphic rulers on the screen: the top and side bands with
// their ticks and numbers in the window's unit, the corner box naming the
// unit, a click in the bands (the corner turns the unit), and Layouts >
// Layout Options, which sets the unit and the grid spacing.
#pragma once
#include <cstdint>

#include "doc_record.h"
#include "layout_records.h"

namespace tabulo::app {

// Draws the rulers the window shows, over the content's top and left.
void DrawLayoutRulers(shell::DocRecord* doc);
// With the window's ruler lines shown: dotted lines through the layout at
// each unit of the rulers' scale (not at 0), down to `layoutBottom` (points).
void DrawLayoutRulerLines(shell::DocRecord* doc, int16_t layoutBottom);
// Whether (h, v) in the content's coordinates lies on a ruler band shown.
bool OnLayoutRulers(shell::DocRecord* doc, int h, int v);
// A context click at (h, v) on a ruler band: the units menu (31) with the
// window's unit marked; the unit chosen becomes the window's. False when
// the point is on no ruler.
bool ShowRulerUnitsMenu(shell::DocRecord* doc, int h, int v);
// A press at (h, v) in the content's coordinates on a ruler band: true
// when taken there (a press and release in the corner turns the unit).
bool LayoutRulerMouseDown(shell::DocRecord* doc, int h, int v);
// The rulers' marks (inverted, so drawing one twice takes it away): the
// selection's extent as light bands, or while a drag runs the dragged
// rectangle's, and the pointer's place as grey lines; all shown only while
// the mouse is inside the rulers. Drawing the rulers shows them again.
// A drag's rectangle (layout points) followed on the rulers, and the drag
// over (the selection's marks again).
void FollowDragOnRulers(shell::DocRecord* doc, const layout::LayoutRect& rect);
void EndDragOnRulers(shell::DocRecord* doc);
// The next unit: the rulers and the size palette shown in it.
void CycleRulerUnit(shell::DocRecord* doc);
// Layouts > Layout Options: 1 when OK stored the settings.
int32_t LayoutOptionsCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
