// Scroll-bar controls in the manner of the Control Manager. See xcontrol.h.
#include "xcontrol.h"

#include "xsysenv.h"

namespace {

// Drives Windows scroll bars so that a control's maximum is the highest value its thumb can reach.
// Where gXSysEnv reports Win4, Windows counts the page into the stored range, so SetControlMaximum
// adds the page and GetControlMaximum takes it off again; elsewhere the range is stored as given
// and pages are ignored. SetScrollPage overwrites the range, so the page has to be set before the
// maximum.
bool Version4() { return gXSysEnv.HasWin4(); }

SCROLLINFO Info(HWND control) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(control, SB_CTL, &info);
  return info;
}

// SIF_RANGE leaves the page alone, and the bar is not redrawn.
void SetRange(HWND control, int minimum, int maximum) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE;
  info.nMin = minimum;
  info.nMax = maximum;
  ::SetScrollInfo(control, SB_CTL, &info, FALSE);
}

// Device units of the parent window's device context for a logical point.
POINT ToDevice(HWND control, int x, int y) {
  POINT point{x, y};
  HWND parent = ::GetParent(control);
  HDC dc = ::GetDC(parent);
  ::LPtoDP(dc, &point, 1);
  ::ReleaseDC(parent, dc);
  return point;
}

}  // namespace

void XControl::HideControl(HWND control) { ::ShowWindow(control, SW_HIDE); }

void XControl::ShowControl(HWND control) {
  ::ShowWindow(control, SW_SHOWNORMAL);
  ::UpdateWindow(control);
}

void XControl::MoveControl(HWND control, int x, int y) {
  POINT where = ToDevice(control, x, y);
  ::SetWindowPos(control, nullptr, where.x, where.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void XControl::SizeControl(HWND control, int width, int height) {
  // Mapping two points and subtracting cancels any origin offset: (5,5) and (105,25) give a size
  // of 100 by 20.
  POINT origin = ToDevice(control, 0, 0), corner = ToDevice(control, width, height);
  ::SetWindowPos(control, nullptr, 0, 0, corner.x - origin.x, corner.y - origin.y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void XControl::SetControlValue(HWND control, int value) {
  if (Version4()) {
    ::SetScrollPos(control, SB_CTL, value, FALSE);
    SCROLLINFO info = Info(control);
    // With minimum 0 and page 10, a maximum of 0 is stored as 9, below the page, so the arrows are
    // disabled; a maximum of 5 is stored as 14 and enables them.
    if (info.nMax < static_cast<int>(info.nPage)) {
      ::EnableScrollBar(control, SB_CTL, ESB_DISABLE_BOTH);
    } else {
      ::EnableScrollBar(control, SB_CTL, ESB_ENABLE_BOTH);
      ::InvalidateRect(control, nullptr, TRUE);
    }
  } else {
    ::SetScrollPos(control, SB_CTL, value, TRUE);
    // Without pages, an empty range is the sign that there is nothing to scroll.
    SCROLLINFO info = Info(control);
    ::EnableWindow(control, info.nMin != info.nMax);
  }
}

int XControl::GetControlValue(HWND control) { return ::GetScrollPos(control, SB_CTL); }

void XControl::SetControlMinimum(HWND control, int minimum) {
  // The stored nMax is written back as it was read, page included, so the reachable maximum does
  // not shift.
  SetRange(control, minimum, Info(control).nMax);
}

int XControl::GetControlMinimum(HWND control) { return Info(control).nMin; }

void XControl::SetControlMaximum(HWND control, int maximum) {
  SCROLLINFO info = Info(control);
  if (Version4()) {
    // Page 10 and maximum 50 store 59, because Windows stops the thumb at nMax - nPage + 1, here
    // 50.
    SetRange(control, info.nMin, static_cast<int>(info.nPage) + maximum - 1);
    ::EnableScrollBar(control, SB_CTL, maximum == info.nMin ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
  } else {
    SetRange(control, info.nMin, maximum);
    ::EnableWindow(control, maximum != info.nMin);
  }
}

int XControl::GetControlMaximum(HWND control) {
  SCROLLINFO info = Info(control);
  // Reverses the sum in SetControlMaximum: 59 - 10 + 1 is 50 again.
  return Version4() ? info.nMax - static_cast<int>(info.nPage) + 1 : info.nMax;
}

void XControl::SetScrollPage(HWND control, int page) {
  if (!Version4()) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_PAGE | SIF_RANGE;
  info.nPage = static_cast<UINT>(page);
  info.nMin = Info(control).nMin;
  // Left as it is, page 10 stores 11, which GetControlMaximum reads as 2.
  info.nMax = page + 1;  // provisional: callers set the maximum again
  ::SetScrollInfo(control, SB_CTL, &info, FALSE);
}

// Finds no control at any point: it clears the caller's handle and returns 0.
int16_t XControl::FindControl(POINT, HWND, HWND* control) {
  if (control != nullptr) *control = nullptr;
  return 0;
}
