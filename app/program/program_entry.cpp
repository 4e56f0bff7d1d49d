// The program's entry, shared by the product and its test variant: the
// framework library joins the class and resource chains, then the
// application object (main.cpp, or the test variant's entry file) runs.
#include <windows.h>

#include <string>

#include "xapp.h"

namespace {

// The OLE support library beside the program, loaded before the framework
// reads the system's facts: with it the toolbox offers its drag manager.
// Only the program's own folder is searched.
void LoadOleSupport(HINSTANCE instance) {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(instance, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::string file(path, length);
  file = file.substr(0, file.find_last_of('\\') + 1) + "QVOLE10.DLL";
  ::LoadLibraryExA(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  LoadOleSupport(hInstance);
  if (!XFrameworkLibraryAttach(hInstance)) return 2;
  int result = AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
  XFrameworkLibraryDetach();
  return result;
}
