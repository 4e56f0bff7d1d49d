// The scaffolding of the small windows that show the text engine to tests
// driven from outside (xdotool, xclip): the drawing library started, one
// captioned top-level window with its QuickDraw port and the clipboard
// chain, the engine's toolbox seams bound, and a message loop that ends when
// a stop file appears. The window owns the clipboard after a copy, so the
// loop keeps answering clipboard requests until then.
#pragma once
#include <windows.h>

#include <string>

namespace text_toolbox {

class TextDemoWindow {
 public:
  // Reads --stop-file from the arguments; false when a step failed.
  bool Open(int argc, char** argv, const char* className, const char* title, WNDPROC procedure);
  // Shows and focuses the window; gives its client area's origin on screen.
  POINT Show();
  // Runs messages until the stop file appears or the time runs out.
  void Run(DWORD milliseconds);
  void Close();
  void SelectPort() const;
  HWND Window() const { return window_; }

  // Hands the clipboard owner's messages to the scrap; false for others.
  static bool ForwardClipboardMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  HWND window_ = nullptr;
  void* port_ = nullptr;
  std::string stopFile_;
};

}  // namespace text_toolbox
