// A demonstration frame for the menu and toolbar tests: the main frame of
// resource 260 with its menu bar (an owner-drawn Records menu whose Ctrl+D
// lives only in that menu's own accelerator table, and a Window menu), a
// status bar and two toolbars (the standard toolbar "Records" and "Tools").
//
// It writes what a test needs to standard output, one line each:
// "frame l t w h", "entry n l t r b" (menu-bar entries), "highlight r g b",
// "floating l t w h" (the Tools bar's small frame when it floats), "ready";
// while a pop-up is open "item n l t r b" for its items, then "popup";
// "drawn n" and "selected n" as owner-drawn items are drawn; "command 0xNNNN"
// for each command it receives.
//
// Options: --own-desktop (a desktop of its own), --stop-file <path> (closes
// when the file appears), --float-toolbar <x> <y> (floats Tools there). At
// start the saved toolbar layout ("Toolbars\") is loaded; closing saves it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo_startup.h"
#include "xapp.h"
#include "xmdiframe.h"
#include "xmenu.h"
#include "xtoolbar.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMilliseconds = 100;
constexpr int kMaximumPolls = 900;
constexpr UINT kToolsBarID = 0xE802;
const unsigned char kProfile[] = "\x09Toolbars\\";

// The Records menu: owner-drawn as soon as it is made.
class XDemoOwnerDrawMenu : public XMenu {
  DECLARE_DYNCREATE(XDemoOwnerDrawMenu)
 public:
  BOOL OnCreate() override { return XMenu::OnCreate() && MakeItemsOwnerDraw(); }
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
    XMenu::DrawItem(lpDIS);
    int pos = FindItemData(lpDIS->itemData);
    Say((lpDIS->itemState & ODS_SELECTED) ? "selected %d" : "drawn %d", pos);
  }
};
IMPLEMENT_DYNCREATE(XDemoOwnerDrawMenu, XMenu)
XRTClassInfo gDemoMenuClass{RUNTIME_CLASS(XDemoOwnerDrawMenu), nullptr};
XRTClassInit gDemoMenuClassInit(gDemoMenuClass);

class DemoFrame : public XMDIFrameWnd {
 public:
  std::string stopFile;
  int polls = 0;
  bool popupReported = false;
  HMENU openPopup = nullptr;
  CStatusBar statusBar;
  XToolBar recordsBar{1};
  XToolBar toolsBar{1};

  BOOL MakeBars() {
    static const UINT indicators[] = {0};
    if (!statusBar.Create(this) || !statusBar.SetIndicators(indicators, 1)) return FALSE;
    EnableDocking(CBRS_ALIGN_ANY);
    if (!recordsBar.Init(this, 270, 1, reinterpret_cast<const unsigned char*>("\x07Records"), AFX_IDW_TOOLBAR,
                         CBRS_ALIGN_ANY, TRUE) ||
        !toolsBar.Init(this, 271, 1, reinterpret_cast<const unsigned char*>("\x05Tools"), kToolsBarID, CBRS_ALIGN_ANY,
                       TRUE))
      return FALSE;
    for (XToolBar* bar : {&recordsBar, &toolsBar}) {
      bar->SetInThisMode(1);
      DockControlBar(bar);
      ShowControlBar(bar, TRUE, FALSE);
    }
    return TRUE;
  }

  void Report() {
    RECT frame;
    GetWindowRect(&frame);
    Say("frame %ld %ld %ld %ld", frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    HMENU bar = ::GetMenu(m_hWnd);
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
      RECT rect;
      ::GetMenuItemRect(m_hWnd, bar, static_cast<UINT>(i), &rect);
      Say("entry %d %ld %ld %ld %ld", i, rect.left, rect.top, rect.right, rect.bottom);
    }
    COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    Say("highlight %d %d %d", GetRValue(highlight), GetGValue(highlight), GetBValue(highlight));
    if (toolsBar.IsFloating()) {
      RECT rect;
      toolsBar.GetParentFrame()->GetWindowRect(&rect);
      Say("floating %ld %ld %ld %ld", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    Say("ready");
  }

  void OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kPollTimer) return;
    if (++polls == 3) Report();
    bool stop = !stopFile.empty() && ::GetFileAttributesA(stopFile.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (stop || polls >= kMaximumPolls) {
      KillTimer(kPollTimer);
      PostMessage(WM_CLOSE);
    }
  }

  void OnClose() {
    SaveToolBarState(kProfile);
    XMDIFrameWnd::OnClose();
  }

  void OnDemoCommand(UINT nID) { Say("command 0x%04X", nID); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITMENUPOPUP && !HIWORD(lParam)) {
      openPopup = reinterpret_cast<HMENU>(wParam);
      popupReported = false;
    } else if (message == WM_ENTERIDLE && wParam == MSGF_MENU && openPopup != nullptr && !popupReported) {
      popupReported = true;
      for (int i = 0; i < ::GetMenuItemCount(openPopup); ++i) {
        RECT rect;
        ::GetMenuItemRect(m_hWnd, openPopup, static_cast<UINT>(i), &rect);
        Say("item %d %ld %ld %ld %ld", i, rect.left, rect.top, rect.right, rect.bottom);
      }
      Say("popup");
    } else if (message == WM_UNINITMENUPOPUP) {
      openPopup = nullptr;
    }
    return XMDIFrameWnd::WindowProc(message, wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DemoFrame, XMDIFrameWnd)
  ON_WM_TIMER()
  ON_WM_CLOSE()
  ON_COMMAND_RANGE(0xC201, 0xC20F, OnDemoCommand)
END_MESSAGE_MAP()

class DemoApp : public XApp {
 public:
  BOOL InitInstance() override {
    if (!XApp::InitInstance()) return FALSE;
    DemoFrame* frame = new DemoFrame;
    if (const char* stop = std::strstr(m_lpCmdLine, "--stop-file ")) {
      frame->stopFile = stop + std::strlen("--stop-file ");
      frame->stopFile = frame->stopFile.substr(0, frame->stopFile.find(' '));
    }
    if (!LoadMainFrame(frame, 260)) {
      std::fprintf(stderr, "the frame of resource 260 did not load\n");
      return FALSE;
    }
    if (!frame->MakeBars()) {
      std::fprintf(stderr, "the frame's bars were not made\n");
      return FALSE;
    }
    frame->MoveWindow(40, 40, 700, 500);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->LoadToolBarState(kProfile);
    if (const char* floatAt = std::strstr(m_lpCmdLine, "--float-toolbar ")) {
      int x = 0, y = 0;
      if (std::sscanf(floatAt + std::strlen("--float-toolbar "), "%d %d", &x, &y) == 2)
        frame->FloatControlBar(&frame->toolsBar, CPoint(x, y), CBRS_ALIGN_TOP);
    }
    frame->SetTimer(kPollTimer, kPollMilliseconds);
    return TRUE;
  }
};

DemoApp theApp;

}  // namespace

int main() { return RunDemoProgram("tabulo-menu-demo"); }
