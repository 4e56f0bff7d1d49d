// Control bars of the framework class library stand-in (Windows build):
// toolbars, status bars, the dock bars along a frame's sides and the small
// frames that hold floating bars, and the dock state that records the whole
// arrangement (one record per control bar of the frame).
//
// A frame keeps its bars in the order they joined it (m_listControlBars).
// EnableDocking makes a dock bar per allowed side; a docked bar is a child
// of its dock bar, laid out left to right (top and bottom) or top to bottom
// (left and right). A floating bar is a child of the dock bar inside a
// CMiniDockFrameWnd owned by the frame, with its window's top-left corner at
// the point it was floated to. Showing and hiding happen at once.
//
// The user drags a bar that may dock (EnableDocking) by its gripper or any
// place that is not a button, and a floating bar by its small frame's
// caption: a frame of the bar's size follows the pointer, thin where the bar
// would dock, thick where it would float (CDockContext). A bar docks on a
// side it allows when its rectangle, in that side's orientation, touches
// that side's dock bar (an empty one is the line along the client's edge);
// the bar's present orientation is tried first; with Ctrl held it floats.
// Escape or the right button ends the drag with nothing moved.
#pragma once
#include "afxwin.h"

#include <vector>

// Control-bar styles.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ALL 0x0040FFFFL

// Ids of the frame's standard bars and dock bars.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F
#define RT_TOOLBAR MAKEINTRESOURCEA(241)

class CDockBar;
class CControlBarInfo;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  ~CControlBar() override;

  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom);
  // The sides it may dock on (CBRS_ALIGN_*).
  void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
  BOOL IsFloating() const;
  BOOL IsHorz() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || IsFloating(); }
  virtual BOOL IsDockBar() const { return FALSE; }
  // The size the bar wants in its dock, borders included.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  // The size a drag shows for the bar docked in that orientation.
  virtual CSize CalcDragSize(BOOL bHorz) { return CalcFixedLayout(FALSE, bHorz); }
  virtual void GetBarInfo(CControlBarInfo* pInfo);
  CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
  // The gripper's strip along the bar's start (left when horizontal, top
  // when vertical), drawn in the non-client area of a docked bar with
  // CBRS_GRIPPER; 0 otherwise.
  int GripperSize() const;

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  CFrameWnd* m_pDockSite = nullptr;  // the frame whose bar this is
  CDockBar* m_pDockBar = nullptr;    // where it is docked or floats
  CRect m_rectBorders;
  CPoint m_ptMRUFloatPos{0, 0};
  UINT m_uMRUDockID = 0;

 protected:
  // Commands and notifications of child controls go to the frame.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void JoinFrame(CWnd* pParentWnd);
  // The gripper's non-client messages; true when the message was handled.
  bool GripperMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID);
  // Buttons from a toolbar resource (version, width, height, count, ids; id
  // 0 a separator); images from the bitmap of the same id, else the common
  // controls' standard images by button position.
  BOOL LoadToolBar(UINT nIDResource);
  int CommandToIndex(UINT nIDFind) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  int GetCount() const;
  // Horizontal: one row of the buttons, however the control wrapped them;
  // vertical: one column (every button wraps).
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDragSize(BOOL bHorz) override;

 protected:
  // Presses beside the buttons start a drag.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LayOutColumn(bool vertical);
  bool m_bColumn = false;       // laid out as one column
  bool m_bWasWrapable = false;  // the control wrapped by itself before
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  // dwCtrlStyle: styles of the status control (SBARS_SIZEGRIP).
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
  // One pane per id: the first (id 0) takes the width the indicator panes
  // after it leave, which keep a fixed width at the right edge.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText);
  UINT GetItemID(int nIndex) const;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  BOOL LayoutPanes();
  std::vector<UINT> m_arrIDs;
};

class CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)
 public:
  explicit CDockBar(BOOL bFloating = FALSE) : m_bFloating(bFloating) {}
  ~CDockBar() override;
  void PostNcDestroy() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  BOOL IsDockBar() const override { return TRUE; }
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void GetBarInfo(CControlBarInfo* pInfo) override;
  // Docks the bar at position nIndex of the row (-1: at its end).
  void DockControlBar(CControlBar* pBar, int nIndex = -1);
  void RemoveControlBar(CControlBar* pBar);
  // The position in the row that a bar dropped with its start at the screen
  // rectangle's start takes.
  int InsertIndex(const CRect& rectScreen) const;
  // Places the docked bars one after the other.
  void LayoutBars();

  BOOL m_bFloating;
  BOOL m_bAutoDelete = FALSE;  // made by the frame, deleted with its window
  CPtrArray m_arrBars;  // CControlBar*, in order
};

// The small frame that holds a floating bar.
class CMiniDockFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)
 public:
  CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}
  BOOL Create(CWnd* pParent, DWORD dwBarStyle);
  // Sizes the frame round its bar with the bar's top-left corner at point.
  void PlaceBar(CControlBar* pBar, CPoint point);
  // The window rectangle the frame takes round a bar of that size at point.
  static CRect FrameRect(CSize barSize, CPoint point);
  CDockBar m_wndDockBar;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The user's drag of one bar: Track runs its own message loop until the
// button is released, then docks or floats the bar.
class CDockContext {
 public:
  explicit CDockContext(CControlBar* pBar) : m_pBar(pBar) {}
  // From a press at the screen point; false when the bar did not move.
  BOOL StartDrag(CPoint pt);

 private:
  struct Target {
    UINT nDockBarID = 0;  // 0: float
    CRect rect;           // screen rectangle the bar would take
  };
  Target TargetAt(CPoint pt, bool bFloatOnly) const;
  UINT DockBarHit(const CRect& rect, DWORD dwSides) const;
  void ShowFeedback(const Target& target);
  void HideFeedback();
  void Drop(const Target& target);

  CControlBar* m_pBar;
  // The bar's sizes in a row, in a column and its floating frame's, each
  // with the press's offset from its top-left corner.
  CSize m_sizeHorz, m_sizeVert, m_sizeFloat;
  CPoint m_offsetHorz, m_offsetVert, m_offsetFloat;
  HWND m_hWndFeedback = nullptr;
};

// One control bar's record in a dock state.
class CControlBarInfo {
 public:
  UINT m_nBarID = 0;
  BOOL m_bVisible = TRUE;
  BOOL m_bFloating = FALSE;
  BOOL m_bHorz = TRUE;
  BOOL m_bDockBar = FALSE;
  CPoint m_pointPos{-1, -1};
  UINT m_nMRUWidth = 32767;
  BOOL m_bDocking = FALSE;
  UINT m_uMRUDockID = 0;
  CRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle = 0;
  CPoint m_ptMRUFloatPos{0, 0};
  CPtrArray m_arrBarID;  // bar ids (as pointers) of the bars in a dock bar
  CControlBar* m_pBar = nullptr;
};

class CDockState : public CObject {
  DECLARE_DYNAMIC(CDockState)
 public:
  ~CDockState() override { Clear(); }
  void Clear();
  // Scales a saved point from the saved screen size to the current one.
  void ScalePoint(CPoint& point) const;
  CSize GetScreenSize() const;
  void SetScreenSize(const CSize& size) { m_size = size; }
  CPtrArray m_arrBarInfo;  // CControlBarInfo*, owned
  CSize m_size{0, 0};      // the screen when the state was taken
};
