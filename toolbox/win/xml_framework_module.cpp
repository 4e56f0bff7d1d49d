// The framework side of the toolbox library's start-up: its extension-module
// record is made on process attach and removed on detach, so the library's
// dialogs, pictures and strings are found through the framework's resource
// chain after the application's own module.
#include "xml_framework_module.h"

#include "afxwin.h"
#include "xml_library.h"

namespace {

AFX_EXTENSION_MODULE gToolboxModule;

BOOL InitialiseToolboxModule(HINSTANCE libraryModule) {
  if (!AfxInitExtensionModule(gToolboxModule, libraryModule)) return FALSE;
  new CDynLinkLibrary(gToolboxModule);  // the chain owns it until the library detaches
  return TRUE;
}

void TerminateToolboxModule() { AfxTermExtensionModule(gToolboxModule); }

}  // namespace

void XMLInstallFrameworkModuleHooks() {
  static const XMLExtensionModuleHooks hooks{InitialiseToolboxModule, TerminateToolboxModule};
  XMLSetExtensionModuleHooks(&hooks);
}
