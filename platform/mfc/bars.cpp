// Control bars: toolbars and status bars over the common controls, dock
// bars along the frame's sides, floating bars in small frames, the frame's
// bar layout and its dock state.
#include "afxext.h"

#include <algorithm>
#include <vector>

// Creates the bars a frame window carries, measures and places them, and moves them between the
// frame's sides and small floating windows. A bar joins its frame's list on creation and stays
// there wherever it goes; docking puts it in a dock bar's ordered array and under that dock bar's
// window, and floating is the same move into the dock bar inside a mini frame. CalcFixedLayout
// passes sizes upward: a dock bar adds up its visible bars, and the frame cuts its direct children
// out of its client area. A bar's m_pDockBar and the dock bar's array must agree, so change them
// together.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)
IMPLEMENT_DYNAMIC(CDockState, CObject)

namespace {

// Gives -1 when the element is absent; callers test for that before they call RemoveAt.
int IndexOf(const CPtrArray& array, const void* element) {
  for (INT_PTR i = 0; i < array.GetSize(); ++i)
    if (array.GetAt(i) == element) return static_cast<int>(i);
  return -1;
}

// The parent itself counts when it is a frame; otherwise the search goes to the frame above it. A
// null parent gives null, and the bar then has no dock site.
CFrameWnd* FrameOf(CWnd* pParentWnd) {
  if (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(pParentWnd);
  return pParentWnd != nullptr ? pParentWnd->GetParentFrame() : nullptr;
}

// Bitmap 20000 + N of a resource module holds tool bar N's buttons at one
// and a half times their size, for screens of 144 pixels an inch or more,
// where the 16-pixel images would be small.
constexpr UINT kLargeImagesOffset = 20000;
// Windows takes 96 pixels an inch as normal size, so 144 is one and a half times that, the same
// ratio as the large images.
constexpr int kLargeImagesPixelsPerInch = 144;

bool ScreenWantsLargeImages() {
  HDC screen = ::GetDC(nullptr);
  // Without a screen DC the normal images are used.
  if (screen == nullptr) return false;
  int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return pixelsPerInch >= kLargeImagesPixelsPerInch;
}

// The gripper: two raised ridges across a strip of this width.
constexpr int kGripperSize = 8;
// Used both to create the floating frame and, in FrameRect, to compute its outer size. If the two
// differed, the client area would no longer fit the bar.
constexpr DWORD kFloatFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The point a mouse message carries (signed: screens left of or above the
// first one have negative coordinates).
CPoint MessagePoint(LPARAM lParam) {
  // LOWORD and HIWORD are unsigned: x = -10 arrives as 0xFFF6, which would read as 65526 without
  // the cast to short.
  return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

// When a style allows several sides, the first of top, bottom, left, right wins. A style with none
// of the first three gives the right side, so a caller must rule out zero itself, as
// DockControlBar does.
UINT DockBarIDOfStyle(DWORD dwStyle) {
  if (dwStyle & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
  if (dwStyle & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  if (dwStyle & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  return AFX_IDW_DOCKBAR_RIGHT;
}

}  // namespace

// ---------------------------------------------------------------------------
// Control bars.

CControlBar::~CControlBar() {
  // The bar leaves both lists before its window goes, so that neither the dock bar nor the frame
  // keeps a pointer to a dead object. The frame is told only while its window still exists.
  if (m_pDockBar != nullptr) m_pDockBar->RemoveControlBar(this);
  if (m_pDockSite != nullptr && ::IsWindow(m_pDockSite->m_hWnd)) m_pDockSite->RemoveControlBar(this);
  DestroyWindow();
}

// Call this once the bar's window exists, because the frame finds its bars by the window's control
// id. Without a frame the bar still works but its messages are not forwarded.
void CControlBar::JoinFrame(CWnd* pParentWnd) {
  m_pDockSite = FrameOf(pParentWnd);
  if (m_pDockSite != nullptr) m_pDockSite->AddControlBar(this);
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
  // The rectangle holds four separate border widths, not a position: its right member is the width
  // of the right border, so Width() and Height() of it mean nothing.
  m_rectBorders = CRect(cxLeft, cyTop, cxRight, cyBottom);
}

// Floating is a property of the dock bar that holds the bar. A bar in no dock bar also gives
// FALSE, so code that means "docked" has to test m_pDockBar as well.
BOOL CControlBar::IsFloating() const { return m_pDockBar != nullptr && m_pDockBar->m_bFloating; }

// The default answer is the window's present size, whatever orientation is asked for; bars that
// can be measured from their content override it.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
  CRect rect;
  GetWindowRect(&rect);
  return CSize(rect.Width(), rect.Height());
}

// Tells only whether the style asks for a gripper. Whether one is showing depends on the bar being
// docked, which callers check themselves.
int CControlBar::GripperSize() const { return (m_dwStyle & CBRS_GRIPPER) ? kGripperSize : 0; }

// Returns true when the message is dealt with and *pResult holds the answer; on false the caller
// carries on with its normal handling and *pResult is not to be used.
bool CControlBar::GripperMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Only a docked bar shows its gripper; a floating one is dragged by its frame.
  const int gripper = m_pDockBar != nullptr && !IsFloating() ? GripperSize() : 0;
  if (gripper == 0) return false;
  const bool horizontal = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  switch (message) {
    case WM_NCCALCSIZE: {
      *pResult = CWnd::WindowProc(message, wParam, lParam);
      // For either value of wParam, lParam points at a rectangle first (NCCALCSIZE_PARAMS begins
      // with one), so one cast serves both. The default handling has already turned it into the
      // client area, from whose leading edge the strip is now taken: a left of 0 becomes 8. The
      // min keeps a very small bar's client area from turning inside out.
      RECT* client = reinterpret_cast<RECT*>(lParam);
      if (horizontal)
        client->left = std::min(client->left + gripper, client->right);
      else
        client->top = std::min(client->top + gripper, client->bottom);
      return true;
    }
    case WM_NCPAINT: {
      *pResult = CWnd::WindowProc(message, wParam, lParam);
      // A window DC has its origin at the window's own corner, so the strip starts at 0, 0 and can
      // be painted although it lies outside the client area.
      HDC hDC = ::GetWindowDC(m_hWnd);
      if (hDC == nullptr) return true;
      RECT window;
      ::GetWindowRect(m_hWnd, &window);
      const int width = window.right - window.left, height = window.bottom - window.top;
      RECT strip = horizontal ? RECT{0, 0, gripper, height} : RECT{0, 0, width, gripper};
      ::FillRect(hDC, &strip, ::GetSysColorBrush(COLOR_BTNFACE));
      for (int ridge = 0; ridge < 2; ++ridge) {
        // The ridges start at 1 and 4 and are 3 pixels wide, so they cover 1 to 7 of the strip's 8
        // pixels.
        const int at = 1 + 3 * ridge;
        RECT edge = horizontal ? RECT{at, 2, at + 3, height - 2} : RECT{2, at, width - 2, at + 3};
        ::DrawEdge(hDC, &edge, BDR_RAISEDINNER, BF_RECT);
      }
      ::ReleaseDC(m_hWnd, hDC);
      return true;
    }
    case WM_NCHITTEST: {
      // The strip is outside the client area since WM_NCCALCSIZE. Calling it a caption makes a
      // press on it arrive as WM_NCLBUTTONDOWN with HTCAPTION, the case below.
      LRESULT hit = CWnd::WindowProc(message, wParam, lParam);
      *pResult = hit == HTCLIENT ? hit : HTCAPTION;
      return true;
    }
    case WM_NCLBUTTONDOWN:
      if (wParam != HTCAPTION) return false;
      {
        // This message carries screen coordinates, which is what StartDrag expects. StartDrag runs
        // its own message loop and returns only when the drag is over, so the context can live on
        // the stack.
        CDockContext drag(this);
        // The bar moved or not, the press is spent.
        static_cast<void>(drag.StartDrag(MessagePoint(lParam)));
      }
      *pResult = 0;
      return true;
    default:
      return false;
  }
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT gripperResult = 0;
  // A bar without a dock style never gets as far as the gripper code, even if its style has
  // CBRS_GRIPPER.
  if (m_dwDockStyle != 0 && GripperMessage(message, wParam, lParam, &gripperResult)) return gripperResult;
  if ((message == WM_COMMAND || message == WM_NOTIFY) && m_pDockSite != nullptr && ::IsWindow(m_pDockSite->m_hWnd)) {
    // Controls in the bar report to the frame, as if they were its own.
    LRESULT lResult = 0;
    // A control's own WM_COMMAND (lParam is its window) is first offered back to the control; the
    // frame sees it only if that declines. WM_NOTIFY goes straight to the frame.
    if (message == WM_COMMAND && lParam != 0 && ReflectLastMsg(reinterpret_cast<HWND>(lParam), &lResult)) return lResult;
    return m_pDockSite->SendMessage(message, wParam, lParam);
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CControlBar::GetBarInfo(CControlBarInfo* pInfo) {
  pInfo->m_pBar = this;
  pInfo->m_nBarID = static_cast<UINT>(GetDlgCtrlID());
  // Reads the bar's own style bit, not whether it can be seen on the screen, so a bar still counts
  // as visible while the window around it is hidden.
  pInfo->m_bVisible = (GetStyle() & WS_VISIBLE) != 0;
  pInfo->m_bFloating = IsFloating();
  pInfo->m_bHorz = IsHorz();
  pInfo->m_bDockBar = IsDockBar();
  pInfo->m_bDocking = m_dwDockStyle != 0;
  CRect rect;
  GetWindowRect(&rect);
  if (pInfo->m_bFloating) {
    // The top left corner of the bar itself in screen coordinates, not of the frame round it.
    // FloatControlBar takes the same kind of point, so a saved position comes back unshifted.
    pInfo->m_pointPos = CPoint(rect.left, rect.top);
  } else if (m_pDockBar != nullptr) {
    ::MapWindowPoints(nullptr, m_pDockBar->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    // For a docked bar the position is relative to its dock bar. A bar that neither floats nor
    // sits in a dock bar leaves m_pointPos as it was.
    pInfo->m_pointPos = CPoint(rect.left, rect.top);
  }
  if (pInfo->m_bDocking) {
    pInfo->m_uMRUDockID = m_uMRUDockID;
    // By now rect is in the dock bar's coordinates; a floating bar has no such place and stores an
    // empty rectangle.
    pInfo->m_rectMRUDockPos = pInfo->m_bFloating ? CRect() : rect;
    pInfo->m_dwMRUFloatStyle = m_dwStyle & CBRS_ALIGN_ANY;
    pInfo->m_ptMRUFloatPos = m_ptMRUFloatPos;
  }
}

// ---------------------------------------------------------------------------
// Toolbars.

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  ::InitCommonControls();
  // The CBRS_ bits are kept in the object and masked out of the window style below, where the
  // control would read the same bits as styles of its own.
  m_dwStyle = dwStyle & CBRS_ALL;
  SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
  // The CCS_ styles stop the control from sizing itself and moving to an edge of its parent.
  // LayoutBars and RepositionControlBars do that, which is why it can be created with no size.
  DWORD windowStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | WS_CHILD | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, windowStyle, 0, 0, 0, 0, pParentWnd->m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
    return FALSE;
  JoinFrame(pParentWnd);
  return TRUE;
}

// Replaces the buttons with those of the resource. A missing or malformed resource returns FALSE
// before anything is touched; a failure while adding buttons leaves the bar partly filled.
BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  LPCSTR name = MAKEINTRESOURCEA(nIDResource);
  HINSTANCE hInst = AfxFindResourceHandle(name, RT_TOOLBAR);
  HRSRC hResource = ::FindResourceA(hInst, name, RT_TOOLBAR);
  if (hResource == nullptr) return FALSE;
  const BYTE* bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(hInst, hResource)));
  DWORD size = ::SizeofResource(hInst, hResource);
  // Eight bytes are the header of the 16-bit form, so words[3] may be read below; the other form
  // checks for its own 12 bytes before reading dwords[2].
  if (bytes == nullptr || size < 8) return FALSE;
  // The framework's form is 16-bit (version 1, width, height, count, ids);
  // the GNU resource compiler writes 32-bit width, height, count and ids.
  std::vector<UINT> ids;
  UINT width = 0, height = 0;
  const WORD* words = reinterpret_cast<const WORD*>(bytes);
  const DWORD* dwords = reinterpret_cast<const DWORD*>(bytes);
  // The size must match the count exactly, which tells the forms apart and keeps the loops within
  // the resource: three entries take 8 + 2 * 3 = 14 bytes here and 12 + 4 * 3 = 24 in the other
  // form.
  if (words[0] == 1 && size == 8u + 2u * words[3]) {
    width = words[1], height = words[2];
    for (UINT i = 0; i < words[3]; ++i) ids.push_back(words[4 + i]);
  } else if (size >= 12 && size == 12u + 4u * dwords[2]) {
    width = dwords[0], height = dwords[1];
    for (UINT i = 0; i < dwords[2]; ++i) ids.push_back(dwords[3 + i]);
  } else {
    return FALSE;
  }
  int count = static_cast<int>(ids.size());
  // Old buttons go.
  while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
  // The control needs to know which TBBUTTON layout it will be handed before any button is added.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  TBADDBITMAP images{};
  int firstImage = 0;
  UINT largeImages = nIDResource + kLargeImagesOffset;
  // Images are chosen in this order: the large bitmap if the screen wants it and the module has
  // it, the bitmap with the tool bar's own id, then the common controls' standard set.
  if (ScreenWantsLargeImages() && ::FindResourceA(hInst, MAKEINTRESOURCEA(largeImages), RT_BITMAP) != nullptr) {
    images.hInst = hInst;
    images.nID = largeImages;
    // Integer arithmetic rounds down: 16 by 15 becomes 24 by 22.
    width = width * 3 / 2, height = height * 3 / 2;
  } else if (::FindResourceA(hInst, name, RT_BITMAP) != nullptr) {
    images.hInst = hInst;
    images.nID = nIDResource;
  } else {
    images.hInst = HINST_COMMCTRL;
    images.nID = IDB_STD_SMALL_COLOR;
  }
  // The image size has to be set before the bitmap is added, since the control cuts the strip into
  // images by it.
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(width, height));
  // The result is the index of the first new image, which need not be 0 if the bar was loaded
  // before.
  firstImage = static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&images)));
  int image = 0;
  for (int i = 0; i < count; ++i) {
    TBBUTTON button{};
    button.idCommand = static_cast<int>(ids[static_cast<size_t>(i)]);
    // An id of 0 stands for a separator and uses up no image: ids 100, 0, 101 take images 0, none
    // and 1.
    if (button.idCommand == 0) {
      button.fsStyle = TBSTYLE_SEP;
    } else {
      button.iBitmap = firstImage + image++;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = TBSTYLE_BUTTON;
    }
    if (!SendMessage(TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button))) return FALSE;
  }
  SendMessage(TB_AUTOSIZE);
  return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
  return static_cast<int>(::SendMessageA(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0));
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SendMessageA(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

int CToolBar::GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0)); }

