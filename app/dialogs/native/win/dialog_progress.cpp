// Parameter texts of open dialogs and progress-bar items: the texts a
// dialog repaints with, the refresh of its static texts and group boxes,
// and bars drawn by the system's progress control or, with equal bounds, as
// a moving hatch.
#include <cstring>
#include "dialog_state.h"
#include <commctrl.h>
#include "intl/xintl.h"
#include "item_types.h"

// The current texts are set first, because the front dialog's record takes its copy from them.
// Other open dialogs keep the texts they had.
void SetNativeDialogParamTexts(const unsigned char* text0, const unsigned char* text1, const unsigned char* text2,
                               const unsigned char* text3) {
  SetDialogParamTexts(text0, text1, text2, text3);
  HWND front = GetFrontNativeDialog();
  if (NativeDialogRecord* record = FindDialogRecord(front)) {
    record->paramTexts = CurrentDialogParamTexts();
    RefreshNativeDialogTexts(front);
  }
}

// Brings new texts to the screen. Static items only need repainting, since they replace markers
// while painting; group boxes are drawn by the system, so their stored title is changed.
void RefreshNativeDialogTexts(HWND dialog) {
  if (!dialog) return;
  // Static items draw nothing while their dialog is hidden, and SubstituteParamTexts uses the
  // dialog's own texts only when it is visible.
  if (!::IsWindowVisible(dialog)) ShowNativeDialog(dialog);
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (ItemTypeOf(child) == kItemStaticText) {
      ::InvalidateRect(child, nullptr, TRUE);
      continue;
    }
    char className[32];
    ::GetClassNameA(child, className, sizeof className);
    // The button kind is a number in the low four bits, so it is compared after masking.
    if (lstrcmpiA(className, "Button") == 0 && (::GetWindowLongA(child, GWL_STYLE) & 0x0F) == BS_GROUPBOX) {
      char text[1024];
      ::GetWindowTextA(child, text, sizeof text);
      SubstituteWindowsText(dialog, text, sizeof text);  // the markers are gone afterwards
      ::SetWindowTextA(child, text);
      ::InvalidateRect(child, nullptr, TRUE);
    }
  }
  ::UpdateWindow(dialog);
}

namespace {

// Null for no dialog or an item that is not a bar; the callers then do nothing.
ItemRecord* ProgressRecord(HWND dialog, int16_t item) {
  return dialog ? FindItemRecord(dialog, item, kItemRecordProgress) : nullptr;
}

// The control works in the halved units of ProgressControlRange: bounds 0 and 100000 become 0 and
// 25000. The control must exist.
void SetControlRange(ItemRecord* r) {
  int32_t low, high;
  ProgressControlRange(r->progress.bounds, &low, &high);
  ::SendMessageA(r->progress.control, PBM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
}

// Draws straight away instead of invalidating, so a step shows without waiting for a paint
// message.
void RedrawBar(HWND dialog, ItemRecord* r) {
  HDC dc = ::GetDC(dialog);
  DrawProgressItem(dialog, r, dc);
  ::ReleaseDC(dialog, dc);
}

}  // namespace

// Adds a bar where the item's placeholder stands. Unequal bounds get a system control; equal ones
// get none and are drawn as a hatch.
void AddDialogProgressBar(HWND dialog, int16_t item, int32_t first, int32_t second) {
  if (!dialog) return;
  ItemRecord* r = AttachItemRecord(dialog, item, kItemRecordProgress);
  if (!r) return;
  r->progress.bounds = MakeProgressBounds(first, second);
  // Looked up before the control is created, because the control takes the same item number.
  HWND placeholder = ::GetDlgItem(dialog, item);
  RECT rect;
  GetNativeDialogItemRect(dialog, item, &rect);
  int32_t low, high;
  ProgressControlRange(r->progress.bounds, &low, &high);
  if (low != high) {
    // Set only on success, so a failed initialisation is tried again with the next bar.
    static bool classesReady = false;
    if (!classesReady) {
      INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
      classesReady = ::InitCommonControlsEx(&controls) != FALSE;
    }
    r->progress.control = ::CreateWindowExA(0, "msctls_progress32", "", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                            rect.right - rect.left, rect.bottom - rect.top, dialog,
                                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item)),
                                            ::GetModuleHandleA(nullptr), nullptr);
    if (r->progress.control) {
      SetControlRange(r);
      ::SendMessageA(r->progress.control, PBM_SETPOS, static_cast<WPARAM>(low), 0);
    }
  }
  // Parked last, since the control's rectangle was read from its original place.
  if (placeholder) HideItemWindow(dialog, placeholder);
}

