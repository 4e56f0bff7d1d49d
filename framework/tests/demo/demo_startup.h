// The start of the demonstration programs: optionally a desktop of their own
// (--own-desktop; Wine shows it as one window on the display), the
// framework library, the resource library beside the program, then the
// framework's message loop with the program's application object.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "xapp.h"

// Writes one line of what the program tells its test, at once.
inline void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

inline int RunDemoProgram(const char* desktopName) {
  char* commandLine = ::GetCommandLineA();
  if (std::strstr(commandLine, "--own-desktop") != nullptr) {
    HDESK desktop = ::CreateDesktopA(desktopName, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop == nullptr || !::SetThreadDesktop(desktop)) return 4;
  }
  HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
  if (!XFrameworkLibraryAttach(hInstance)) return 2;
  if (XLoadResourceLibrary() == nullptr) {
    std::fprintf(stderr, "the resource library QVRSRC.DLL is missing beside the program\n");
    return 3;
  }
  int result = AfxWinMain(hInstance, nullptr, commandLine, SW_SHOWNORMAL);
  XFrameworkLibraryDetach();
  return result;
}