// Runs each time the bar is measured, so it has to leave alone a bar that already has the wanted
// shape. m_bColumn remembers the shape last set.
void CToolBar::LayOutColumn(bool vertical) {
  // A column is every button wrapping, with the control no longer wrapping
  // by its width; the control places buttons anew only when they are added,
  // so the buttons are put back with their new wrap states.
  const int count = GetCount();
  std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
  bool change = false;
  for (int i = 0; i < count; ++i) {
    TBBUTTON& button = buttons[static_cast<size_t>(i)];
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
    if (((button.fsState & TBSTATE_WRAP) != 0) != vertical) change = true;
    button.fsState = static_cast<BYTE>(vertical ? button.fsState | TBSTATE_WRAP : button.fsState & ~TBSTATE_WRAP);
  }
  // A row needs work only when it was a column before; wrap states the control set in a row are
  // left to it. A column is also redone when some button does not wrap, as after LoadToolBar,
  // which adds fresh buttons without changing m_bColumn.
  if (vertical == m_bColumn && (!vertical || !change)) return;
  const DWORD style = static_cast<DWORD>(SendMessage(TB_GETSTYLE));
  if (vertical && !m_bColumn) {
    // Recorded only on the way into a column. Reading the style again while already a column would
    // find the bit cleared, and the row would never get it back.
    m_bWasWrapable = (style & TBSTYLE_WRAPABLE) != 0;
    SendMessage(TB_SETSTYLE, 0, static_cast<LPARAM>(style & ~TBSTYLE_WRAPABLE));
  } else if (!vertical && m_bWasWrapable) {
    SendMessage(TB_SETSTYLE, 0, static_cast<LPARAM>(style | TBSTYLE_WRAPABLE));
  }
  // The style is settled before the buttons go back, because the control places them as they are
  // added. The vector holds the copies, so deleting the originals loses no button.
  m_bColumn = vertical;
  while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
  if (count > 0) SendMessage(TB_ADDBUTTONSA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons.data()));
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  // Only a bar docked on the left or right becomes a column; a floating bar is a row even when
  // bHorz is FALSE.
  const bool vertical = !bHorz && !IsFloating();
  // Measuring is not free of effects: it may delete the buttons and add them again in the other
  // shape. CalcDragSize avoids that for the orientation the bar does not have.
  LayOutColumn(vertical);
  CSize size(0, 0);
  if (vertical) {
    // One column: the items' bounding box.
    for (int i = 0; i < GetCount(); ++i) {
      RECT rect;
      GetItemRect(i, &rect);
      size.cx = std::max<LONG>(size.cx, rect.right);
      size.cy = std::max<LONG>(size.cy, rect.bottom);
    }
  } else {
    // One row: the buttons side by side, however the control wrapped them.
    for (int i = 0; i < GetCount(); ++i) {
      RECT rect;
      GetItemRect(i, &rect);
      // Summing widths instead of taking the last right edge keeps the answer right when the
      // control has wrapped the row: three buttons of 24 by 22 give 72 by 22.
      size.cx += rect.right - rect.left;
      size.cy = std::max<LONG>(size.cy, rect.bottom - rect.top);
    }
  }
  size.cx += m_rectBorders.left + m_rectBorders.right;
  size.cy += m_rectBorders.top + m_rectBorders.bottom;
  // Only a docked bar shows a gripper, and GripperMessage takes its strip out of the window along
  // the bar's length, so 72 becomes 80. Without this the last button would be cut off.
  if (m_pDockBar != nullptr && !IsFloating()) (vertical ? size.cy : size.cx) += GripperSize();
  return size;
}

