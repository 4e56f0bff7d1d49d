// The window procedures of the program's own window classes, exported under
// their decorated names: "QVPROFLOAT", the floating size palette of layout
// mode, and "QVPRO5POPUPLIST", a field's pop-up value list. The palette and
// the list themselves belong to layout mode and browse mode; these
// procedures turn the windows' messages into the calls those handlers take.
#pragma once
#include <windows.h>

namespace tabulo::app {

__declspec(dllexport) LRESULT CALLBACK FloatWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
__declspec(dllexport) LRESULT CALLBACK PopupListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tabulo::app
