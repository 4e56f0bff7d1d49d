// Makes the resource library's name lists available to a calculation test:
// the native build always searches its table; the Windows build loads the
// library from beside the test program.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include "xapp.h"
#endif

namespace tabulo::core::testing {

inline bool UseCalcResources() {
#ifdef _WIN32
  static const bool loaded = [] {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    return XLoadResourceLibrary() != nullptr;
  }();
  return loaded;
#else
  return true;
#endif
}

}  // namespace tabulo::core::testing
