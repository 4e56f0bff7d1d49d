// A small program that starts the framework the way the application does:
// library start-up, the resource library, the application object, and the
// main frame with its menu bar from resource 1. At start it sends itself the
// New command, which the frame routes to the application, which opens a
// document window. It prints where the frame, its menu bar and the document
// window are once they are drawn, so that a test can look at a screenshot; it ends when a file named by --stop-file appears, or after a
// minute. With --own-desktop it runs on a desktop of its own, which Wine shows
// as one window on the current display.
#include <cstdio>
#include <cstring>
#include <string>

#include "demo_startup.h"
#include "xapp.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMilliseconds = 200;
constexpr int kMaximumPolls = 300;

class DemoFrame : public CWXMDIFrameWnd {
 public:
  std::string stopFile;
  int polls = 0;

  void OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kPollTimer) return;
    if (++polls == 3) ReportLayout();  // drawn by now: paint messages come before timers
    bool stopRequested = !stopFile.empty() && ::GetFileAttributesA(stopFile.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (stopRequested || polls >= kMaximumPolls) {
      KillTimer(kPollTimer);
      PostMessage(WM_COMMAND, ID_APP_EXIT);
    }
  }

  void ReportLayout() {
    RECT frame;
    GetWindowRect(&frame);
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    ::GetMenuBarInfo(m_hWnd, OBJID_MENU, 0, &bar);
    RECT client;
    ::GetWindowRect(m_hWndMDIClient, &client);
    std::printf("frame %ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    std::printf("menubar %ld %ld %ld %ld\n", bar.rcBar.left, bar.rcBar.top, bar.rcBar.right - bar.rcBar.left,
                bar.rcBar.bottom - bar.rcBar.top);
    std::printf("client %ld %ld %ld %ld\n", client.left, client.top, client.right - client.left,
                client.bottom - client.top);
    if (CMDIChildWnd* child = MDIGetActive()) {
      RECT childRect;
      child->GetClientRect(&childRect);
      ::MapWindowPoints(child->m_hWnd, nullptr, reinterpret_cast<POINT*>(&childRect), 2);
      std::printf("document %ld %ld %ld %ld\n", childRect.left, childRect.top, childRect.right - childRect.left,
                  childRect.bottom - childRect.top);
    }
    std::printf("ready\n");
    std::fflush(stdout);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DemoFrame, CWXMDIFrameWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

constexpr UINT kNewCommand = 57600;

class DemoApp : public XApp {
 public:
  int documents = 0;

  void OnNewDocument() {
    CMDIFrameWnd* frame = static_cast<CMDIFrameWnd*>(m_pMainWnd);
    CMDIChildWnd* child = new CMDIChildWnd;
    CString title;
    title.Format("Untitled %d", ++documents);
    RECT rect = {20, 20, 340, 240};
    child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rect, frame);
  }

  BOOL InitInstance() override {
    if (!XApp::InitInstance()) return FALSE;
    DemoFrame* frame = new DemoFrame;
    const char* stop = std::strstr(m_lpCmdLine, "--stop-file ");
    if (stop != nullptr) frame->stopFile = stop + std::strlen("--stop-file ");
    if (!LoadMainFrame(frame, 1)) return FALSE;
    frame->MoveWindow(40, 40, 640, 480);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->SendMessage(WM_COMMAND, kNewCommand);
    frame->SetTimer(kPollTimer, kPollMilliseconds);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DemoApp, XApp)
  ON_COMMAND(kNewCommand, OnNewDocument)
END_MESSAGE_MAP()

DemoApp theApp;

}  // namespace

int main() { return RunDemoProgram("tabulo-demo"); }
