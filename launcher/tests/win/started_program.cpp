// Stands in for every program the launcher starts (installer, file explorer,
// text viewer): appends one line to the file named by TABULO_STARTED_LOG
// with its own path, its command line and its working folder, separated by
// '|', then ends. It is a window-subsystem program with no window, so no
// console is made for it that could take the keyboard focus from the launcher.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char log[MAX_PATH] = "";
  if (GetEnvironmentVariableA("TABULO_STARTED_LOG", log, MAX_PATH) == 0) return 2;
  char self[MAX_PATH] = "", folder[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  GetCurrentDirectoryA(MAX_PATH, folder);
  const std::string line = std::string(self) + "|" + GetCommandLineA() + "|" + folder + "\n";
  HANDLE file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
