// What the features' views ask of the program's main frame: the messages it
// takes, its kiosk mode, full screen, the bars a window mode allows, its
// window, its menu bars and tool bars.
// The frame is the program's: as it makes the frame the program hands the
// shell's state its answers (MainFrameCalls), and the calls below go
// through them, so the views reach the frame without naming the program.
// Each does nothing (or answers false) while there is no main frame.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

class CWinMenu;

namespace tabulo::app {

// The main frame's answers, one for each call below.
struct MainFrameCalls {
  std::function<void()> postMenuBarRebuild;
  std::function<bool()> kioskMode;
  std::function<void(const std::string& solution, const RECT& target)> enterFullScreen;
  std::function<void()> leaveFullScreen;
  std::function<void(uint8_t mode)> hideModeBars;
  std::function<void(uint8_t mode)> showModeBars;
  std::function<HWND()> window;
  std::function<void(uint8_t newMode, uint8_t oldMode)> setModeMenuBar;
  std::function<bool(UINT command)> toolBarVisible;
  std::function<CWinMenu*()> commandMenuBar;  // GetCommandMenuBar (context_menus.h)
};

constexpr UINT kStatusBarId = 0xE801;
// Messages the program posts to its frame: stop the running script, rebuild
// the menu bar for the front window.
constexpr UINT kMessageHaltScript = 0x401, kMessageRebuildMenuBar = 0x402;
// Context-help mode on (wParam 1) or off (0).
constexpr UINT kMessageHelpMode = 0x6B3;
// Asks the frame to rebuild the menu bar once the current message is done.
void PostMenuBarRebuild();
constexpr UINT_PTR kPeriodicTimer = 1;
constexpr UINT kPeriodicMilliseconds = 500;

// The frame is full screen for a file's solution (kiosk mode).
bool FrameKioskMode();
// Full screen: the frame loses its caption, menu bar and control bars and
// covers `target`; its rectangle before is kept for the way back.
void EnterFrameFullScreen(const std::string& solution, const RECT& target);
void LeaveFrameFullScreen();
// The bars the mode allows: hidden remembering whether each was visible,
// or shown again as remembered.
void HideFrameModeBars(uint8_t mode);
void ShowFrameModeBars(uint8_t mode);
// The frame's window; null while there is none.
HWND MainFrameWindow();
// The frame installs the menu bar of `newMode` in place of `oldMode`'s.
void SetFrameModeMenuBar(uint8_t newMode, uint8_t oldMode);
// Whether the tool bar a show-or-hide command names is shown.
bool FrameToolBarVisible(UINT command);

}  // namespace tabulo::app