// The size always includes the gripper, whether or not the bar shows one now. StartDrag relies on
// that when it takes GripperSize off again to get the floating row.
CSize CToolBar::CalcDragSize(BOOL bHorz) {
  // The present orientation as laid out; the other estimated from the
  // buttons' sizes, without laying the bar out anew under the pointer.
  const bool horizontalNow = !m_bColumn;
  CSize size(0, 0);
  if ((bHorz != FALSE) == horizontalNow) {
    size = CalcFixedLayout(FALSE, bHorz);
    // CalcFixedLayout has already added the gripper for a docked bar; adding it here as well would
    // count it twice.
    if (m_pDockBar == nullptr || IsFloating()) (bHorz ? size.cx : size.cy) += GripperSize();
    return size;
  }
  for (int i = 0; i < GetCount(); ++i) {
    RECT rect;
    GetItemRect(i, &rect);
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    TBBUTTON button{};
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
    const bool separator = (button.fsStyle & TBSTYLE_SEP) != 0;
    if (bHorz) {
      // In a column a separator spans the bar's width and its height is the gap; in a row its
      // width is the gap. The gap is carried over to the other direction: two buttons of 24 by 22
      // with a separator 8 wide make a column 22 + 8 + 22 = 52 high. Separators do not count
      // towards the breadth.
      size.cx += separator && m_bColumn ? height : width;
      if (!separator) size.cy = std::max(size.cy, height);
    } else {
      size.cy += separator ? width : height;
      if (!separator) size.cx = std::max(size.cx, width);
    }
  }
  size.cx += m_rectBorders.left + m_rectBorders.right;
  size.cy += m_rectBorders.top + m_rectBorders.bottom;
  (bHorz ? size.cx : size.cy) += GripperSize();
  return size;
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN && m_dwDockStyle != 0) {
    // Beside the buttons (between them, on the borders) a press drags the bar.
    const CPoint at = MessagePoint(lParam);
    POINT point = {at.x, at.y};
    // TB_HITTEST takes client coordinates and answers with a negative number on a separator or off
    // the buttons. A press on a button goes on to the control; otherwise the same point is turned
    // into screen coordinates for StartDrag.
    if (SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)) < 0) {
      ::ClientToScreen(m_hWnd, &point);
      CDockContext drag(this);
      // The bar moved or not, the press is spent.
      static_cast<void>(drag.StartDrag(CPoint(point.x, point.y)));
      return 0;
    }
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Status bars.

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  ::InitCommonControls();
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD windowStyle =
      (dwStyle & ~CBRS_ALL) | dwCtrlStyle | WS_CHILD | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
  if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, windowStyle, 0, 0, 0, 0, pParentWnd->m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
    return FALSE;
  JoinFrame(pParentWnd);
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  // The ids are copied. A count of zero or less empties the list, and the next line then makes one
  // pane with id 0, so that there is always a part to set.
  m_arrIDs.assign(lpIDArray, lpIDArray + (nIDCount > 0 ? nIDCount : 0));
  if (m_arrIDs.empty()) m_arrIDs.push_back(0);
  return LayoutPanes();
}

