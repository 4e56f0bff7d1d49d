// Test support for the emulated windows: each test program runs on a desktop
// of its own with the toolbox attached, its drawing library started, and an
// application object whose main frame is an MDI frame. RecordingWindow is an
// emulated window that writes every paint it receives into a log: which
// window (its reference constant), the box and rectangle count of the
// visible region it was given (local coordinates) and the Mac-paint flag.
#pragma once
#include <string>
#include <vector>

#include "port_window.h"
#include "xml_window.h"

namespace toolbox_test {

std::vector<std::string>& PaintLog();
// Dispatches every waiting message of the thread (paints included).
void PumpMessages();
CMDIFrameWnd* TestMainFrame();

class RecordingWindow : public CWinQDMDIChildBase {
  DECLARE_DYNCREATE(RecordingWindow)
 public:
  void DrawPort() override;
};

// A visible emulated window of RecordingWindow with the given bounds (MDI
// client coordinates) and reference constant; hidden when visible is false.
WindowPtr MakeWindow(int left, int top, int right, int bottom, int32_t refCon, bool visible = true);
void DestroyTestWindow(WindowPtr window);
// The colour each reference constant paints its window with.
COLORREF ColourOf(int32_t refCon);

// Closes the next message box of the thread once it appears (looked for by a
// thread timer while a modal loop runs) and keeps its text in *text, which
// must stay valid until then. Returns the timer, for KillTimer.
UINT_PTR CloseNextMessageBox(std::string* text);

}  // namespace toolbox_test
