// Layout mode's graphic rulers on the screen: the top and side bands with
// their ticks and numbers in the window's unit, the corner box naming the
// unit, a click in the bands (the corner turns the unit), and Layouts >
// Layout Options, which sets the unit and the grid spacing.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// Draws the rulers the window shows, over the content's top and left.
void DrawLayoutRulers(shell::DocRecord* doc);
// A press at (h, v) in the content's coordinates on a ruler band: true
// when taken there (a press and release in the corner turns the unit).
bool LayoutRulerMouseDown(shell::DocRecord* doc, int h, int v);
// The next unit: the rulers and the size palette shown in it.
void CycleRulerUnit(shell::DocRecord* doc);
// Layouts > Layout Options: 1 when OK stored the settings.
int32_t LayoutOptionsCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
