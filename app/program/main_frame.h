// The program's one top-level window: an MDI frame with the status bar, the
// four tool bars, the menu bars of the window modes, the 500 ms timer that
// drives the periodic work, and the closing of the application.
//
// The frame is the framework's MDI main frame: its menu bar is the menu-bar
// object of menu resource 1 (submenus made from their "xMHp" resources), the
// tool bars are the framework's docking tool bars and their arrangement is
// kept in the registry under "Toolbars\".
//
// Every message the frame handles counts as one level of message nesting,
// so that a timer tick inside a modal loop or a command does only the
// network's share of its work.
#pragma once
#include <afxext.h>

#include <string>

#include "doc_record.h"
#include "format_toolbar.h"
#include "frame_placement.h"
#include "main_frame_face.h"
#include "xmdiframe.h"
#include "xmenu.h"
#include "xtoolbar.h"

namespace tabulo::app {

class CQVMDIClientWnd : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool kioskMode = false;
};

class CQVMainFrame : public XMDIFrameWnd {
 public:
  CQVMainFrame();
  ~CQVMainFrame() override;

  // Where the frame starts (read by the application before creation).
  shell::FramePlacement placement{};

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void GetMessageString(UINT nID, CString& rMessage) const override;
  // A menu item's prompt is a status text like any other: it shows only
  // when status texts may show.
  void ShowCommandPrompt(UINT nID) override;

  // The menu bar and the tool bars of a window mode.
  void SetModeMenuBar(uint8_t newMode, uint8_t oldMode);
  void SwitchModeBars(uint8_t newMode, uint8_t oldMode);
  XMenuBar* GetModeMenuBar(uint8_t mode);
  // The bars the mode allows: hidden remembering whether each was visible,
  // or shown again as remembered.
  void HideModeBars(uint8_t mode);
  void ShowModeBars(uint8_t mode);
  // The frame's title names the front document.
  void UpdateTitle();
  // A status text on the status bar ("^1" the front document's name), or
  // none to clear it; nothing while a native dialog is up (see
  // status_text_output.h). True in every case.
  bool ShowStatusText(const char* text);
  // Full screen: the frame loses its caption, menu bar and control bars and
  // covers `target`; its rectangle before is kept for the way back.
  void EnterFullScreen(const std::string& solution, const RECT& target);
  void LeaveFullScreen();
  // The Open button's drop-down of recent files.
  void OnToolBarDropDown(const XRect& buttonRect, UINT cmd) override;
  // The preference that lists recent files changed: the Open button gets or
  // loses its drop-down arrow.
  void RecentFilesPreferenceChanged();
  // Context help: the mode's cursor, kept in the window-support block.
  void OnHelpModeChanged(BOOL on) override;

  bool popupListOpen = false;
  bool commandBusy = false;

 private:
  int OnCreateFrame();
  bool CreateBars();
  void OnCloseFrame();
  void OnDestroyFrame();
  void DestroyMenuBars();
  bool ToggleBarCommand(UINT command);
  void UpdateKeyIndicators();
  void SaveFramePlacement();
  XToolBar* Bar(int index);
  void ShowRecentFilesDropDown();
  void TraceOpenButtonPlace();
  void TraceBarPlaces();
  // WM_COMMANDHELP: true when the help was given here.
  bool CommandHelp(LPARAM context);

 public:
  CQVMDIClientWnd mdiClient;
  bool barsShown = true;
  XToolBar standardBar{1}, layoutBar1{0}, layoutBar2{0};
  fieldtext::FormatToolBar formatBar;
  CStatusBar statusBar;
  XMenuBar* menuBars[4] = {};  // browse, find, layout, spare
  int itemTextState = 0;
  bool kioskMode = false;
  std::string solutionName;  // of the file that made the frame full screen

 private:
  void EnterKioskBars();
  void LeaveKioskBars();

  RECT fRectBeforeFullScreen{};
  uint8_t fShownMode = shell::kBrowseMode;
  uint32_t fStartTick = 0;
  bool fOpenButtonTraced = false;
  std::string fTracedBarPlaces;
};

// The main frame's answers to the views' calls (main_frame_face.h), each on
// the frame of the moment.
MainFrameCalls MainFrameAnswers();

}  // namespace tabulo::app
