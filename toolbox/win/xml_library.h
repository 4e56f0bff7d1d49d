// Start-up and shut-down of the toolbox library: what happens when the
// library is loaded into and unloaded from a process, the platform flags it
// detects, the module that holds its own dialogs, and the palette holder.
//
// The library is meant to be an extension library of the application
// framework, whose resources join the framework's resource chain. That
// framework step is reached through XMLExtensionModuleHooks, so the library
// builds and runs with plain Win32; XMLInstallFrameworkModuleHooks
// (xml_framework_module.h) connects the framework's own.
#pragma once
#include <windows.h>

#include <cstdint>

// Connected by the framework: initialise the library as an extension module
// (and put its resources in the resource chain); false refuses the load.
struct XMLExtensionModuleHooks {
  BOOL (*initialise)(HINSTANCE libraryModule);
  void (*terminate)();
};
void XMLSetExtensionModuleHooks(const XMLExtensionModuleHooks* hooks);  // null: none

// The library entry's process attach and detach (called from DllMain, or by
// the program itself when the library is linked in statically).
BOOL XMLLibraryProcessAttach(HINSTANCE libraryModule);
void XMLLibraryProcessDetach();

unsigned char SetXMacLibResourceInstance(HINSTANCE module);
HINSTANCE GetXMacLibResourceInstance();

// Accepted for compatibility; change nothing.
void XDetachResource(char** handle);
class XNDialog {
 public:
  static void ResetAlertStage();
};

// The holder of the library-wide window palette: created on first request,
// destroyed by XQD::ShutDownGraf; deletes the object it holds.
class XMLPaletteHolder {
 public:
  virtual ~XMLPaletteHolder();
  HGDIOBJ object = nullptr;
};
XMLPaletteHolder* XMLGetPaletteHolder();
void XMLDestroyPaletteHolder();

namespace toolbox {
// How the platform is asked for its version; tests replace it to reach the
// branches of other Windows families. Returns false when the query fails.
using VersionQuery = bool (*)(DWORD* platformId, DWORD* majorVersion);
void SetVersionQuery(VersionQuery query);  // null: GetVersionEx
}  // namespace toolbox
