// Windows-look drawing inside ports: 3-D edges, frame controls, image-list
// images and text drawn with the Windows primitives into a port's DC under
// the port's clipping. Two library settings serve them, re-read when the
// system colours change: the button text colour and the high-contrast flag
// (the system's high-contrast setting, or a black button face).
#include <cstring>

#include "font_manager_internal.h"
#include "port_clipping.h"
#include "toolbox_state.h"
#include "xqd.h"

namespace {

struct LookSettings {
  // Stays false until the first XQD::WinUiSysColorChanged; until then the other two fields hold
  // placeholders, so read them through Look().
  bool read = false;
  COLORREF buttonText = 0;
  bool highContrast = false;
};

LookSettings gLook;

// Fills the settings on first use. After that they stay as they are until
// XQD::WinUiSysColorChanged is called again, so a change of system colours isn't noticed here.
const LookSettings& Look() {
  if (!gLook.read) XQD::WinUiSysColorChanged();
  return gLook;
}

RECT ToRect(const XNRect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

constexpr UINT kStateMonochrome = 128;  // DSS_MONO
constexpr UINT kIconKind = 3;           // DST_ICON
constexpr UINT kTextKind = 2;           // DST_TEXT

}  // namespace

void XQD::WinUiSysColorChanged() {
  gLook.read = true;
  gLook.buttonText = GetSysColor(COLOR_BTNTEXT);
  HIGHCONTRASTA contrast{};
  // SystemParametersInfo needs the structure's size filled in beforehand.
  contrast.cbSize = sizeof contrast;
  if (SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) && (contrast.dwFlags & HCF_HIGHCONTRASTON)) {
    gLook.highContrast = true;
  } else {
    // Reached when the setting is off and also when the query fails. Only pure black counts: a
    // face of (0, 0, 0) sets the flag, (0, 0, 1) clears it.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    gLook.highContrast = GetRValue(face) == 0 && GetGValue(face) == 0 && GetBValue(face) == 0;
  }
}

BOOL XQD::WinUiDrawEdge(void* portPointer, const XNRect* rect, UINT edge, UINT borderFlags) {
  GrafPort* port = toolbox::AsPort(portPointer);
  toolbox::DrawingBracket bracket(port);
  // With BF_ADJUST in borderFlags, DrawEdge shrinks the rectangle it is given; that happens to
  // this copy, and the caller's rect keeps its values.
  RECT area = ToRect(*rect);
  return DrawEdge(port->dc, &area, edge, borderFlags);
}

BOOL XQD::WinUiDrawFrameControl(void* portPointer, const XNRect* rect, UINT type, UINT state) {
  GrafPort* port = toolbox::AsPort(portPointer);
  toolbox::DrawingBracket bracket(port);
  RECT area = ToRect(*rect);
  const UINT alignment = SetTextAlign(port->dc, 0);
  const BOOL result = DrawFrameControl(port->dc, &area, type, state);
  SetTextAlign(port->dc, alignment);
  return result;
}

BOOL XQD::WinUiDrawImageState(void* portPointer, HIMAGELIST imageList, HINSTANCE, LPARAM, int index,
                              const XNRect* rect, UINT state) {
  GrafPort* port = toolbox::AsPort(portPointer);
  toolbox::DrawingBracket bracket(port);
  // The call makes a new icon that belongs to this function, hence the DestroyIcon below. A
  // failure returns before any brush exists.
  HICON icon = ImageList_GetIcon(imageList, index, ILD_NORMAL);
  if (icon == nullptr) return FALSE;
  HBRUSH brush = nullptr;
  // Only a plain image (state 0) is recoloured; any other state the caller passes goes through
  // unchanged. DrawState uses the brush only with the monochrome state, so the two are set
  // together.
  if (Look().highContrast && state == 0) {
    state = kStateMonochrome;
    brush = CreateSolidBrush(Look().buttonText);
  }
  // DrawState takes a position and a size, not two corners: left 10 and right 26 give x 10 and
  // width 16.
  const BOOL result = DrawStateA(port->dc, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, rect->left,
                                 rect->top, rect->right - rect->left, rect->bottom - rect->top, kIconKind | state);
  DestroyIcon(icon);
  if (brush != nullptr) DeleteObject(brush);
  return result;
}

BOOL XQD::WinUiDrawTextState(void* portPointer, const char* text, const XNRect* rect, UINT state) {
  GrafPort* port = toolbox::AsPort(portPointer);
  toolbox::RealizePortFont(port);
  toolbox::DrawingBracket bracket(port);
  HDC dc = port->dc;
  const UINT alignment = SetTextAlign(dc, 0);
  const int backgroundMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, Look().buttonText);
  // The length comes from strlen, so text must be non-null and zero-terminated, not
  // length-prefixed.
  const BOOL result = DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text),
                                 static_cast<WPARAM>(std::strlen(text)), rect->left, rect->top,
                                 rect->right - rect->left, rect->bottom - rect->top, kTextKind | state);
  // The DC outlives this call, so the alignment, background mode and text colour saved above are
  // put back.
  SetTextAlign(dc, alignment);
  SetBkMode(dc, backgroundMode);
  SetTextColor(dc, colour);
  return result;
}
