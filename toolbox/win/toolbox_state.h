// Library-wide state of the toolbox, private to the library: the current
// port, the port atom and shared empty region made at attach, the platform
// flags, the modules, the standard patterns and the small counters the
// Parts make global. One copy per process; used from the user-interface
// thread only, so nothing is locked.
#pragma once
#include <windows.h>

#include <cstdint>

#include "grafport.h"
#include "qd_types.h"

// Platform flags (set at attach; tests may inject them).
extern unsigned char gIsWin32s;
extern unsigned char gIsWinNT;
extern unsigned char gIsWin95Family;
extern unsigned char gHasNewShell;
extern unsigned char gSharedInstance;
extern int16_t gSystemCodeSet;

namespace toolbox {

struct LibraryState {
  GrafPort* currentPort = nullptr;
  ATOM portAtom = 0;                 // global atom "thePort"
  HRGN sharedEmptyRegion = nullptr;  // initial printerClipRgn of every port
  HINSTANCE processModule = nullptr;
  HINSTANCE libraryModule = nullptr;
  HINSTANCE resourceInstance = nullptr;
  bool graphicsInitialised = false;
  // Standard patterns, loaded by InitGraf from the list "PAT#0".
  XNPattern whitePattern{};
  XNPattern blackPattern{};
  XNPattern grayPattern{};
  XNPattern lightGrayPattern{};
  XNPattern darkGrayPattern{};
  // Small utilities.
  int32_t randomSeed = 0;
  int16_t obscureCount = 0;
  uint8_t gdiCompatibility = 0;
  // Events.
  uint8_t captureFlag = 0;
  int32_t messageCount = 0;
};

LibraryState& State();

inline GrafPort* AsPort(void* port) { return static_cast<GrafPort*>(port); }
// The current port; callers have set one before drawing.
inline GrafPort* ThePort() { return State().currentPort; }

// The all-ones and all-zero patterns used for comparisons.
const XNPattern& AllBlackPattern();
const XNPattern& AllWhitePattern();

// Looks a resource up by name and type in the resource instance, the library
// module and the process module, in that order; null when none holds it.
const uint8_t* FindLibraryResource(const char* name, LPCSTR type, size_t* size);

}  // namespace toolbox
