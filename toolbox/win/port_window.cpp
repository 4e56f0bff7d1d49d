// Port windows: the window record and graf port a framework window draws
// through, and the MDI child frame that owns one (see port_window.h).
#include "port_window.h"

#include <new>

#include "own_update_area.h"
#include "toolbox_state.h"
#include "xqd.h"

namespace {

// Gives a framework window a window record with an open port and sends its painting through that
// port. Creation fills in the record and opens the port, painting runs between BeginUpdate and
// EndUpdate, and destruction closes the port and frees the record if it is owned. Creation and
// painting both put the previous current port back.
HPALETTE gWindowPalette = nullptr;  // palette for ports created afterwards

bool IsDialog(CWnd* window) { return window != nullptr && window->IsKindOf(RUNTIME_CLASS(CDialog)); }

int16_t KindFor(CWnd* window, const CREATESTRUCT* createStruct) {
  if (IsDialog(window)) return kDialogWindowKind;
  // A child of a dialog counts as a dialog too. FromHandlePermanent gives null for a handle
  // without a permanent framework object, and IsDialog answers no to that.
  if (createStruct != nullptr && IsDialog(CWnd::FromHandlePermanent(createStruct->hwndParent)))
    return kDialogWindowKind;
  return kDocumentWindowKind;
}

}  // namespace

void XSetQDWndPalette(HPALETTE palette) { gWindowPalette = palette; }
HPALETTE XGetQDWndPalette() { return gWindowPalette; }

int CWinQDPort::CreateQDPort(CWnd* window, const CREATESTRUCT* createStruct) {
  int result = 0;
  // A record attached earlier is reused and its ownership flag is left alone; only a record made
  // here is marked as owned.
  if (m_record == nullptr) {
    m_record = XMLWindow::NewWindowRecord();
    if (m_record == nullptr) result = -1;  // out of memory: the creation fails
    else m_recordOwned = TRUE;
  }
  if (m_record == nullptr) return result;

  XMLWindow::SetWindowKind(m_record, KindFor(window, createStruct));
  const DWORD style = createStruct != nullptr ? static_cast<DWORD>(createStruct->style) : 0;
  XMLWindow::SetVisible(m_record, (style & WS_VISIBLE) != 0 ? 1 : 0);
  XMLWindow::SetWRefCon(m_record, 0);
  XQD::SetHWND(m_record, window != nullptr ? window->m_hWnd : nullptr);
  XQD::SetDC(m_record, nullptr);
  XQD::SetPortKind(m_record, kWindowPortKind);

  // Saved so that creating a window does not redirect drawing under way in another port.
  void* savedPort = XQD::GetCurrentPort();
  XQD::OpenPort(m_record);
  m_portOpened = TRUE;
  XMLWindow::SetPalette(m_record, gWindowPalette);
  if (gWindowPalette != nullptr) {
    HDC dc = XQD::GetSafeDC(m_record);
    SelectPalette(dc, gWindowPalette, FALSE);
    RealizePalette(dc);
  }
  XMLWindow::MoveUpdateRgn(m_record);
  XQD::SetPort(savedPort);
  return 0;
}

void CWinQDPort::DestroyQDPort() {
  if (m_record == nullptr) return;
  // Clearing the flag below keeps a repeated call from closing the same port twice. The port is
  // closed before its record is deleted.
  if (m_portOpened && XMLWindow::GetWindowKind(m_record) != 0) XMLWindow::CloseWindow(m_record);
  m_portOpened = FALSE;
  if (m_recordOwned) {
    XMLWindow::DeleteWindowRecord(m_record);
    m_record = nullptr;
    m_recordOwned = FALSE;
  }
}

void CWinQDPort::AttachMLWindowPort(WindowPtr record, BOOL opened) {
  // Lets go of the old record first. The new one stays the caller's: it is never deleted here, and
  // opened decides whether it will be closed.
  DestroyQDPort();
  m_record = record;
  m_recordOwned = FALSE;
  m_portOpened = opened;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CWinQDMDIChildBase, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CWinQDMDIChildBase, CMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

int CWinQDMDIChildBase::OnCreate(LPCREATESTRUCT createStruct) {
  const int result = CMDIChildWnd::OnCreate(createStruct);
  // A nonzero result makes window creation fail, so no port is built; a -1 from CreateQDPort has
  // the same effect.
  if (result != 0) return result;
  return m_qdPort.CreateQDPort(this, createStruct);
}

void XPaintThroughPort(HWND window, WindowPtr record, const std::function<void()>& draw) {
  if (record == nullptr) {
    // Without a record nothing can be drawn, but an area left invalid would make Windows keep
    // sending WM_PAINT.
    toolbox::ValidateOwnArea(window, nullptr);
    return;
  }
  void* savedPort = XQD::GetCurrentPort();
  XQD::SetPort(record);
  XMLWindow::BeginUpdate(record);
  draw();
  XMLWindow::EndUpdate(record);
  XQD::SetPort(savedPort);
}

void CWinQDMDIChildBase::OnPaint() {
  XPaintThroughPort(m_hWnd, m_qdPort.GetWindowRecord(), [this] { DrawPort(); });
}

void CWinQDMDIChildBase::OnDestroy() {
  // Runs before the default handling, while the window handle still exists.
  m_qdPort.DestroyQDPort();
  Default();
}
