// The user's drag of a control bar: the frame that follows the pointer, the
// choice between docking on a side and floating, and the drop.
//
// The frame is drawn as a small top-level window shaped to the frame's
// outline (an outline drawn straight on the screen would be covered by the
// other windows of a windowing system that keeps each in its own surface).
#include "afxext.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The outline's width: thin where the bar would dock, thick where it floats.
constexpr int kDockOutline = 1, kFloatOutline = 3;

LRESULT CALLBACK FeedbackProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    // A half-tone of black and white, as such outlines are drawn.
    static const WORD kPattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, kPattern);
    HBRUSH brush = pattern != nullptr ? ::CreatePatternBrush(pattern) : nullptr;
    RECT rect;
    ::GetClientRect(hWnd, &rect);
    HDC hDC = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(hDC, RGB(0, 0, 0));
    ::SetBkColor(hDC, RGB(255, 255, 255));
    ::FillRect(hDC, &rect, brush != nullptr ? brush : static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    if (brush != nullptr) ::DeleteObject(brush);
    if (pattern != nullptr) ::DeleteObject(pattern);
    return 1;
  }
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

const char* FeedbackClass() {
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FeedbackProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "TabuloBarDragFrame";
    ::RegisterClassA(&wc);
    return wc.lpszClassName;
  }();
  return name;
}

CPoint Clamp(CPoint offset, CSize size) {
  return CPoint(std::clamp<LONG>(offset.x, 0, std::max<LONG>(size.cx - 1, 0)),
                std::clamp<LONG>(offset.y, 0, std::max<LONG>(size.cy - 1, 0)));
}

CRect RectAt(CPoint pt, CPoint offset, CSize size) {
  return CRect(pt.x - offset.x, pt.y - offset.y, pt.x - offset.x + size.cx, pt.y - offset.y + size.cy);
}

bool Overlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The side a dock bar lines (CBRS_ALIGN_*), from its id.
DWORD SideOf(UINT nDockBarID) {
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    default: return 0;
  }
}

}  // namespace

BOOL CDockContext::StartDrag(CPoint pt) {
  CFrameWnd* pFrame = m_pBar->m_pDockSite;
  if (pFrame == nullptr || m_pBar->m_dwDockStyle == 0) return FALSE;
  // Where the bar is now: its frame when floating, else its own window.
  RECT now;
  CMiniDockFrameWnd* pFloat =
      m_pBar->IsFloating() ? static_cast<CMiniDockFrameWnd*>(m_pBar->m_pDockBar->GetParent()) : nullptr;
  ::GetWindowRect(pFloat != nullptr ? pFloat->m_hWnd : m_pBar->m_hWnd, &now);
  RECT client;
  ::GetWindowRect(m_pBar->m_hWnd, &client);
  m_sizeHorz = m_pBar->CalcDragSize(TRUE);
  m_sizeVert = m_pBar->CalcDragSize(FALSE);
  // The floating frame round the bar's row, as it would take it now.
  CSize row = m_pBar->IsFloating() ? m_pBar->CalcFixedLayout(FALSE, TRUE)
                                   : CSize(m_sizeHorz.cx - m_pBar->GripperSize(), m_sizeHorz.cy);
  CRect frame = CMiniDockFrameWnd::FrameRect(row, CPoint(client.left, client.top));
  m_sizeFloat = CSize(frame.Width(), frame.Height());
  const CPoint offset(pt.x - now.left, pt.y - now.top);
  m_offsetHorz = Clamp(offset, m_sizeHorz);
  m_offsetVert = Clamp(offset, m_sizeVert);
  m_offsetFloat = pFloat != nullptr ? offset : CPoint(pt.x - frame.left, pt.y - frame.top);

  HWND hWndBar = m_pBar->m_hWnd;
  ::SetCapture(hWndBar);
  const int dragX = ::GetSystemMetrics(SM_CXDRAG), dragY = ::GetSystemMetrics(SM_CYDRAG);
  bool moved = false, dropped = false;
  CPoint last = pt;
  Target target;
  MSG msg;
  while (::GetCapture() == hWndBar) {
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP: {
        POINT at;
        ::GetCursorPos(&at);
        last = CPoint(at.x, at.y);
        if (!moved && (std::abs(last.x - pt.x) > dragX || std::abs(last.y - pt.y) > dragY)) moved = true;
        if (moved) {
          target = TargetAt(last, (::GetKeyState(VK_CONTROL) & 0x8000) != 0);
          ShowFeedback(target);
        }
        if (msg.message == WM_LBUTTONUP) {
          dropped = moved;
          ::ReleaseCapture();
        }
        break;
      }
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.wParam == VK_ESCAPE) {
          ::ReleaseCapture();
        } else if (msg.wParam == VK_CONTROL && moved) {
          target = TargetAt(last, msg.message == WM_KEYDOWN);
          ShowFeedback(target);
        }
        break;
      case WM_RBUTTONDOWN:
        ::ReleaseCapture();
        break;
      default:
        ::DispatchMessageA(&msg);
        break;
    }
  }
  HideFeedback();
  if (!dropped) return FALSE;
  Drop(target);
  return TRUE;
}

