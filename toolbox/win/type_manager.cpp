// Run-time binding of the type manager's thunk library (see type_manager.h).
#include "type_manager.h"

#include <windows.h>

#include <cstring>

#include "toolbox_state.h"

namespace toolbox {
namespace {

using FontAvailableProc = int(WINAPI*)(const char*, int32_t, int32_t, int32_t, int32_t);
using NoArgumentProc = int(WINAPI*)();

// Holds the loaded module and its entry points. BindTypeManager fills it in, and the TypeManager
// functions below test the pointer they need before calling it, so they may run before binding or
// without the library.
struct Binding {
  HMODULE module = nullptr;
  FontAvailableProc fontAvailable = nullptr;
  NoArgumentProc properlyLoaded = nullptr;
  NoArgumentProc forceExactWidth = nullptr;
  NoArgumentProc clearAllForce = nullptr;
};

Binding& TheBinding() {
  static Binding binding;
  return binding;
}

// "SYSTEM\QVATM32.DLL" beside the main program, or plain "SYSTEM\" when its
// path cannot be examined.
HMODULE LoadBesideProgram() {
  if (GetFileAttributesA("SYSTEM\\QVATM32.DLL") == INVALID_FILE_ATTRIBUTES) return nullptr;
  // The 32 extra bytes leave room for the suffix: "SYSTEM\QVATM32.DLL" is 18 characters plus a
  // terminator, written after the last backslash of a path of at most MAX_PATH.
  char path[MAX_PATH + 32] = "";
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  char* slash = length > 0 ? std::strrchr(path, '\\') : nullptr;
  if (slash != nullptr) {
    std::strcpy(slash + 1, "SYSTEM\\QVATM32.DLL");
  } else {
    std::strcpy(path, "SYSTEM\\QVATM32.DLL");
  }
  return LoadLibraryA(path);
}

}  // namespace

void BindTypeManager() {
  Binding& binding = TheBinding();
  // Once a module is bound, later calls return here. After a failed attempt the module is still
  // null, so another call searches again.
  if (!gIsWin95Family || binding.module != nullptr) return;
  HMODULE module = LoadBesideProgram();
  if (module == nullptr) {
    char found[MAX_PATH];
    if (SearchPathA(nullptr, "QVATM32.DLL", nullptr, MAX_PATH, found, nullptr) != 0) {
      module = LoadLibraryA(found);
    }
  }
  if (module == nullptr) return;
  binding.module = module;
  // The decorated names carry the size of the arguments: @20 is five 4-byte arguments, matching
  // FontAvailableProc, and @0 is none. A changed signature would unbalance the stack. An export
  // that is not found leaves its own pointer null without affecting the others.
  binding.fontAvailable = reinterpret_cast<FontAvailableProc>(
      reinterpret_cast<void*>(GetProcAddress(module, "_QV32_ATMFontAvailable@20")));
  binding.properlyLoaded = reinterpret_cast<NoArgumentProc>(
      reinterpret_cast<void*>(GetProcAddress(module, "_QV32_ATMProperlyLoaded@0")));
  binding.forceExactWidth = reinterpret_cast<NoArgumentProc>(
      reinterpret_cast<void*>(GetProcAddress(module, "_QV32_ATMForceExactWidth@0")));
  binding.clearAllForce = reinterpret_cast<NoArgumentProc>(
      reinterpret_cast<void*>(GetProcAddress(module, "_QV32_ATMClearAllForce@0")));
}

bool TypeManagerHasFont(const char* name) {
  const Binding& binding = TheBinding();
  // The null test comes first, so an unbound library answers false without a call.
  return binding.fontAvailable != nullptr && binding.fontAvailable(name, 400, 0, 0, 0) != 0;
}

bool TypeManagerProperlyLoaded() {
  const Binding& binding = TheBinding();
  return binding.properlyLoaded != nullptr && binding.properlyLoaded() != 0;
}

void TypeManagerForceExactWidth() {
  if (TheBinding().forceExactWidth != nullptr) TheBinding().forceExactWidth();
}

void TypeManagerClearAllForce() {
  if (TheBinding().clearAllForce != nullptr) TheBinding().clearAllForce();
}

}  // namespace toolbox
