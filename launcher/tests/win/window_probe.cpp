// Reports the top-level windows of one class as the system sees them, for
// the launcher's test: for each window its title, frame, client area (in
// screen coordinates) and every child with its id, class, place in the
// client area and text; then the screen and its work area.
//   window_probe <class>
// Lines: count N / window <title> / frame l t r b / client x y w h /
//        child id class x y w h text / screen w h / workarea l t r b
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

BOOL CALLBACK PrintChild(HWND child, LPARAM parentValue) {
  HWND parent = reinterpret_cast<HWND>(parentValue);
  if (GetParent(child) != parent) return TRUE;
  char className[64] = "", text[256] = "";
  GetClassNameA(child, className, sizeof className);
  GetWindowTextA(child, text, sizeof text);
  RECT rect;
  GetWindowRect(child, &rect);
  POINT corner = {rect.left, rect.top};
  ScreenToClient(parent, &corner);
  std::printf("child %d %s %ld %ld %ld %ld %s\n", GetDlgCtrlID(child), className, corner.x, corner.y,
              rect.right - rect.left, rect.bottom - rect.top, text);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::vector<HWND> windows;
  for (HWND window = FindWindowExA(nullptr, nullptr, argv[1], nullptr); window != nullptr;
       window = FindWindowExA(nullptr, window, argv[1], nullptr)) {
    if (IsWindowVisible(window)) windows.push_back(window);
  }
  std::printf("count %u\n", static_cast<unsigned>(windows.size()));
  for (HWND window : windows) {
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    RECT frame, client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    std::printf("window %s\nframe %ld %ld %ld %ld\nclient %ld %ld %ld %ld\n", title, frame.left,
                frame.top, frame.right, frame.bottom, origin.x, origin.y, client.right, client.bottom);
    EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(window));
  }
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  std::printf("screen %d %d\nworkarea %ld %ld %ld %ld\n", GetSystemMetrics(SM_CXSCREEN),
              GetSystemMetrics(SM_CYSCREEN), work.left, work.top, work.right, work.bottom);
  return 0;
}
