// Makes the test resources and, in the Windows build, the framework library
// and the resource library available to a test.
#pragma once
#include "native_resources.h"

XNativeResourceTable* XFrameworkTestResourceTable();

#ifdef _WIN32
#include "xapp.h"
// The test program's own resources are its module's; the resource library
// is loaded from beside the program.
inline bool UseResourceLibrary() {
  XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
  return XLoadResourceLibrary() != nullptr;
}
inline void UseTestResources() {}
#else
inline bool UseResourceLibrary() { return true; }  // its table is always searched
inline void UseTestResources() {
  static bool registered = false;
  if (!registered) XRegisterNativeResourceTable(XFrameworkTestResourceTable());
  registered = true;
}
#endif
