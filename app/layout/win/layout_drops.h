// What a layout-mode window does with a drag over it and its drop
// (layout_drag_drop.cpp), called by the program's drag handlers with the
// window's content focused.
//
// The selection dragged back over its own window shows its outline where
// it would go (the grid, Shift and the T-squares as in a drag within the
// window, the layout scrolling near its edges) and is moved there, or
// duplicated with Ctrl, once the drag has ended. Any other drag of one
// item offering the program's layout objects, a picture or text is taken
// anywhere over the layout: the area is framed, the drop copies, and what
// it adds has its top-left at the drop (the dragged objects' corner as it
// moved with the mouse, or the mouse for another program's drag): the
// objects themselves, else a picture object, else a text object. A drop
// needs the right to change the layout (its alerts shown); -1857 refuses.
#pragma once
#include <windows.h>

#include <cstdint>

#include "doc_record.h"
#include "xdrag.h"

namespace tabulo::app {

// A tracking message (enter, in window, leave) of the drag manager; 0.
int16_t LayoutDragTracking(shell::DocRecord* doc, int16_t message, DragReference drag, DWORD* effect);
// The drop: 0 when taken, -1857 when refused.
int16_t LayoutDragReceive(shell::DocRecord* doc, DragReference drag, DWORD* effect);

}  // namespace tabulo::app
