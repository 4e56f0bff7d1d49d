// A program for looking at emulated windows and the clipboard from outside:
// it opens an MDI frame with two emulated windows, lets them paint
// themselves grey, then invalidates and validates areas in them so that only the
// areas left to paint receive the window's colour. It prints the paints it
// received, where the windows' client areas lie on the screen and "ready";
// then it puts Macintosh text on the clipboard (offered for delayed
// rendering, so this program must keep answering) and prints
// "clipboard-ready". It ends when the file named by --stop-file appears, or
// after a minute.
#include <cstdio>
#include <cstring>
#include <string>

#include "clipboard_owner.h"
#include "demo_support.h"
#include "port_window.h"
#include "test_desktop.h"
#include "update_scenario.h"
#include "xml_library.h"
#include "xqd.h"
#include "xscrap.h"

namespace {

// Until the windows have settled (their first paints, and those that
// activation brings) they paint grey and nothing is printed.
bool gSettled = false;

class DemoWindow : public CWinQDMDIChildBase {
  DECLARE_DYNCREATE(DemoWindow)
 public:
  void DrawPort() override {
    WindowPtr record = GetWindowRecord();
    const int index = record->refCon;
    if (gSettled) {
      RECT box{};
      GetRgnBox(XQD::GetVisRgn(), &box);
      std::printf("paint %d vis=(%ld,%ld,%ld,%ld) mac=%d\n", index, box.left, box.top, box.right, box.bottom,
                  XMLWindow::IsMacPaint(record) ? 1 : 0);
    }
    static const XNRGBColor kGrey{0xDCDC, 0xDCDC, 0xDCDC};
    static const XNRGBColor kColours[3] = {{0, 0, 0}, {0xC8C8, 0x2828, 0x2828}, {0x2828, 0xA0A0, 0x2828}};
    XQD::RGBForeColor(gSettled ? &kColours[index] : &kGrey);
    XNRect portRect{};
    XQD::GetPortRect(record, &portRect);
    XQD::PaintRect(&portRect);
  }
};
IMPLEMENT_DYNCREATE(DemoWindow, CWinQDMDIChildBase)

class DemoApp : public CWinApp {};

void Pump() { toolbox_demo::PumpMessages(); }

WindowPtr Open(int left, int top, int right, int bottom, int refCon) {
  static const unsigned char title[] = "\x10" "Emulated windows";
  return toolbox_demo::OpenWindow(left, top, right, bottom, refCon, title);
}

void PrintClient(WindowPtr window) {
  POINT origin{0, 0};
  ClientToScreen(window->port.window, &origin);
  std::printf("client %d %ld %ld\n", static_cast<int>(window->refCon), origin.x, origin.y);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string stopFile = toolbox_demo::StopFileArgument(argc, argv);
  if (!TabuloUseOwnDesktop() || !XMLLibraryProcessAttach(GetModuleHandleA(nullptr))) return 2;
  XQD::InitGraf();
  DemoApp app;
  CMDIFrameWnd* frame = new CMDIFrameWnd;
  if (!frame->Create(nullptr, "Tabulo emulated windows", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 760, 520}))
    return 3;
  app.m_pMainWnd = frame;
  XMLWindow::InitWindows("TabuloDocument", RUNTIME_CLASS(DemoWindow));
  WindowPtr a = Open(10, 10, 300, 220, 1);
  WindowPtr b = Open(330, 60, 640, 300, 2);
  if (a == nullptr || b == nullptr) return 4;
  for (WindowPtr window : {a, b}) UpdateWindow(window->port.window);
  Pump();
  gSettled = true;

  toolbox_test::ApplyUpdateScenario(a, b);
  for (WindowPtr window : {a, b}) UpdateWindow(window->port.window);
  Pump();
  PrintClient(a);
  PrintClient(b);
  std::printf("ready\n");
  std::fflush(stdout);

  HWND owner = toolbox_test::CreateClipboardOwnerWindow();
  const std::string macText = "Tabulo caf\x8E \xA5 na\x95ve\rsecond line";
  const bool put = XScrap::Init(owner, nullptr) == 1 && XScrap::ZeroScrap() == 0 &&
                   XScrap::PutText(macText.data(), static_cast<int32_t>(macText.size())) == 1;
  std::printf(put ? "clipboard-ready\n" : "clipboard-failed\n");
  std::fflush(stdout);

  toolbox_demo::ServeUntilStopFile(stopFile);
  XScrap::StopWinScrap();
  DestroyWindow(owner);
  frame->DestroyWindow();
  Pump();
  XQD::ShutDownGraf();
  XMLLibraryProcessDetach();
  return 0;
}