// With equal bounds the value is ignored, but each call still moves the hatch by one step through
// the redraw.
void SetDialogProgressRange(HWND dialog, int16_t item, int32_t value, int32_t first, int32_t second) {
  ItemRecord* r = ProgressRecord(dialog, item);
  if (!r) return;
  // The control's range is sent again only if the bounds changed; the position follows in
  // DrawProgressItem.
  if (SetProgressRange(r->progress.bounds, value, first, second) && r->progress.control) SetControlRange(r);
  RedrawBar(dialog, r);
}

void AdvanceDialogProgress(HWND dialog, int16_t item, int32_t step) {
  ItemRecord* r = ProgressRecord(dialog, item);
  if (!r) return;
  AdvanceProgress(r->progress.bounds, step);
  RedrawBar(dialog, r);
}

// Draws the sunken frame, then the hatch or the control's new position. It changes the record:
// with equal bounds every completed draw, a plain repaint included, advances the phase.
void DrawProgressItem(HWND dialog, ItemRecord* r, HDC dc) {
  RECT rect;
  if (r->progress.control) {
    ::GetWindowRect(r->progress.control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  } else {
    // A bar without control is drawn where its placeholder stood before it
    // was parked; one parked again later is not drawn.
    GetNativeDialogItemRect(dialog, r->item, &rect);
    ::OffsetRect(&rect, -8000, 0);
  }
  // For a bar without control, a placeholder parked at 8020 gives 20 and is drawn. A missing one
  // gives -8000 and is skipped.
  if (rect.left > 7999 || rect.left < -1000) return;
  // The frame lies one pixel outside the bar, so it does not paint over the control.
  RECT frame = rect;
  ::InflateRect(&frame, 1, 1);
  HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ oldPen = ::SelectObject(dc, shadow);
  ::MoveToEx(dc, frame.left, frame.bottom - 1, nullptr);
  ::LineTo(dc, frame.left, frame.top);
  ::LineTo(dc, frame.right - 1, frame.top);
  ::SelectObject(dc, light);
  ::LineTo(dc, frame.right - 1, frame.bottom - 1);
  ::LineTo(dc, frame.left, frame.bottom - 1);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(shadow);
  ::DeleteObject(light);
  ProgressBounds& bounds = r->progress.bounds;
  if (bounds.first == bounds.second) {
    // The phase runs from 0 to 7 and wraps, matching the eight-pixel pattern of a hatch brush, so
    // the motion has no jump.
    int32_t phase = NextHatchPhase(bounds);
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    // Hatch lines leave the pixels between them alone in transparent mode; the face colour filled
    // in before removes the previous stripes.
    HBRUSH hatch = ::CreateHatchBrush(HS_FDIAGONAL, ::GetSysColor(COLOR_ACTIVEBORDER));
    ::SetBrushOrgEx(dc, phase, 0, nullptr);
    ::SetBkMode(dc, TRANSPARENT);
    ::FillRect(dc, &rect, hatch);
    ::DeleteObject(hatch);
  } else if (r->progress.control) {
    ::SendMessageA(r->progress.control, PBM_SETPOS, static_cast<WPARAM>(ProgressPosition(bounds)), 0);
  }
}