// An index out of range gives 0, which a pane may also have as its id, so 0 does not prove that
// the pane is missing.
UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && static_cast<size_t>(nIndex) < m_arrIDs.size() ? m_arrIDs[static_cast<size_t>(nIndex)] : 0;
}

BOOL CStatusBar::LayoutPanes() {
  constexpr int kIndicatorWidth = 48;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The size grip needs room of its own right of the last pane.
  int right = client.right - ((::GetWindowLongA(m_hWnd, GWL_STYLE) & SBARS_SIZEGRIP) ? 20 : 0);
  const int count = static_cast<int>(m_arrIDs.size());
  std::vector<int> edges(static_cast<size_t>(count), -1);
  // SB_SETPARTS takes each pane's right edge. With 500 pixels, a size grip and three panes, right
  // is 480 and the edges are 480 - 96 = 384, 480 - 48 = 432 and -1, which runs the last pane to
  // the window's end. In a narrow window the edges stop at 0.
  for (int i = 0; i + 1 < count; ++i) edges[static_cast<size_t>(i)] = std::max(0, right - kIndicatorWidth * (count - 1 - i));
  return static_cast<BOOL>(SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data())));
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
  // Pane edges are fixed distances from the left, so each change of size needs them worked out
  // again, after the control has taken in its new size. Until SetIndicators is called the control
  // keeps its own panes.
  if (message == WM_SIZE && !m_arrIDs.empty()) LayoutPanes();
  return result;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText) {
  return static_cast<BOOL>(SendMessage(SB_SETTEXTA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszNewText)));
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
  HDC hDC = ::GetDC(m_hWnd);
  TEXTMETRICA metrics{};
  HGDIOBJ old = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
  ::GetTextMetricsA(hDC, &metrics);
  ::SelectObject(hDC, old);
  ::ReleaseDC(m_hWnd, hDC);
  // The width is only nominal: RepositionControlBars gives a top or bottom bar the full width and
  // uses just the height, here the text height plus 8, so 13 gives 21.
  return CSize(32767, metrics.tmHeight + 8);
}

