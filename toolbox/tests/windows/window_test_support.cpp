// Test support for the emulated windows (see window_test_support.h).
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "test_desktop.h"
#include "xml_library.h"
#include "xqd.h"

namespace toolbox_test {
namespace {

// Lets tests create emulated windows on a live MDI frame and check what they painted. Two
// namespace-scope initialisers do the early work: one calls TabuloUseOwnDesktop, the other
// registers the environment that creates the frame and gives RecordingWindow's runtime class to
// XMLWindow. A test then creates windows with MakeWindow, calls PumpMessages to get paints
// dispatched, and reads the lines DrawPort added to PaintLog. The log, the frame pointer and the
// message box text are shared without locks, so everything belongs on one thread.
const bool gOwnDesktop = TabuloUseOwnDesktop();

class TestApp : public CWinApp {};

CMDIFrameWnd* gFrame = nullptr;

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(gOwnDesktop);
    ASSERT_TRUE(XMLLibraryProcessAttach(GetModuleHandleA(nullptr)));
    XQD::InitGraf();
    // The CWinApp constructor makes this object the one MFC finds as the application, so it has to
    // exist before the first frame is created.
    app_ = new TestApp;
    gFrame = new CMDIFrameWnd;
    ASSERT_TRUE(gFrame->Create(nullptr, "Tabulo window tests", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               RECT{0, 0, 900, 700}));
    app_->m_pMainWnd = gFrame;
    XMLWindow::InitWindows("TabuloDocument", RUNTIME_CLASS(RecordingWindow));
    PumpMessages();
  }
  void TearDown() override {
    gFrame->DestroyWindow();  // the frame deletes itself
    gFrame = nullptr;
    app_->m_pMainWnd = nullptr;
    PumpMessages();
    delete app_;
    XQD::ShutDownGraf();
    XMLLibraryProcessDetach();
  }

 private:
  TestApp* app_ = nullptr;
};

// The bool exists to run the lambda during static initialisation, ahead of RUN_ALL_TESTS.
// googletest takes ownership of the environment and deletes it.
const bool gEnvironmentRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
  return true;
}();

}  // namespace

std::vector<std::string>& PaintLog() {
  static std::vector<std::string> log;
  return log;
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

CMDIFrameWnd* TestMainFrame() { return gFrame; }

namespace {
std::string* gBoxText = nullptr;
void CALLBACK CloseMessageBoxOnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowA("#32770", nullptr);
  // 0xFFFF is the control id of a message box's text. Until such a box is found the timer stays
  // alive and looks again 20 ms later.
  if (box == nullptr || GetDlgItem(box, 0xFFFF) == nullptr) return;
  char text[256] = "";
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  if (gBoxText != nullptr) *gBoxText = text;
  KillTimer(nullptr, timer);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}
}  // namespace

UINT_PTR CloseNextMessageBox(std::string* text) {
  gBoxText = text;
  return SetTimer(nullptr, 0, 20, CloseMessageBoxOnTimer);
}

COLORREF ColourOf(int32_t refCon) {
  static const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 40, 200), RGB(200, 160, 0)};
  // The unsigned cast keeps the index within 0 to 3 for negative constants too: 5 gives colour 1,
  // and -1 gives colour 3.
  return colours[static_cast<size_t>(refCon) % (sizeof colours / sizeof colours[0])];
}

IMPLEMENT_DYNCREATE(RecordingWindow, CWinQDMDIChildBase)

void RecordingWindow::DrawPort() {
  WindowPtr record = GetWindowRecord();
  HRGN vis = XQD::GetVisRgn();
  RECT box{};
  GetRgnBox(vis, &box);
  const DWORD size = GetRegionData(vis, 0, nullptr);
  std::vector<char> data(size);
  GetRegionData(vis, size, reinterpret_cast<RGNDATA*>(data.data()));
  const DWORD rectangles = reinterpret_cast<RGNDATA*>(data.data())->rdh.nCount;
  char line[128];
  std::snprintf(line, sizeof line, "paint %d vis=(%ld,%ld,%ld,%ld) rects=%lu mac=%d",
                static_cast<int>(record->refCon), box.left, box.top, box.right, box.bottom,
                static_cast<unsigned long>(rectangles), XMLWindow::IsMacPaint(record) ? 1 : 0);
  PaintLog().push_back(line);
  // The whole port rectangle is painted; the visible region keeps the
  // colour to what needed painting.
  const COLORREF colour = ColourOf(record->refCon);
  // Multiplying by 257 spreads 8 bits over 16, so 255 becomes 65535 and 200 becomes 51400.
  const XNRGBColor rgb{static_cast<uint16_t>(GetRValue(colour) * 257), static_cast<uint16_t>(GetGValue(colour) * 257),
                       static_cast<uint16_t>(GetBValue(colour) * 257)};
  XQD::RGBForeColor(&rgb);
  XNRect portRect{};
  XQD::GetPortRect(record, &portRect);
  XQD::PaintRect(&portRect);
}

WindowPtr MakeWindow(int left, int top, int right, int bottom, int32_t refCon, bool visible) {
  const XNRect bounds{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                      static_cast<int16_t>(right)};
  static const unsigned char title[] = "\x06Window";
  return XMLWindow::NewWindow(nullptr, &bounds, title, visible ? TRUE : FALSE, 0, kInFrontOfAllWindows, TRUE,
                              refCon, FALSE, FALSE);
}

void DestroyTestWindow(WindowPtr window) {
  if (window == nullptr) return;
  // The frame goes first and its remaining messages are dispatched while the record still exists;
  // only then is the record disposed of.
  CWnd* frame = CWnd::FromHandlePermanent(window->port.window);
  if (frame != nullptr) frame->DestroyWindow();
  PumpMessages();
  XMLWindow::DisposeWindow(window);
}

}  // namespace toolbox_test
