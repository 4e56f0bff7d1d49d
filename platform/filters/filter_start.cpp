// The start and options entries shared by this system's filter libraries:
// they speak interface version 2 only and have no options.
#include <windows.h>

#include "graphic_filter.h"

extern "C" {

__declspec(dllexport) int __cdecl FilterStart(int version, const char*, HGLOBAL*, int) {
  return version == graphic_filter::kInterfaceVersion ? graphic_filter::kInterfaceVersion : 0;
}

__declspec(dllexport) int __cdecl FilterOptions(HINSTANCE, HWND, HGLOBAL, int) { return 0; }

}  // extern "C"
