// Validating a window's own update area and not its children's. A window
// without the clip-children style shares its update area with its child
// controls (a plain ValidateRect or ValidateRgn validates theirs too), so a
// paint that draws only the window's own content would leave the children
// (scroll bars, grow boxes, edit fields) unpainted: whatever was on the
// screen before stays in them, such as a closed window's pixels.
#pragma once
#include <windows.h>

namespace toolbox {

// The rectangle (client coordinates; the whole client area when null).
inline void ValidateOwnArea(HWND window, const RECT* rect) {
  ::RedrawWindow(window, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}
inline void ValidateOwnRegion(HWND window, HRGN region) {
  ::RedrawWindow(window, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

}  // namespace toolbox
