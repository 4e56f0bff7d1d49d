// A filter library for tests that speaks another interface version: its
// start entry answers 3 to every version asked, so the program must free it
// unused. Reading a file would be an error the test can see.
#include <windows.h>

#include "graphic_filter.h"

extern "C" {

__declspec(dllexport) int __cdecl FilterStart(int, const char*, HGLOBAL*, int) { return 3; }
__declspec(dllexport) int __cdecl FilterImport(HDC, graphic_filter::FileDescription*, graphic_filter::PictureResult*,
                                               HGLOBAL) {
  return 7;
}
__declspec(dllexport) int __cdecl FilterOptions(HINSTANCE, HWND, HGLOBAL, int) { return 0; }

}  // extern "C"
