// The application object of every program of the system, its global
// accessors, the run-time classes that can be created by name, the
// framework's shared data, and the framework library's start-up.
//
// Start-up: XFrameworkLibraryAttach joins the framework to the class and
// resource chains and fills the system environment; XLoadResourceLibrary
// adds the resource library. Then InitApplication sets the registry root from
// strings 24110-24112 (all three must load), and the derived application's
// InitInstance calls the base InitInstance and LoadMainFrame.
#pragma once
#include <wfc.h>

#include "xregistry.h"
#include "core/xstring.h"
#include "xsysenv.h"

// Status texts go to the installed output; the base does nothing.
class XStatusOutput {
 public:
  virtual ~XStatusOutput() = default;
  virtual void DisplayMessage(const XString& text) {}
};

class XApp : public CWXApp {
  DECLARE_DYNAMIC(XApp)
 public:
  // Makes XMenuBar the class of the menu-bar objects of windows.
  explicit XApp(LPCTSTR lpszAppName = nullptr);

  BOOL InitApplication() override;
  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL OnIdle(LONG lCount) override { return CWXApp::OnIdle(lCount); }

  // Makes the frame the main window and loads it from the resource id with
  // the overlapped style plus the document-title flag (0x00CF8000).
  BOOL LoadMainFrame(CFrameWnd* frame, UINT resourceID);
  UINT GetMainFrameResourceID() const { return fMainFrameResourceID; }
  void OnAppQuit();

  XStatusOutput* SetStatusOutput(XStatusOutput* output);
  void DisplayStatusMessage(const XString& text);
  XRegistry& GetRegistry() { return fRegistry; }
  // The per-user data folder ending in "\", created when missing; empty when
  // it cannot be had. Computed once.
  const XCString& GetAppDataFolder();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  XStatusOutput* fStatusOutput = nullptr;
  XRegistry fRegistry;
  XCString fAppDataFolder;
  UINT fMainFrameResourceID = 0;
};

XApp* XGetApp();
CWnd* XGetMainWnd();
XRegistry* XGetAppRegistry();
bool XGetAppDataFolder(char* buffer, int32_t size);
bool XGetAppDataFolder(unsigned char* pascalBuffer, int32_t size);
// The program's folder ending in "\", with the string at index (from 0) of
// the list appended as a sub-folder when listID is not 0; false when the
// module name cannot be read or the folder does not exist.
bool XGetAppFolder(XCString& folder, int16_t listID, int32_t index);
bool XKeyState(int virtualKey);

// Run-time classes creatable by name: an XRTClassInit at file scope puts its
// class at the head of the list. The lookup walks that list, then the class
// lists of the module and of every extension library.
struct XRTClassInfo {
  CRuntimeClass* fClass;
  XRTClassInfo* fNext;
};
class XRTClassInit {
 public:
  explicit XRTClassInit(XRTClassInfo& info);
};
CRuntimeClass* XFindRuntimeClass(const char* className);

// Objects the framework's shared data owns.
class XFrameworkOwned {
 public:
  virtual ~XFrameworkOwned() = default;
};

// One per application, made on first use, deleted by ExitInstance.
struct XFrameworkGlobals {
  ~XFrameworkGlobals();
  XFrameworkOwned* fMenuMap = nullptr;
  XFrameworkOwned* fMenuFontList = nullptr;
  bool fTrackingPopup = false;
  XFrameworkOwned* fLineWidthPalette = nullptr;
  XFrameworkOwned* fColorPalette = nullptr;
  void* fControlTables = nullptr;  // owned by the dialog views
};
XFrameworkGlobals* XGetFrameworkGlobals();
XFrameworkGlobals* XGetFrameworkGlobalsNA();  // null when not made
void XDestroyFrameworkGlobals();

// The framework library's entry: joins its module to the class and resource
// chains; false when the extension module cannot be initialised.
BOOL XFrameworkLibraryAttach(HINSTANCE hModule);
void XFrameworkLibraryDetach();
extern UINT gEMXValidateText;  // registered message "EMX_VALIDATETEXT"

// Loads the resource library as data (no code of it runs) from the program's
// folder and joins it to the resource chain; null when missing.
HINSTANCE XLoadResourceLibrary(const char* fileName = "QVRSRC.DLL");
