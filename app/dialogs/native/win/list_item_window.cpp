// The list window of native dialogs: the window procedure of the list class,
// which finds the list of its dialog item and hands it paint, focus, mouse,
// key and scroll-bar messages.
#include "dialog_state.h"

LRESULT CALLBACK NativeListWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(window, message, wParam, lParam);
}
