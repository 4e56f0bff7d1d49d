// The update-region discipline of emulated windows (see xml_window.h).
//
// Three coordinate spaces meet here: local (the port's logical coordinates,
// what callers pass), client device coordinates (what Windows' update
// regions use; local minus the DC's window origin) and global (screen
// coordinates, in which the pending update region is kept, so that it stays
// right when the port's origin changes between invalidation and paint).
#include "own_update_area.h"
#include "port_clipping.h"
#include "toolbox_state.h"
#include "window_list.h"
#include "xqd.h"

namespace {

WindowPtr CurrentWindow() { return reinterpret_cast<WindowPtr>(toolbox::ThePort()); }

// Usable for update-region work: a window port that is shown.
bool Updatable(WindowPtr window) {
  return window != nullptr && window->port.window != nullptr && window->port.updateRgn != nullptr &&
         window->visible != 0;
}

POINT WindowOrigin(const GrafPort& port) {
  POINT origin{0, 0};
  GetWindowOrgEx(port.drawingDC, &origin);
  return origin;
}

POINT LocalToGlobal(const GrafPort& port, POINT point) {
  LPtoDP(port.drawingDC, &point, 1);
  ClientToScreen(port.window, &point);
  return point;
}

POINT GlobalToLocal(const GrafPort& port, POINT point) {
  ScreenToClient(port.window, &point);
  DPtoLP(port.drawingDC, &point, 1);
  return point;
}

// A copy of a global region in client device coordinates.
HRGN GlobalToClientDevice(const GrafPort& port, HRGN global) {
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(copy, global, nullptr, RGN_COPY);
  const POINT local = GlobalToLocal(port, POINT{0, 0});
  const POINT origin = WindowOrigin(port);
  OffsetRgn(copy, local.x - origin.x, local.y - origin.y);
  return copy;
}

// A copy of a local region in global coordinates.
HRGN LocalRegionToGlobal(const GrafPort& port, HRGN local) {
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(copy, local, nullptr, RGN_COPY);
  const POINT offset = LocalToGlobal(port, POINT{0, 0});
  OffsetRgn(copy, offset.x, offset.y);
  return copy;
}

HRGN LocalRectToGlobal(const GrafPort& port, const XNRect& rect) {
  const POINT topLeft = LocalToGlobal(port, POINT{rect.left, rect.top});
  const POINT bottomRight = LocalToGlobal(port, POINT{rect.right, rect.bottom});
  return CreateRectRgn(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

bool IsEmptyRegion(HRGN region) {
  RECT box{};
  return GetRgnBox(region, &box) == NULLREGION;
}

// Hands the pending update area to Windows, so that a paint message comes.
void PostPendingArea(const GrafPort& port) {
  if (IsEmptyRegion(port.updateRgn)) return;
  HRGN device = GlobalToClientDevice(port, port.updateRgn);
  InvalidateRgn(port.window, device, FALSE);
  DeleteObject(device);
}

void AddToUpdateArea(WindowPtr window, HRGN global) {
  GrafPort& port = window->port;
  CombineRgn(port.updateRgn, port.updateRgn, global, RGN_OR);
  PostPendingArea(port);
  port.macPaint = TRUE;
}

void RemoveFromUpdateArea(WindowPtr window, HRGN global) {
  GrafPort& port = window->port;
  RECT box{};
  GetRgnBox(port.updateRgn, &box);
  if (IsRectEmpty(&box)) return;
  CombineRgn(port.updateRgn, port.updateRgn, global, RGN_OR);
  CombineRgn(port.updateRgn, port.updateRgn, global, RGN_XOR);
}

// The client area in the port's logical coordinates.
RECT LogicalClientRect(const GrafPort& port) {
  RECT client{};
  GetClientRect(port.window, &client);
  const POINT origin = WindowOrigin(port);
  OffsetRect(&client, origin.x, origin.y);
  return client;
}

// The visible-region hook: clips a device region to the window's client area.
void ClipToClientArea(const GrafPort& port, HRGN region) {
  RECT client = LogicalClientRect(port);
  LPtoDP(port.drawingDC, reinterpret_cast<POINT*>(&client), 2);
  HRGN clientRegion = CreateRectRgnIndirect(&client);
  CombineRgn(region, region, clientRegion, RGN_AND);
  DeleteObject(clientRegion);
}

void ApplyVisibleRegion(GrafPort& port) {
  toolbox::RebuildDeviceClipping(&port);
  if (port.clipSaveDepth != 0) toolbox::PopDeviceClipping(&port);
}

}  // namespace

void XMLWindow::InvalRect(const XNRect* rect) {
  WindowPtr window = CurrentWindow();
  if (!Updatable(window)) return;
  HRGN global = LocalRectToGlobal(window->port, *rect);
  AddToUpdateArea(window, global);
  DeleteObject(global);
}

void XMLWindow::InvalRgn(HRGN region) {
  WindowPtr window = CurrentWindow();
  if (!Updatable(window)) return;
  HRGN global = LocalRegionToGlobal(window->port, region);
  AddToUpdateArea(window, global);
  DeleteObject(global);
}

void XMLWindow::ValidRect(const XNRect* rect) {
  WindowPtr window = CurrentWindow();
  if (!Updatable(window)) return;
  const GrafPort& port = window->port;
  HRGN global = LocalRectToGlobal(port, *rect);
  RemoveFromUpdateArea(window, global);
  DeleteObject(global);
  const POINT origin = WindowOrigin(port);
  RECT device{rect->left - origin.x, rect->top - origin.y, rect->right - origin.x, rect->bottom - origin.y};
  toolbox::ValidateOwnArea(port.window, &device);
}

void XMLWindow::ValidRgn(HRGN region) {
  WindowPtr window = CurrentWindow();
  if (!Updatable(window)) return;
  const GrafPort& port = window->port;
  HRGN global = LocalRegionToGlobal(port, region);
  RemoveFromUpdateArea(window, global);
  DeleteObject(global);
  HRGN device = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(device, region, nullptr, RGN_COPY);
  const POINT origin = WindowOrigin(port);
  OffsetRgn(device, -origin.x, -origin.y);
  toolbox::ValidateOwnRegion(port.window, device);
  DeleteObject(device);
}

HRGN XMLWindow::GetVisRgn(WindowPtr window) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (window == nullptr || !IsWindow(window->port.window)) return region;
  RECT client{};
  GetClientRect(window->port.window, &client);
  SetRectRgn(region, client.left, client.top, client.right, client.bottom);
  ClipToClientArea(window->port, region);
  return region;
}

void XMLWindow::BeginUpdate(WindowPtr window) {
  if (window == nullptr || window->port.window == nullptr || window->port.updateRgn == nullptr) return;
  GrafPort& port = window->port;
  PostPendingArea(port);
  HRGN windowsUpdate = CreateRectRgn(0, 0, 0, 0);
  ::GetUpdateRgn(port.window, windowsUpdate, FALSE);
  // Windows asks for more than was invalidated here (the window was
  // uncovered, say): the content is not purely the program's own repaint.
  HRGN pending = GlobalToClientDevice(port, port.updateRgn);
  if (!EqualRgn(windowsUpdate, pending)) port.macPaint = FALSE;
  DeleteObject(pending);
  ClipToClientArea(port, windowsUpdate);
  if (port.visRgn != nullptr) {
    CombineRgn(port.visRgn, windowsUpdate, nullptr, RGN_COPY);
    DeleteObject(windowsUpdate);
  } else {
    port.visRgn = windowsUpdate;
  }
  const POINT origin = WindowOrigin(port);
  OffsetRgn(port.visRgn, origin.x, origin.y);
  ApplyVisibleRegion(port);
  SetRectRgn(port.updateRgn, 0, 0, 0, 0);
  // The child controls paint themselves after this paint.
  toolbox::ValidateOwnArea(port.window, nullptr);
}

void XMLWindow::EndUpdate(WindowPtr window) {
  if (window == nullptr || window->port.window == nullptr || window->port.visRgn == nullptr) return;
  GrafPort& port = window->port;
  const RECT client = LogicalClientRect(port);
  SetRectRgn(port.visRgn, client.left, client.top, client.right, client.bottom);
  ApplyVisibleRegion(port);
}

void XMLWindow::MoveUpdateRgn(WindowPtr window) {
  GrafPort& port = window->port;
  const POINT origin = WindowOrigin(port);
  if (port.updateRgn != nullptr && !IsEmptyRegion(port.updateRgn)) {
    OffsetRgn(port.updateRgn, -window->savedOrigin.h, -window->savedOrigin.v);
    const POINT screen = LocalToGlobal(port, origin);
    OffsetRgn(port.updateRgn, screen.x, screen.y);
  }
  window->savedOrigin = XNPoint{static_cast<int16_t>(origin.y), static_cast<int16_t>(origin.x)};
}

void XMLWindow::GeneratePaintMessages() {
  HWND client = toolbox::MdiClientWindow();
  if (client == nullptr) return;
  toolbox::ForEachListedWindow(GetTopWindow(client), [](HWND handle, WindowPtr window) {
    GrafPort& port = window->port;
    if (window->visible == 0 || port.updateRgn == nullptr || IsEmptyRegion(port.updateRgn)) return true;
    HRGN device = GlobalToClientDevice(port, port.updateRgn);
    InvalidateRgn(handle, device, FALSE);
    DeleteObject(device);
    SetRectRgn(port.updateRgn, 0, 0, 0, 0);
    port.macPaint = FALSE;
    return true;
  });
}