// ---------------------------------------------------------------------------
// Dock bars.

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  m_dwStyle = dwStyle & CBRS_ALL;
  LPCTSTR className = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  if (!CWnd::CreateEx(0, className, nullptr, (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0,
                      0, pParentWnd->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
    return FALSE;
  // A side dock bar is in the frame's list like the other bars, so GetControlBar finds it by id
  // and RepositionControlBars gives it room.
  JoinFrame(pParentWnd);
  return TRUE;
}

CDockBar::~CDockBar() {
  // The bars are not owned here. Their back pointers are cleared because a bar's destructor would
  // otherwise call RemoveControlBar on a dock bar that is gone.
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) static_cast<CControlBar*>(m_arrBars.GetAt(i))->m_pDockBar = nullptr;
  m_arrBars.RemoveAll();
}

void CDockBar::PostNcDestroy() {
  // Set for the dock bars EnableDocking allocates. The one inside CMiniDockFrameWnd is a member
  // and must not delete itself.
  if (m_bAutoDelete) delete this;
}

void CDockBar::DockControlBar(CControlBar* pBar, int nIndex) {
  if (pBar->m_pDockBar != nullptr) pBar->m_pDockBar->RemoveControlBar(pBar);
  // A negative index, or one past the end, appends. It is checked after the removal above, which
  // may just have shortened this same array.
  if (nIndex < 0 || nIndex > m_arrBars.GetSize()) nIndex = static_cast<int>(m_arrBars.GetSize());
  m_arrBars.InsertAt(nIndex, pBar);
  pBar->m_pDockBar = this;
  ::SetParent(pBar->m_hWnd, m_hWnd);
  // Only a side of the frame is remembered and passes on its alignment. A floating bar keeps the
  // id and alignment of the side it last had, so that it can go back there.
  if (!m_bFloating) {
    pBar->m_uMRUDockID = static_cast<UINT>(GetDlgCtrlID());
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | (m_dwStyle & CBRS_ALIGN_ANY);
  }
  // This comes after SetParent because the positions it sets are relative to the dock bar's
  // window.
  LayoutBars();
}

void CDockBar::RemoveControlBar(CControlBar* pBar) {
  // Only the bookkeeping changes; the bar's window keeps its parent. A bar not in the array is
  // tolerated, and its pointer is cleared only if it still names this dock bar.
  int index = IndexOf(m_arrBars, pBar);
  if (index >= 0) m_arrBars.RemoveAt(index);
  if (pBar->m_pDockBar == this) pBar->m_pDockBar = nullptr;
}

// With bars at 0 to 100 and 100 to 200 the middles are 50 and 150: a bar dropped with its left
// edge at 60 gets index 1, at 160 index 2. Hidden bars are passed over but still counted, so the
// result is a position in m_arrBars.
int CDockBar::InsertIndex(const CRect& rectScreen) const {
  bool horizontal = m_bFloating || (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  int index = 0;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
    CControlBar* pBar = static_cast<CControlBar*>(m_arrBars.GetAt(i));
    if (!(pBar->GetStyle() & WS_VISIBLE)) continue;
    RECT rect;
    pBar->GetWindowRect(&rect);
    // Before the first bar whose middle lies past the dropped bar's start.
    if (horizontal ? (rect.left + rect.right) / 2 > rectScreen.left : (rect.top + rect.bottom) / 2 > rectScreen.top)
      return static_cast<int>(i);
    index = static_cast<int>(i) + 1;
  }
  return index;
}

void CDockBar::LayoutBars() {
  bool horizontal = m_bFloating || (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  int offset = 0;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
    CControlBar* pBar = static_cast<CControlBar*>(m_arrBars.GetAt(i));
    if (!(pBar->GetStyle() & WS_VISIBLE)) continue;
    // Bars are set end to end: sizes of 80 and 120 give offsets 0 and 80, and a hidden bar takes
    // no room. SWP_FRAMECHANGED below forces a new WM_NCCALCSIZE even at the same size, so the
    // gripper strip follows a change of orientation.
    CSize size = pBar->CalcFixedLayout(FALSE, horizontal);
    if (horizontal)
      ::SetWindowPos(pBar->m_hWnd, nullptr, offset, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    else
      ::SetWindowPos(pBar->m_hWnd, nullptr, 0, offset, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    offset += horizontal ? size.cx : size.cy;
  }
}

CSize CDockBar::CalcFixedLayout(BOOL, BOOL) {
  // Uses the same orientation test and skips the same hidden bars as LayoutBars; the two have to
  // stay in step or the bars will not fit. With no visible bar the size is 0 by 0, and the side
  // shrinks to a line that DockBarHit widens to one pixel.
  bool horizontal = m_bFloating || (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  CSize size(0, 0);
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
    CControlBar* pBar = static_cast<CControlBar*>(m_arrBars.GetAt(i));
    if (!(pBar->GetStyle() & WS_VISIBLE)) continue;
    CSize barSize = pBar->CalcFixedLayout(FALSE, horizontal);
    if (horizontal) {
      size.cx += barSize.cx;
      size.cy = std::max(size.cy, barSize.cy);
    } else {
      size.cy += barSize.cy;
      size.cx = std::max(size.cx, barSize.cx);
    }
  }
  return size;
}

void CDockBar::GetBarInfo(CControlBarInfo* pInfo) {
  CControlBar::GetBarInfo(pInfo);
  pInfo->m_bVisible = TRUE;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
    CControlBar* pBar = static_cast<CControlBar*>(m_arrBars.GetAt(i));
    // The pointer array carries the ids as plain numbers, not addresses, in the order of the row;
    // SetDockState restores the order from them.
    pInfo->m_arrBarID.Add(reinterpret_cast<void*>(static_cast<UINT_PTR>(pBar->GetDlgCtrlID())));
  }
}

// ---------------------------------------------------------------------------
// Floating frames.

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
  LPCTSTR className = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  RECT rect = {0, 0, 10, 10};
  if (!CMiniFrameWnd::Create(className, nullptr, kFloatFrameStyle, rect, pParent)) return FALSE;
  m_wndDockBar.m_dwStyle = dwBarStyle & CBRS_ALIGN_ANY;
  // Set directly, without JoinFrame, so this dock bar is not in the frame's list: the frame
  // neither gives it room nor finds it by id.
  m_wndDockBar.m_pDockSite = FrameOf(pParent);
  LPCTSTR dockClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return m_wndDockBar.CWnd::CreateEx(0, dockClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_DOCKBAR_FLOAT)));
}

