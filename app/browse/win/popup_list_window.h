// The pop-up list window of a field shown as a pop-up list: a bordered
// window of class "QVPRO5POPUPLIST" holding one child of class "QV3List"
// whose rows are a list manager list, drawn in the field's font. The window
// is sized to the items and the room around the field (at least five rows,
// as wide as the widest item, a "$" and a scroll bar, never narrower than
// the field), dropped under the field or above it when there is more room
// there, kept inside the screen area (every monitor when there are several)
// and the main frame's client area.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "list_record.h"

namespace tabulo::browse {

struct PopupListWindow {
  HWND window = nullptr;  // the bordered pop-up window
  HWND rows = nullptr;    // its "QV3List" child
  HFONT font = nullptr;
  LMList list = nullptr;
  int lineHeight = 0;
};

// What the window is made from: the frame, the field's rectangle on the
// screen, its font, the items (in the Windows character set; "-" a
// separator no one can choose) and the row to select (-1 none).
struct PopupListRequest {
  HWND frame = nullptr;
  RECT field{};
  LOGFONTA font{};
  std::vector<std::string> items;
  int selected = -1;
};

// Builds and shows the window with the list given the focus. False, with
// nothing left, when a window or the list cannot be made or the user stops
// a long fill with Escape.
bool ShowPopupListWindow(const PopupListRequest& request, PopupListWindow* out);
void DisposePopupListWindow(PopupListWindow* open);
// The selected row, -1 when none (a separator never is).
int PopupListSelection(const PopupListWindow& open);
// The screen area: the virtual screen with more than one monitor, else the primary one.
RECT GetScreenArea();

// The window procedure of "QV3List": paints the list, hands it arrows, page
// keys, letters and clicks; the keys that end the list and a click on a row
// go to the pop-up window (a row chosen is a WM_COMMAND with LBN_DBLCLK).
LRESULT CALLBACK PopupListRowsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
constexpr const char* kPopupListRowsClass = "QV3List";

}  // namespace tabulo::browse
