// The program's entry: the framework library joins the class and resource
// chains, then the application object runs.
#include "qvpro_app.h"

namespace {
tabulo::app::CQVProApp theApp;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  if (!XFrameworkLibraryAttach(hInstance)) return 2;
  int result = AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
  XFrameworkLibraryDetach();
  return result;
}
