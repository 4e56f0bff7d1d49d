// Process attach and detach of the toolbox library, platform detection and
// the resource instance. Under Win32s the library's data is shared by every
// process that loads it, so a second process only marks itself shared and
// neither makes nor deletes the port atom and region.
#include <cstring>

#include "intl/xintl.h"
#include "platform_detection.h"
#include "toolbox_state.h"
#include "xml_library.h"

using toolbox::State;

namespace {

// Sets up and tears down the library's per-process state. Attach runs the optional initialise
// hook, makes the shared region and atom, then detects the platform and the system code set;
// detach undoes the region and atom and runs the terminate hook. A process that finds the Win32s
// flag already set only marks itself as shared. Hooks and a replacement version query have to be
// installed before attach to have an effect there. The palette holder has its own lifetime, from
// first request to explicit destruction.
XMLExtensionModuleHooks gHooks{nullptr, nullptr};
toolbox::VersionQuery gVersionQuery = nullptr;
XMLPaletteHolder* gPaletteHolder = nullptr;

constexpr char kPortAtomName[] = "thePort";

// On failure the outputs are not written, so the caller's defaults stay in force.
bool QueryWindowsVersion(DWORD* platformId, DWORD* majorVersion) {
  OSVERSIONINFOA info;
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;  // 148 bytes
  if (!GetVersionExA(&info)) return false;
  *platformId = info.dwPlatformId;
  *majorVersion = info.dwMajorVersion;
  return true;
}

// With TCI_SRCCODEPAGE the first parameter carries the code page number itself, not an address,
// which explains the cast. A failed translation gives code set 0.
int16_t SystemCodeSet() {
  CHARSETINFO info{};
  if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(GetACP())), &info,
                            TCI_SRCCODEPAGE))
    return 0;
  return XWinCharSetToCodeSet(static_cast<int16_t>(info.ciCharset));
}

BOOL CALLBACK FindOldApplicationWindow(HWND window, LPARAM found) {
  // Six characters and the terminator fit, so a longer class name is cut and matches if it begins
  // with the same six.
  char className[7] = {0};  // at most 6 characters are compared
  GetClassNameA(window, className, sizeof className);
  if (std::strcmp(className, "QVPRO3") == 0) {
    *reinterpret_cast<bool*>(found) = true;
    // FALSE stops the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

namespace toolbox {
void SetVersionQuery(VersionQuery query) { gVersionQuery = query; }
}  // namespace toolbox

// The structure is copied, so the caller's need not outlive the call; null removes both hooks.
void XMLSetExtensionModuleHooks(const XMLExtensionModuleHooks* hooks) {
  gHooks = hooks != nullptr ? *hooks : XMLExtensionModuleHooks{nullptr, nullptr};
}

BOOL XMLLibraryProcessAttach(HINSTANCE libraryModule) {
  if (gHooks.initialise != nullptr && !gHooks.initialise(libraryModule)) return FALSE;
  // The flag is set further down by the first process to attach, so finding it set on entry means
  // that the shared data is already initialised.
  if (gIsWin32s) {
    gSharedInstance = 1;
    return TRUE;
  }
  toolbox::LibraryState& state = State();
  state.processModule = GetModuleHandleA(nullptr);
  state.libraryModule = libraryModule;
  state.sharedEmptyRegion = CreateRectRgn(0, 0, 0, 0);
  state.portAtom = GlobalAddAtomA(kPortAtomName);
  // A failed attach undoes its own work: the region is deleted and the terminate hook balances the
  // initialise hook.
  if (state.portAtom == 0) {  // -108: not enough memory
    DeleteObject(state.sharedEmptyRegion);
    state.sharedEmptyRegion = nullptr;
    if (gHooks.terminate != nullptr) gHooks.terminate();
    return FALSE;
  }
  // These values apply when the query fails; the platform flags are then left untouched.
  DWORD platformId = toolbox::kPlatformNT;
  DWORD majorVersion = 4;
  const toolbox::VersionQuery query = gVersionQuery != nullptr ? gVersionQuery : QueryWindowsVersion;
  if (query(&platformId, &majorVersion)) {
    const toolbox::PlatformFlags flags = toolbox::DecidePlatform(platformId, majorVersion);
    gIsWin32s = flags.isWin32s;
    gIsWinNT = flags.isWinNT;
    gIsWin95Family = flags.isWin95Family;
    gHasNewShell = flags.hasNewShell;
  }
  gSystemCodeSet = SystemCodeSet();
  return TRUE;
}

// The fields are cleared after deletion so that a second call deletes nothing twice. The terminate
// hook runs for shared instances too.
void XMLLibraryProcessDetach() {
  if (!gSharedInstance) {
    toolbox::LibraryState& state = State();
    if (state.sharedEmptyRegion != nullptr) DeleteObject(state.sharedEmptyRegion);
    if (state.portAtom != 0) GlobalDeleteAtom(state.portAtom);
    state.sharedEmptyRegion = nullptr;
    state.portAtom = 0;
  }
  if (gHooks.terminate != nullptr) gHooks.terminate();
}

// Returns 0 and keeps the present instance for a shared process, or under Win32s when the window
// sought is open.
unsigned char SetXMacLibResourceInstance(HINSTANCE module) {
  if (gSharedInstance) return 0;
  if (gIsWin32s) {
    bool found = false;
    EnumWindows(FindOldApplicationWindow, reinterpret_cast<LPARAM>(&found));
    if (found) return 0;
  }
  State().resourceInstance = module;
  return 1;
}

HINSTANCE GetXMacLibResourceInstance() { return State().resourceInstance; }

static void AcceptAndIgnore() {}
void XDetachResource(char**) { AcceptAndIgnore(); }
void XNDialog::ResetAlertStage() { AcceptAndIgnore(); }

XMLPaletteHolder::~XMLPaletteHolder() {
  if (object != nullptr) DeleteObject(object);
}

// Created on first use and owned by the library; the pointer is invalid after
// XMLDestroyPaletteHolder, and a later call makes a new holder.
XMLPaletteHolder* XMLGetPaletteHolder() {
  if (gPaletteHolder == nullptr) gPaletteHolder = new XMLPaletteHolder();
  return gPaletteHolder;
}

void XMLDestroyPaletteHolder() {
  delete gPaletteHolder;
  gPaletteHolder = nullptr;
}
