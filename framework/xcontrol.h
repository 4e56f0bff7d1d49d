// Scroll-bar controls in the manner of the Macintosh Control Manager (Windows
// build): static functions on a scroll-bar window.
//
// With the version 4 shell (proportional thumbs) a control's maximum is the
// largest position of the thumb's start, so the system range maximum is
// page + maximum - 1 and the reported maximum is range maximum - page + 1;
// a bar whose whole range fits in its page has both arrows disabled. Older
// shells keep the range maximum as it is and enable the bar only when
// minimum and maximum differ.
#pragma once
#include <windows.h>

#include <cstdint>

class XControl {
 public:
  static void HideControl(HWND control);
  static void ShowControl(HWND control);
  // Logical coordinates of the parent's device context.
  static void MoveControl(HWND control, int x, int y);
  static void SizeControl(HWND control, int width, int height);
  static void SetControlValue(HWND control, int value);
  static int GetControlValue(HWND control);
  static void SetControlMinimum(HWND control, int minimum);
  static int GetControlMinimum(HWND control);
  static void SetControlMaximum(HWND control, int maximum);
  static int GetControlMaximum(HWND control);
  static void SetScrollPage(HWND control, int page);  // version 4 only
  // Reports no control: 0 and null.
  static int16_t FindControl(POINT point, HWND window, HWND* control);
};
