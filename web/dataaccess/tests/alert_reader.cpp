// A test's reader of a plug-in's alert: waits for a message box with the
// caption, writes "CAPTION|TEXT" to the output file and presses its OK
// button, so that the program shown it goes on.
// usage: alert_reader OUTPUT CAPTION SECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const DWORD deadline = ::GetTickCount() + DWORD(std::atoi(argv[3])) * 1000;
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 2;
  while (::GetTickCount() < deadline) {
    if (HWND box = ::FindWindowA("#32770", argv[2])) {
      char text[1024] = {};
      ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      std::fprintf(out, "%s|%s\n", argv[2], text);
      std::fclose(out);
      ::PostMessageA(box, WM_COMMAND, IDOK, 0);
      return 0;
    }
    ::Sleep(100);
  }
  std::fprintf(out, "no alert\n");
  std::fclose(out);
  return 1;
}
