// The program's one top-level window: an MDI frame with the status bar, the
// four tool bars, the menu bars of the window modes, the 500 ms timer that
// drives the periodic work, and the closing of the application.
//
// Every message the frame handles counts as one level of message nesting,
// so that a timer tick inside a modal loop or a command does only the
// network's share of its work.
#pragma once
#include <afxwin.h>

#include <memory>

#include "control_bars.h"
#include "doc_record.h"
#include "frame_placement.h"
#include "wfc.h"

namespace tabulo::app {

constexpr UINT kStatusBarId = 0xE801;
constexpr UINT_PTR kPeriodicTimer = 1;
constexpr UINT kPeriodicMilliseconds = 500;

class CQVMDIClientWnd : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool kioskMode = false;
};

class CQVMainFrame : public CWXMDIFrameWnd {
 public:
  CQVMainFrame();
  ~CQVMainFrame() override;

  // Where the frame starts (read by the application before creation).
  shell::FramePlacement placement{};

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  void GetMessageString(UINT nID, CString& rMessage) const override;

  // The menu bar and the standard bar of a window mode.
  void SetModeMenuBar(uint8_t newMode, uint8_t oldMode);
  void SwitchModeBars(uint8_t newMode, uint8_t oldMode);
  HMENU GetModeMenuBar(uint8_t mode);
  void ShowModeBars();
  // The frame's title names the front document.
  void UpdateTitle();

  bool popupListOpen = false;
  bool commandBusy = false;
  bool barsShown = true;
  bool kioskMode = false;
  int itemTextState = 0;

 private:
  int OnCreateFrame(CREATESTRUCT* create);
  void OnCloseFrame();
  void OnDestroyFrame();
  bool ToggleBarCommand(UINT command);
  void SaveFramePlacement();

  CQVMDIClientWnd fMDIClient;
  ShellStatusBar fStatusBar;
  ShellToolBar fStandardBar, fFormatBar, fLayoutBar1, fLayoutBar2;
  HMENU fMenuBars[4] = {};  // browse, find, layout, spare
  uint8_t fShownMode = shell::kBrowseMode;
  bool fExitInProgress = false;
  uint32_t fStartTick = 0;
};

// Makes the numbered submenus of a menu from the resource library: every
// item whose command has all bits of 0xBF00 set becomes the pop-up of menu
// (command + 0x4100) & 0xFFFF, titled with the item's text. False when a
// submenu resource is missing.
bool AddSubMenus(HMENU menu, HINSTANCE library);
HMENU LoadMenuBar(HINSTANCE library, UINT id);

}  // namespace tabulo::app