// Grows the bar's rectangle by the caption and borders, so the given point is the bar's corner and
// the frame starts above and to the left of it. Drop passes an empty size at 0, 0 to read off that
// distance, and StartDrag sizes its outline here too.
CRect CMiniDockFrameWnd::FrameRect(CSize barSize, CPoint point) {
  RECT rect = {point.x, point.y, point.x + barSize.cx, point.y + barSize.cy};
  ::AdjustWindowRectEx(&rect, kFloatFrameStyle, FALSE, WS_EX_TOOLWINDOW);
  return CRect(rect.left, rect.top, rect.right, rect.bottom);
}

void CMiniDockFrameWnd::PlaceBar(CControlBar* pBar, CPoint point) {
  // A floating bar is measured as a row. The dock bar below gets exactly that size and so fills
  // the frame's client area.
  CSize size = pBar->CalcFixedLayout(FALSE, TRUE);
  CRect rect = FrameRect(size, point);
  ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(m_wndDockBar.m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  CString title;
  pBar->GetWindowText(title);
  SetWindowText(title);
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // Closing the small frame hides its bar.
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
      CControlBar* pBar = static_cast<CControlBar*>(m_wndDockBar.m_arrBars.GetAt(i));
      if (pBar->m_pDockSite != nullptr) pBar->m_pDockSite->ShowControlBar(pBar, FALSE, FALSE);
    }
    // The message stops here, so the frame is hidden with its bar but not destroyed, and
    // ShowControlBar can bring both back.
    return 0;
  }
  if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION && m_wndDockBar.m_arrBars.GetSize() > 0) {
    // Its caption drags the bar: to another place, or to dock it.
    CDockContext drag(static_cast<CControlBar*>(m_wndDockBar.m_arrBars.GetAt(0)));
    // The bar moved or not, the press is spent.
    static_cast<void>(drag.StartDrag(MessagePoint(lParam)));
    // A drop on one of the sides destroys this frame's window through DockControlBar, so nothing
    // after StartDrag may use the frame.
    return 0;
  }
  if (message == WM_COMMAND || message == WM_NOTIFY) {
    CFrameWnd* pFrame = m_wndDockBar.m_pDockSite;
    if (pFrame != nullptr) return pFrame->SendMessage(message, wParam, lParam);
  }
  return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Dock state.

