// The library-wide state (see toolbox_state.h) and the resource lookup the
// pattern lists use.
#include "toolbox_state.h"

// Holds the library's shared state and finds resources for it. State() returns the one
// LibraryState, and FindLibraryResource reads the module handles kept there, so those handles must
// be set before a lookup can reach their modules.
unsigned char gIsWin32s = 0;
unsigned char gIsWinNT = 0;
unsigned char gIsWin95Family = 0;
unsigned char gHasNewShell = 0;
unsigned char gSharedInstance = 0;
int16_t gSystemCodeSet = 0;

namespace toolbox {

LibraryState& State() {
  static LibraryState state;
  return state;
}

const XNPattern& AllBlackPattern() {
  static const XNPattern black{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  return black;
}

const XNPattern& AllWhitePattern() {
  static const XNPattern white{{0, 0, 0, 0, 0, 0, 0, 0}};
  return white;
}

// Writes *size only once the resource is loaded; on an earlier failure the caller's value stays as
// it was.
static const uint8_t* FindInModule(HINSTANCE module, const char* name, LPCSTR type, size_t* size) {
  HRSRC found = FindResourceA(module, name, type);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  if (loaded == nullptr) return nullptr;
  *size = SizeofResource(module, found);
  return static_cast<const uint8_t*>(LockResource(loaded));
}

const uint8_t* FindLibraryResource(const char* name, LPCSTR type, size_t* size) {
  const LibraryState& state = State();
  HINSTANCE modules[] = {state.resourceInstance, state.libraryModule, state.processModule,
                         GetModuleHandleA(nullptr)};
  // Null handles are skipped because FindResourceA takes null as the main program, which is meant
  // to be searched last.
  for (HINSTANCE module : modules) {
    if (module == nullptr) continue;
    if (const uint8_t* data = FindInModule(module, name, type, size)) return data;
  }
  return nullptr;
}

}  // namespace toolbox
