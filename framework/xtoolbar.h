// The application's toolbars. Some belong to one window mode only, so each
// remembers whether it should be visible (the saved visible state)
// independently of whether it is shown now, and whether it belongs to the
// current mode. The main frame saves and restores the arrangement of its
// bars (XMDIFrameWnd::SaveToolBarState / LoadToolBarState).
//
// Stored layout (REG_DWORD values below the application's registry root; P
// is the profile name, for example "Toolbars\"):
// - P "Summary": "Bars" (record count, default 0), "ScreenCX", "ScreenCY"
//   (the screen when saved, default 0). A count below 0 or above 256 is
//   damage and loads no records.
// - P "Bar" n (n = 0 .. Bars - 1), one per control bar: "BarID" (0),
//   "Visible" (1), "Horz" (1), "Floating" (0), "XPos", "YPos" (-1),
//   "MRUWidth" (32767), "Docking" (0); read only when "Docking" is non-zero:
//   "MRUDockID", "MRUDockLeftPos", "MRUDockTopPos", "MRUDockRightPos",
//   "MRUDockBottomPos", "MRUFloatStyle", "MRUFloatXPos", "MRUFloatYPos" (0);
//   then "Bars" (entries of the bar-id list, 0) and "Bar#" k (entry k, 0).
// Every value is written on every save in that order, the summary last;
// records beyond a smaller new count are left as they are.
#pragma once
#include <wfc.h>

class XMDIFrameWnd;
class CDockState;

class XToolBar : public CWXToolBar {
  DECLARE_DYNCREATE(XToolBar)
 public:
  XToolBar() = default;
  explicit XToolBar(int savedVisibleState) : m_nSavedVisibleState(savedVisibleState) {}

  // Creates the toolbar hidden in the frame with its buttons from the
  // toolbar resource; the title (length-prefixed) names it when not empty.
  virtual BOOL Init(CFrameWnd* parent, uint16_t resourceID, int savedVisibleState, const unsigned char* title,
                    UINT controlID, DWORD dockingSides, BOOL tooltips);
  BOOL Reload(uint16_t resourceID) { return LoadToolBar(resourceID); }
  void Show(BOOL show, BOOL delay);
  void SaveVisibleState() { m_nSavedVisibleState = IsWindowVisible() ? 1 : 0; }
  void RestoreVisibleState(BOOL delay) { Show(m_nSavedVisibleState != 0, delay); }
  int GetSavedVisibleState() const { return m_nSavedVisibleState; }
  void SetSavedVisibleState(int state) { m_nSavedVisibleState = state; }
  int IsInThisMode() const { return m_nInThisMode; }
  void SetInThisMode(int inMode) { m_nInThisMode = inMode; }
  const RECT& GetSavedFloatRect() const { return m_rectSavedFloat; }
  void SetSavedFloatRect(const RECT& rect) { m_rectSavedFloat = rect; }
  void Refresh();

 protected:
  LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nSavedVisibleState = 0;
  int m_nInThisMode = 0;
  RECT m_rectSavedFloat = {0, 0, 0, 0};
};

// The steps of loading a saved layout, apart for testing: the records as
// stored (scaled to the current screen), then the walk that applies the
// toolbars' part and drops records of bars the frame lacks.
void XReadToolBarState(const char* profileName, CDockState& state);
void XApplyToolBarRecords(XMDIFrameWnd* frame, CDockState& state);