void CDockState::Clear() {
  // The state owns its records, but the array holds bare pointers, so each is deleted before the
  // array is emptied.
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) delete static_cast<CControlBarInfo*>(m_arrBarInfo.GetAt(i));
  m_arrBarInfo.RemoveAll();
}

CSize CDockState::GetScreenSize() const {
  return CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

void CDockState::ScalePoint(CPoint& point) const {
  CSize screen = GetScreenSize();
  // Moves a point saved on one screen size to the present one: x = 100 saved at a width of 1024
  // becomes 200 at 2048. A saved size of 0 means none was recorded and leaves the coordinate
  // alone.
  if (m_size.cx != 0 && m_size.cx != screen.cx) point.x = MulDiv(point.x, screen.cx, m_size.cx);
  if (m_size.cy != 0 && m_size.cy != screen.cy) point.y = MulDiv(point.y, screen.cy, m_size.cy);
}

// ---------------------------------------------------------------------------
// The frame's bars.

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  int index = IndexOf(m_listControlBars, pBar);
  if (index >= 0) m_listControlBars.RemoveAt(index);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (INT_PTR i = 0; i < m_listControlBars.GetSize(); ++i) {
    CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetAt(i));
    if (static_cast<UINT>(pBar->GetDlgCtrlID()) == nID) return pBar;
  }
  return nullptr;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  static const struct {
    DWORD style;
    UINT id;
  } sides[] = {{CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
               {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
               {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
               {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT}};
  for (const auto& side : sides) {
    // A side that already has its dock bar is skipped, so the method can be called again to add
    // sides.
    if (!(dwDockStyle & side.style) || GetControlBar(side.id) != nullptr) continue;
    CDockBar* pDock = new CDockBar;
    pDock->m_bAutoDelete = TRUE;
    if (!pDock->Create(this, side.style, side.id)) delete pDock;
  }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (nDockBarID == 0) {
    if (pBar->m_dwDockStyle == 0) return;  // docking was never enabled for it
    nDockBarID = DockBarIDOfStyle(pBar->m_dwDockStyle);
  }
  CControlBar* pDock = GetControlBar(nDockBarID);
  if (pDock == nullptr || !pDock->IsDockBar()) return;
  // Noted before the move, because docking overwrites m_pDockBar and the floating frame could not
  // be reached afterwards.
  CDockBar* pOld = pBar->m_pDockBar;
  CWnd* pOldFrame = pOld != nullptr && pOld->m_bFloating ? pOld->GetParent() : nullptr;
  CDockBar* pDockBar = static_cast<CDockBar*>(pDock);
  // A rectangle (in screen coordinates) says where in the row the bar goes.
  pDockBar->DockControlBar(pBar, lpRect != nullptr ? pDockBar->InsertIndex(CRect(*lpRect)) : -1);
  // Only now that the bar's window has its new parent may the empty floating frame go; destroyed
  // earlier, it would take the bar's window with it.
  if (pOldFrame != nullptr) pOldFrame->DestroyWindow();
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  CMiniDockFrameWnd* pFloat = nullptr;
  if (pBar->IsFloating()) {
    // A bar that already floats keeps its frame, which is only moved.
    pFloat = static_cast<CMiniDockFrameWnd*>(pBar->m_pDockBar->GetParent());
  } else {
    pFloat = new CMiniDockFrameWnd;
    if (!pFloat->Create(this, dwStyle)) return;
    pFloat->m_wndDockBar.DockControlBar(pBar);
  }
  // Remembered so that ShowControlBar can put the bar back here after it was hidden.
  pBar->m_ptMRUFloatPos = point;
  pFloat->PlaceBar(pBar, point);
  // The frame of a hidden bar stays hidden until ShowControlBar shows both.
  if (pBar->GetStyle() & WS_VISIBLE) pFloat->ShowWindow(SW_SHOWNA);
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
  // The bar's own visibility changes first, because LayoutBars skips hidden bars and would
  // otherwise lay out the old state.
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  if (pBar->IsFloating()) {
    CMiniDockFrameWnd* pFloat = static_cast<CMiniDockFrameWnd*>(pBar->m_pDockBar->GetParent());
    if (bShow) {
      // A bar floated while hidden (a stored layout) was not laid out then.
      pBar->m_pDockBar->LayoutBars();
      pFloat->PlaceBar(pBar, pBar->m_ptMRUFloatPos);
    }
    pFloat->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  } else if (pBar->m_pDockBar != nullptr) {
    pBar->m_pDockBar->LayoutBars();
  }
  RecalcLayout();
}

// Room is handed out in list order, each bar taking the full length of what is left. From 800 by
// 600, a top bar 30 high, then a bottom bar 20 high and a left bar 80 wide leave 80, 30 to 800,
// 580, which is returned.
CRect CFrameWnd::RepositionControlBars() {
  CRect rect;
  GetClientRect(&rect);
  for (INT_PTR i = 0; i < m_listControlBars.GetSize(); ++i) {
    CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetAt(i));
    // Docked and floating bars are in the list too, but their parent is a dock bar, which places
    // them itself.
    if (::GetParent(pBar->m_hWnd) != m_hWnd || !(pBar->GetStyle() & WS_VISIBLE)) continue;
    CSize size = pBar->CalcFixedLayout(TRUE, (pBar->m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    DWORD align = pBar->m_dwStyle & CBRS_ALIGN_ANY;
    if (align & CBRS_ALIGN_TOP) {
      ::MoveWindow(pBar->m_hWnd, rect.left, rect.top, rect.Width(), size.cy, TRUE);
      rect.top += size.cy;
    } else if (align & CBRS_ALIGN_BOTTOM) {
      ::MoveWindow(pBar->m_hWnd, rect.left, rect.bottom - size.cy, rect.Width(), size.cy, TRUE);
      rect.bottom -= size.cy;
    } else if (align & CBRS_ALIGN_LEFT) {
      ::MoveWindow(pBar->m_hWnd, rect.left, rect.top, size.cx, rect.Height(), TRUE);
      rect.left += size.cx;
    } else if (align & CBRS_ALIGN_RIGHT) {
      ::MoveWindow(pBar->m_hWnd, rect.right - size.cx, rect.top, size.cx, rect.Height(), TRUE);
      rect.right -= size.cx;
    }
    // The bars inside are placed once their dock bar has its new size.
    if (pBar->IsDockBar()) static_cast<CDockBar*>(pBar)->LayoutBars();
  }
  // When the bars need more than the client area, the rest becomes empty instead of having
  // negative sizes.
  if (rect.bottom < rect.top) rect.bottom = rect.top;
  if (rect.right < rect.left) rect.right = rect.left;
  return rect;
}

void CFrameWnd::GetDockState(CDockState& state) const {
  // A state may be used again, so its old records are freed first. The screen size goes with the
  // new ones for ScalePoint to compare against.
  state.Clear();
  state.m_size = state.GetScreenSize();
  for (INT_PTR i = 0; i < m_listControlBars.GetSize(); ++i) {
    CControlBarInfo* pInfo = new CControlBarInfo;
    static_cast<CControlBar*>(m_listControlBars.GetAt(i))->GetBarInfo(pInfo);
    state.m_arrBarInfo.Add(pInfo);
  }
}

// Works in two passes: the first docks, floats, shows or hides each bar, the second puts each dock
// bar's row in order. The order cannot be restored earlier, since docking appends bars in the
// order of the records.
void CFrameWnd::SetDockState(const CDockState& state) {
  for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
    CControlBarInfo* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo.GetAt(i));
    CControlBar* pBar = GetControlBar(pInfo->m_nBarID);
    // A record whose bar no longer exists is passed over; dock bars wait for the second pass.
    if (pBar == nullptr || pBar->IsDockBar()) continue;
    if (pInfo->m_bDocking) {
      pBar->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
      CControlBar* pDock = pInfo->m_uMRUDockID != 0 ? GetControlBar(pInfo->m_uMRUDockID) : nullptr;
      // The saved side is taken over only if this frame has that dock bar; otherwise the bar keeps
      // the one it had.
      if (pDock != nullptr && pDock->IsDockBar()) pBar->m_uMRUDockID = pInfo->m_uMRUDockID;
    }
    if (pInfo->m_bFloating) {
      if (!pBar->IsFloating() || pBar->m_ptMRUFloatPos != pInfo->m_pointPos)
        FloatControlBar(pBar, pInfo->m_pointPos, pInfo->m_dwMRUFloatStyle);
    } else if (pBar->m_dwDockStyle != 0 &&
               (pBar->IsFloating() || pBar->m_pDockBar == nullptr ||
                static_cast<UINT>(pBar->m_pDockBar->GetDlgCtrlID()) != pBar->m_uMRUDockID)) {
      // A bar that cannot dock (a status bar) stays where its frame put it.
      DockControlBar(pBar, pBar->m_uMRUDockID);
    }
    // Comes after the bar is in place, since for a floating bar it also lays out the row and moves
    // the frame to the point restored above.
    ShowControlBar(pBar, pInfo->m_bVisible, TRUE);
  }
  // The dock bars' records list their bars in order: the row is put back so.
  for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
    CControlBarInfo* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo.GetAt(i));
    CControlBar* pDock = GetControlBar(pInfo->m_nBarID);
    if (pDock == nullptr || !pDock->IsDockBar()) continue;
    CDockBar* pDockBar = static_cast<CDockBar*>(pDock);
    // Each recorded bar moves to the next place from the front: with C, A, B in the array and A,
    // B, C on record, it goes to A, C, B and then A, B, C. Bars without a record end up behind.
    int next = 0;
    for (INT_PTR k = 0; k < pInfo->m_arrBarID.GetSize(); ++k) {
      CControlBar* pBar = GetControlBar(static_cast<UINT>(reinterpret_cast<UINT_PTR>(pInfo->m_arrBarID.GetAt(k))));
      int at = pBar != nullptr ? IndexOf(pDockBar->m_arrBars, pBar) : -1;
      // A bar that is gone or now sits elsewhere is skipped without using up a place.
      if (at < 0) continue;
      // Only the order changes, so the array is edited directly; the bar's m_pDockBar and window
      // parent stay as they are.
      pDockBar->m_arrBars.RemoveAt(at);
      pDockBar->m_arrBars.InsertAt(next++, pBar);
    }
    pDockBar->LayoutBars();
  }
  RecalcLayout();
}
