// A number beside a tick of a horizontal ruler, in the rulers' label font:
// layout mode's graphic rulers and the text ruler of a field being edited
// draw their scales alike.
#pragma once
#include <windows.h>

#include <string>

namespace tabulo::app {

// Draws `text` with its left edge just right of the tick at `position` and
// its baseline 5 pixels above `baseline`, in the button text colour, leaving
// the device context as it found it.
void DrawHorizontalRulerText(HDC dc, int position, int baseline, const std::string& text);

}  // namespace tabulo::app
