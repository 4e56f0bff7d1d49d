// XMLWindow: Macintosh-style windows over the framework's MDI child windows.
//
// Every emulated window has a window record: a graf port followed by a few
// window fields. The record is found from the window handle through the
// "thePort" window property and from the port through its window handle.
// The window list and the front window are the z-order of the children of
// the main frame's MDI client.
//
// Update areas follow the Macintosh discipline: InvalRect/InvalRgn and
// ValidRect/ValidRgn take local coordinates of the current port; the pending
// update region is kept in the port in global (screen) coordinates and is
// also handed to Windows (invalidated without erasing), so that a paint
// message arrives. BeginUpdate turns the window's Windows update region into
// the port's visible region (so drawing is clipped to what needs painting)
// and validates the window; EndUpdate gives the whole client area back.
//
// Every update-region operation does nothing for a window whose visible
// flag is clear. Single user-interface thread; nothing is locked.
#pragma once
#include <windows.h>

#include <cstdint>

#include "grafport.h"
#include "qd_types.h"

class CRuntimeClass;

// The graf port extended by the window fields.
struct WindowRecord {
  GrafPort port;
  int16_t windowKind;   // caller's kind: 2 dialogs, 8 other port windows
  uint8_t visible;      // 1 while shown
  int32_t refCon;       // caller's value
  XNPoint savedOrigin;  // port origin last recorded by MoveUpdateRgn
};
using WindowPtr = WindowRecord*;

// The window kinds the port windows give their records.
constexpr int16_t kDialogWindowKind = 2;
constexpr int16_t kDocumentWindowKind = 8;
// NewWindow's procedure id for a plain box without title bar or sizing.
constexpr int16_t kPlainBoxProcId = 2;
// NewWindow's "behind" argument for a window in front of all others.
#define kInFrontOfAllWindows (reinterpret_cast<WindowPtr>(static_cast<intptr_t>(-1)))

class XMLWindow {
 public:
  // Creation and records.
  static void InitWindows(const char* documentClassName, CRuntimeClass* windowClass);
  static WindowPtr NewWindow(void* storage, const XNRect* bounds, const unsigned char* title,
                             BOOL visible, int16_t procId, WindowPtr behind, BOOL goAway,
                             int32_t refCon, BOOL maximised, BOOL minimised);
  static WindowPtr NewCWindow(void* storage, const XNRect* bounds, const unsigned char* title,
                              BOOL visible, int16_t procId, WindowPtr behind, BOOL goAway,
                              int32_t refCon, BOOL maximised, BOOL minimised);
  static WindowPtr NewWindowRecord();
  static void DeleteWindowRecord(WindowPtr window);
  static void DisposeWindow(WindowPtr window);
  static void CloseWindow(WindowPtr window);
  static WindowPtr GetWindowPtr(HWND window);

  // Fields.
  static int16_t GetWindowKind(WindowPtr window);
  static void SetWindowKind(WindowPtr window, int16_t kind);
  static uint8_t GetVisible(WindowPtr window);
  static void SetVisible(WindowPtr window, uint8_t visible);
  static int32_t GetWRefCon(WindowPtr window);
  static void SetWRefCon(WindowPtr window, int32_t refCon);
  static int16_t GetPortKind(WindowPtr window);
  static void ResetClip(WindowPtr window, BOOL value);
  static BOOL IsMacPaint(WindowPtr window);
  static void SetMacPaint(WindowPtr window, BOOL value);
  static HRGN GetUpdateRgn(WindowPtr window);  // global coordinates; owned by the port
  static void SetPalette(WindowPtr window, HPALETTE palette);

  // Titles (length-prefixed Macintosh text).
  static void GetWTitle(WindowPtr window, unsigned char* title);
  static void SetWTitle(WindowPtr window, const unsigned char* title);

  // Geometry.
  static void GetPortRect(WindowPtr window, XNRect* rect);

  // The window list and activation.
  static WindowPtr FrontWindow();
  static WindowPtr GetWindowList();
  static WindowPtr FrontWindowFocus(BOOL includeMinimised);
  static WindowPtr GetNextWindowPtr(WindowPtr window);
  static int16_t FindWindowA(XNPoint point, WindowPtr* window);
  static void SelectWindow(WindowPtr window);
  static void SendBehind(WindowPtr window, WindowPtr behind);
  static void HiliteWindow(WindowPtr window, BOOL on);
  static HWND GetHMDIActive();
  static void SetHMDIActive(HWND window);
  static HWND GetHMDIStatus();
  static void SetHMDIStatus(HWND window);

  // Showing, moving and sizing.
  static void ShowWindow(WindowPtr window);
  static void HideWindow(WindowPtr window);
  static void ShowHide(WindowPtr window, BOOL show);
  static void MoveWindow(WindowPtr window, int16_t h, int16_t v, BOOL front);
  static void SizeWindow(WindowPtr window, int16_t width, int16_t height, BOOL update);
  static void ZoomWindow(WindowPtr window, int16_t part, BOOL front);

  // Update regions; the first four act on the current port's window.
  static void InvalRect(const XNRect* rect);
  static void InvalRgn(HRGN region);
  static void ValidRect(const XNRect* rect);
  static void ValidRgn(HRGN region);
  static HRGN GetVisRgn(WindowPtr window);  // a new region; the caller deletes it
  static void BeginUpdate(WindowPtr window);
  static void EndUpdate(WindowPtr window);
  static void MoveUpdateRgn(WindowPtr window);
  static void GeneratePaintMessages();
};

// A fixed store of window records that the main program reaches by number.
class XNWindowRoom {
 public:
  static constexpr int kRecordCount = 50;
  static WindowRecord* m_storage;
  // Record N of the store; numbers outside 0 to 49 give none.
  static WindowPtr GetXNWindowPtr(int16_t number);
  static void SetWindowKind(int16_t number, int16_t kind);
  static int16_t GetWindowKind(int16_t number);
};