UINT CDockContext::DockBarHit(const CRect& rect, DWORD dwSides) const {
  CFrameWnd* pFrame = m_pBar->m_pDockSite;
  for (INT_PTR i = 0; i < pFrame->m_listControlBars.GetSize(); ++i) {
    CControlBar* pDock = static_cast<CControlBar*>(pFrame->m_listControlBars.GetAt(i));
    if (!pDock->IsDockBar() || static_cast<CDockBar*>(pDock)->m_bFloating) continue;
    const UINT id = static_cast<UINT>(pDock->GetDlgCtrlID());
    if (!(SideOf(id) & dwSides)) continue;
    RECT bar;
    pDock->GetWindowRect(&bar);
    // An empty dock bar is the line along its side of the client area.
    CRect zone(bar.left, bar.top, std::max(bar.right, bar.left + 1), std::max(bar.bottom, bar.top + 1));
    if (Overlap(zone, rect)) return id;
  }
  return 0;
}

CDockContext::Target CDockContext::TargetAt(CPoint pt, bool bFloatOnly) const {
  Target target;
  if (!bFloatOnly) {
    const DWORD sides = m_pBar->m_dwDockStyle;
    const CRect horz = RectAt(pt, m_offsetHorz, m_sizeHorz), vert = RectAt(pt, m_offsetVert, m_sizeVert);
    const bool horizontalNow = m_pBar->IsHorz() != FALSE;
    // The present orientation first, so that a bar moved along its side stays on it.
    for (int pass = 0; pass < 2 && target.nDockBarID == 0; ++pass) {
      const bool horizontal = (pass == 0) == horizontalNow;
      const DWORD allowed = sides & (horizontal ? DWORD(CBRS_ORIENT_HORZ) : DWORD(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));
      target.nDockBarID = DockBarHit(horizontal ? horz : vert, allowed);
      target.rect = horizontal ? horz : vert;
    }
  }
  if (target.nDockBarID == 0) target.rect = RectAt(pt, m_offsetFloat, m_sizeFloat);
  return target;
}

void CDockContext::ShowFeedback(const Target& target) {
  const CRect& rect = target.rect;
  if (m_hWndFeedback == nullptr) {
    CString title;
    m_pBar->GetWindowText(title);
    m_hWndFeedback = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_TRANSPARENT, FeedbackClass(), title,
                                       WS_POPUP, rect.left, rect.top, rect.Width(), rect.Height(), nullptr, nullptr,
                                       ::GetModuleHandleA(nullptr), nullptr);
    if (m_hWndFeedback == nullptr) return;
  }
  const int outline = target.nDockBarID != 0 ? kDockOutline : kFloatOutline;
  HRGN outer = ::CreateRectRgn(0, 0, rect.Width(), rect.Height());
  HRGN inner = ::CreateRectRgn(outline, outline, rect.Width() - outline, rect.Height() - outline);
  if (outer != nullptr && inner != nullptr) ::CombineRgn(outer, outer, inner, RGN_DIFF);
  if (inner != nullptr) ::DeleteObject(inner);
  // The window owns the region from here on.
  if (outer != nullptr && !::SetWindowRgn(m_hWndFeedback, outer, FALSE)) ::DeleteObject(outer);
  ::SetWindowPos(m_hWndFeedback, HWND_TOPMOST, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::RedrawWindow(m_hWndFeedback, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CDockContext::HideFeedback() {
  if (m_hWndFeedback != nullptr) ::DestroyWindow(m_hWndFeedback);
  m_hWndFeedback = nullptr;
}

void CDockContext::Drop(const Target& target) {
  CFrameWnd* pFrame = m_pBar->m_pDockSite;
  if (target.nDockBarID != 0) {
    RECT rect = target.rect;
    pFrame->DockControlBar(m_pBar, target.nDockBarID, &rect);
    return;
  }
  // The bar's row sits in its floating frame below the caption.
  const CRect frame = CMiniDockFrameWnd::FrameRect(CSize(0, 0), CPoint(0, 0));
  pFrame->FloatControlBar(m_pBar, CPoint(target.rect.left - frame.left, target.rect.top - frame.top),
                          m_pBar->m_dwStyle & CBRS_ALIGN_ANY);
}
