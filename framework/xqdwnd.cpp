// The QuickDraw-drawn window classes, their registration and the hook that
// gives each new window of them its object. See xqdwnd.h.
#include "xqdwnd.h"

#include <cstring>

#include "xml_window.h"
#include "xqd.h"
#include "xwndview.h"

WNDPROC CWinQDControl::m_parentWndProc = nullptr;

IMPLEMENT_DYNCREATE(CWinQDControl, CStatic)
IMPLEMENT_DYNCREATE(CWinQDWnd, CWnd)
IMPLEMENT_DYNCREATE(XQDCtl, CWinQDWnd)

namespace {

constexpr char kControlClassName[] = "QDControl";
constexpr char kWndClassName[] = "QDWnd";

// The object for a new window: the class bound to the item when it can be
// created as a kind of the default class, else the default class.
CWnd* CreateWindowObject(HWND window, CRuntimeClass* defaultClass) {
  HWND parent = ::GetParent(window);
  CRuntimeClass* bound = defaultClass;
  if (parent != nullptr) bound = XDynCtlTable::FindBoundClass(parent, ::GetDlgCtrlID(window), defaultClass);
  CObject* object = bound != nullptr ? bound->CreateObject() : nullptr;
  if (object != nullptr && !object->IsKindOf(defaultClass)) {
    delete object;
    object = nullptr;
  }
  if (object == nullptr && bound != defaultClass) object = defaultClass->CreateObject();
  return static_cast<CWnd*>(object);
}

LRESULT CALLBACK FirstMessageHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  char className[16] = {};
  ::GetClassNameA(window, className, sizeof className);
  const bool isControl = _stricmp(className, kControlClassName) == 0;
  CWnd* object = CreateWindowObject(window, isControl ? RUNTIME_CLASS(CWinQDControl) : RUNTIME_CLASS(CWinQDWnd));
  if (object == nullptr) {  // out of memory: the window still works as its system class
    if (isControl && CWinQDControl::m_parentWndProc != nullptr)
      return ::CallWindowProcA(CWinQDControl::m_parentWndProc, window, message, wParam, lParam);
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  if (isControl) object->m_pfnSuper = CWinQDControl::m_parentWndProc;
  object->Attach(window);
  ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  return AfxWndProc(window, message, wParam, lParam);
}

// Registers a class with the hook; when the name is taken, says whether it
// is ours.
BOOL RegisterHookedClass(WNDCLASSA windowClass) {
  HINSTANCE module = AfxGetInstanceHandle();
  WNDCLASSA existing;
  if (::GetClassInfoA(module, windowClass.lpszClassName, &existing))
    return existing.lpfnWndProc == &FirstMessageHook;
  windowClass.lpfnWndProc = &FirstMessageHook;
  windowClass.hInstance = module;
  return ::RegisterClassA(&windowClass) != 0;
}

// The messages both port window classes handle alike: create (the default
// creation first, then the port), paint and destroy. False for others.
template <typename Paint>
bool HandlePortMessage(CWnd* window, CWinQDPort& port, UINT message, LPARAM lParam, LRESULT* result, Paint paint) {
  switch (message) {
    case WM_CREATE:
      *result = window->Default();
      if (*result != -1) *result = port.CreateQDPort(window, reinterpret_cast<CREATESTRUCT*>(lParam));
      return true;
    case WM_PAINT:
      paint();
      *result = 0;
      return true;
    case WM_DESTROY:
      port.DestroyQDPort();
      *result = window->Default();
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

BOOL CWinQDControl::RegisterControlClass() {
  WNDCLASSA windowClass;
  if (!::GetClassInfoA(nullptr, "STATIC", &windowClass)) return FALSE;
  if (m_parentWndProc == nullptr) m_parentWndProc = windowClass.lpfnWndProc;
  windowClass.style |= CS_GLOBALCLASS | CS_OWNDC;
  windowClass.lpszClassName = kControlClassName;
  return RegisterHookedClass(windowClass);
}

void CWinQDControl::InvalRect(const XNRect& rect) {
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  HWND parent = ::GetParent(m_hWnd);
  ::ClientToScreen(m_hWnd, &corners[0]);
  ::ClientToScreen(m_hWnd, &corners[1]);
  if (parent == nullptr) parent = m_hWnd;
  ::ScreenToClient(parent, &corners[0]);
  ::ScreenToClient(parent, &corners[1]);
  RECT area = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  ::InvalidateRect(parent, &area, TRUE);
}

void CWinQDControl::OnPaintPort() {
  XPaintThroughPort(m_hWnd, m_qdPort.GetWindowRecord(), [this] { OnDraw(); });
}

BOOL CWinQDControl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (HandlePortMessage(this, m_qdPort, message, lParam, pResult, [this] { OnPaintPort(); })) return TRUE;
  if (message == WM_GETDLGCODE) {  // the control wants no keys
    *pResult = 0;
    return TRUE;
  }
  return CStatic::OnWndMsg(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------

BOOL CWinQDWnd::RegisterWndClass() {
  WNDCLASSA windowClass = {};
  windowClass.style = CS_GLOBALCLASS | CS_OWNDC | CS_DBLCLKS;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  windowClass.lpszClassName = kWndClassName;
  return RegisterHookedClass(windowClass);
}

WindowPtr CWinQDWnd::DetachWindowRecord() {
  WindowPtr record = m_qdPort.GetWindowRecord();
  m_qdPort = CWinQDPort();  // no record, nothing owned: destroying the window leaves the record alone
  return record;
}

BOOL CWinQDWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto paint = [this] { XPaintThroughPort(m_hWnd, m_qdPort.GetWindowRecord(), [this] { OnDraw(); }); };
  if (HandlePortMessage(this, m_qdPort, message, lParam, pResult, paint)) return TRUE;
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}
