// Lists in windows: creating a list in a dialog item (its vertical scroll
// bar, row height and visible rows), drawing its rows, columns, highlight,
// focus frame and frame, and turning mouse, key and scroll-bar input into the
// list manager's logic (list_interaction.h).
#pragma once
#include <windows.h>
#include "list_record.h"

LMList LMNewList(HWND owner, LMRect* rect, int16_t itemId, int16_t font, int16_t size, int16_t face,
                 uint8_t scrollBarFlags, bool borderless);
void LMDisposeList(LMList* list, bool destroyWindow);
void LMUpdate(LMList list);
void LMRedrawRow(LMList list, int32_t row);
void LMInvalidate(LMList list);
void LMDrawFocus(LMList list);
// The point has the vertical coordinate in its low and the horizontal one in
// its high 16 bits (client coordinates of the list window).
bool LMClick(LMList list, int32_t point, bool doubleClick);
void LMScrollAction(LMList list, int16_t part, int32_t thumb, int16_t bar);
// The list manager's key for a navigation key: the page keys as key codes,
// Left and Up as character 30, Right and Down as 31. False for other keys.
bool LMNavigationKey(WPARAM virtualKey, uint8_t* charCode, uint8_t* keyCode);
// The part code of a scroll-bar message's code (SB_LINEUP...): 20 line up,
// 21 line down, 22 page up, 23 page down, 129 thumb; 0 for other codes.
// Thumb tracking counts as the thumb when `withTracking` is set.
int16_t LMScrollPartOf(int scrollCode, bool withTracking);
bool LMHitScrollBars(LMList list, POINT point);
bool LMGetColumnRect(LMList list, int16_t kind, LMRect* rect);
// The Ctrl move: takes the list window's key messages until Ctrl is released.
bool LMMoveRowByKeys(LMList list, int16_t* keyCode);
HWND LMGetListWindow(LMList list);
