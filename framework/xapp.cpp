// The application object, its global accessors, run-time classes by name,
// the framework's shared data and the library's start-up.
#include "xapp.h"

#include <afxdisp.h>

#include <cstring>

#include "xresource.h"
#include "xmenu.h"

// Ties a program's life to the framework's shared state: InitApplication sets the registry root,
// ExitInstance frees the shared globals, and the free accessors reach the running XApp through
// XGetApp. File-scope XRTClassInit objects build a linked list of named classes that
// XFindRuntimeClass searches before MFC's own class lists. XFrameworkLibraryAttach and
// XLoadResourceLibrary each join a module to MFC's chain once; a repeated call returns early.
IMPLEMENT_DYNAMIC(XApp, CWXApp)

XApp::XApp(LPCTSTR lpszAppName) : CWXApp(lpszAppName) { XMenuBar::SetDefaultMenuBarClass(RUNTIME_CLASS(XMenuBar)); }

BEGIN_MESSAGE_MAP(XApp, CWXApp)
  ON_COMMAND(ID_APP_EXIT, OnAppQuit)
END_MESSAGE_MAP()

namespace {

// The same strings, in this order, name the registry root and the nested levels of the data
// folder, so changing one moves both the settings and the files.
constexpr uint32_t kRootStringIDs[3] = {24110, 24111, 24112};
constexpr DWORD kFrameStyle = 0x00CF8000;  // overlapped window with the document title

// The invalid value has every bit set, so without the first test a missing path would pass as a
// directory. A plain file of that name gives false.
bool FolderExists(const char* path) {
  DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// MFC calls this before InitInstance and ends the program on FALSE, so no later code runs with an
// unset registry root.
BOOL XApp::InitApplication() {
  XCString names[3];
  for (int i = 0; i < 3; ++i)
    if (!XLoadString(names[i], kRootStringIDs[i])) return FALSE;  // the resource library is missing
  fRegistry.SetRoot(names[0], names[1], names[2]);
  return CWXApp::InitApplication();
}

BOOL XApp::InitInstance() {
  if (!AfxOleInit()) return FALSE;
  AfxEnableControlContainer();
  return TRUE;
}

// The shared globals go while OLE is still up. The exit code is the wParam of the last message
// fetched, which for WM_QUIT is the value given to PostQuitMessage.
int XApp::ExitInstance() {
  XDestroyFrameworkGlobals();
  AfxOleTerm();
  return static_cast<int>(m_msgCur.wParam);
}

BOOL XApp::LoadMainFrame(CFrameWnd* frame, UINT resourceID) {
  fMainFrameResourceID = resourceID;
  // Set before LoadFrame so that code running during window creation already finds the main
  // window.
  m_pMainWnd = frame;
  return frame->LoadFrame(resourceID, kFrameStyle, nullptr, nullptr);
}

void XApp::OnAppQuit() { OnAppExit(); }

// The application does not own the output. The caller keeps the returned one to put it back, and
// must uninstall an output before deleting it.
XStatusOutput* XApp::SetStatusOutput(XStatusOutput* output) {
  XStatusOutput* previous = fStatusOutput;
  fStatusOutput = output;
  return previous;
}

void XApp::DisplayStatusMessage(const XString& text) {
  if (fStatusOutput != nullptr) fStatusOutput->DisplayMessage(text);
}

// Only a complete path is cached. A failure at any step leaves the member empty, so the next call
// tries again from the start.
const XCString& XApp::GetAppDataFolder() {
  if (!fAppDataFolder.IsEmpty()) return fAppDataFolder;
  char buffer[MAX_PATH] = {};
  if (SHGetFolderPathGlue(nullptr, 0x801A, nullptr, 0, buffer) != 0) return fAppDataFolder;
  XCString path = buffer;
  // A drive root such as "C:\" already ends in the separator. The empty test comes first so that
  // the index is never -1.
  if (path.GetLength() < MAX_PATH && (path.IsEmpty() || path[path.GetLength() - 1] != '\\')) path += '\\';
  if (!FolderExists(path)) return fAppDataFolder;
  for (uint32_t id : kRootStringIDs) {
    XCString name;
    if (!XLoadString(name, id)) return fAppDataFolder;
    path += name;
    path += '\\';
    // CreateDirectory makes one level only, so each level is checked and made in turn: names A, B
    // and C under "D:\Data\" end as "D:\Data\A\B\C\".
    if (!FolderExists(path) && !::CreateDirectoryA(path, nullptr)) return fAppDataFolder;
  }
  fAppDataFolder = path;
  return fAppDataFolder;
}

// ---------------------------------------------------------------------------
// Global accessors.

XApp* XGetApp() {
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr && pApp->IsKindOf(RUNTIME_CLASS(XApp)) ? static_cast<XApp*>(pApp) : nullptr;
}

CWnd* XGetMainWnd() {
  // Works on the calling thread, so a second UI thread gets its own main window and not the
  // application's.
  CWinThread* pThread = AfxGetThread();
  return pThread != nullptr ? pThread->GetMainWnd() : nullptr;
}

XRegistry* XGetAppRegistry() {
  XApp* app = XGetApp();
  return app != nullptr ? &app->GetRegistry() : nullptr;
}

bool XGetAppDataFolder(char* buffer, int32_t size) {
  XApp* app = XGetApp();
  if (app == nullptr || buffer == nullptr || size <= 0) return false;
  const XCString& path = app->GetAppDataFolder();
  if (path.IsEmpty()) return false;
  // Keeps one byte for the terminator: size 10 copies at most 9 characters. A longer path is cut
  // and the result is still true.
  int32_t length = path.GetLength() < size - 1 ? path.GetLength() : size - 1;
  std::memcpy(buffer, static_cast<const char*>(path), static_cast<size_t>(length));
  buffer[length] = '\0';
  return true;
}

bool XGetAppDataFolder(unsigned char* pascalBuffer, int32_t size) {
  XApp* app = XGetApp();
  if (app == nullptr || pascalBuffer == nullptr || size < 2) return false;
  const XCString& path = app->GetAppDataFolder();
  if (path.IsEmpty()) return false;
  // Two bytes are reserved, the length in front and a terminator behind, so size 10 holds at most
  // 8 characters. The length byte limits the text to 255 whatever the size.
  int32_t length = path.GetLength() < size - 2 ? path.GetLength() : size - 2;
  if (length > 255) length = 255;
  std::memcpy(pascalBuffer + 1, static_cast<const char*>(path), static_cast<size_t>(length));
  pascalBuffer[length + 1] = '\0';
  pascalBuffer[0] = static_cast<unsigned char>(length);
  return true;
}

bool XGetAppFolder(XCString& folder, int16_t listID, int32_t index) {
  char moduleName[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, moduleName, sizeof moduleName);
  // A result equal to the buffer size means the path was cut, so it counts as a failure.
  if (length == 0 || length >= sizeof moduleName) return false;
  folder = moduleName;
  // For "C:\App\x.exe" the last separator is at 6, so Left(7) keeps "C:\App\". With no separator,
  // -1 + 1 gives an empty string.
  folder = folder.Left(folder.ReverseFind('\\') + 1);
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\') folder += '\\';
  if (listID != 0) {
    XString name;
    XGetIndString(name, listID, index, true);
    folder += XCString(reinterpret_cast<const char*>(name.Text()), name.Length());
    folder += '\\';
  }
  // The folder has already been written to the caller's string here, even when the result is
  // false.
  return FolderExists(folder);
}

// The high bit tells whether the key is down at this moment, independent of the messages still
// queued.
bool XKeyState(int virtualKey) { return (::GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// ---------------------------------------------------------------------------
// Run-time classes by name.

namespace {
// The null head is set before any constructor runs, so XRTClassInit objects in different files can
// register in any order.
XRTClassInfo*& RegisteredClasses() {
  static XRTClassInfo* head = nullptr;
  return head;
}

CRuntimeClass* FindInList(CRuntimeClass* pClass, const char* className) {
  for (; pClass != nullptr; pClass = pClass->m_pNextClass)
    if (std::strcmp(pClass->m_lpszClassName, className) == 0) return pClass;
  return nullptr;
}
}  // namespace

// Links the caller's struct itself, so it must stay alive while the list is used and be registered
// only once. The newest entry is found first and hides an older one of the same name.
XRTClassInit::XRTClassInit(XRTClassInfo& info) {
  info.fNext = RegisteredClasses();
  RegisteredClasses() = &info;
}

CRuntimeClass* XFindRuntimeClass(const char* className) {
  for (XRTClassInfo* info = RegisteredClasses(); info != nullptr; info = info->fNext)
    if (std::strcmp(info->fClass->m_lpszClassName, className) == 0) return info->fClass;
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  // Both locks are held across the walk of the libraries and released in reverse order. The pFound
  // test in the loop keeps the module's own class ahead of a library's.
  AfxLockGlobals(CRIT_RUNTIMECLASSLIST);
  CRuntimeClass* pFound = FindInList(pModuleState->m_classList, className);
  AfxLockGlobals(CRIT_DYNLINKLIST);
  for (CDynLinkLibrary* pDLL = pModuleState->m_libraryList; pDLL != nullptr && pFound == nullptr;
       pDLL = pDLL->m_pNextDLL)
    pFound = FindInList(pDLL->m_classList, className);
  AfxUnlockGlobals(CRIT_DYNLINKLIST);
  AfxUnlockGlobals(CRIT_RUNTIMECLASSLIST);
  return pFound;
}

// ---------------------------------------------------------------------------
// Shared data.

namespace {
XFrameworkGlobals* gFrameworkGlobals = nullptr;
}

// Deletes through the virtual destructor of XFrameworkOwned; members never filled are null and
// cost nothing. fControlTables is left to its owner.
XFrameworkGlobals::~XFrameworkGlobals() {
  delete fMenuMap;
  delete fLineWidthPalette;
  delete fColorPalette;
  delete fMenuFontList;
}

XFrameworkGlobals* XGetFrameworkGlobals() {
  if (gFrameworkGlobals == nullptr) gFrameworkGlobals = new XFrameworkGlobals;
  return gFrameworkGlobals;
}

XFrameworkGlobals* XGetFrameworkGlobalsNA() { return gFrameworkGlobals; }

// Clearing the pointer lets a later XGetFrameworkGlobals build a new set instead of returning the
// deleted one.
void XDestroyFrameworkGlobals() {
  delete gFrameworkGlobals;
  gFrameworkGlobals = nullptr;
}

// ---------------------------------------------------------------------------
// Library start-up.

UINT gEMXValidateText = 0;

namespace {
AFX_EXTENSION_MODULE gFrameworkModule;
AFX_EXTENSION_MODULE gResourceModule;
}  // namespace

BOOL XFrameworkLibraryAttach(HINSTANCE hModule) {
  if (gFrameworkModule.bInitialized) return TRUE;
  if (!AfxInitExtensionModule(gFrameworkModule, hModule)) return FALSE;
  // Has to follow AfxInitExtensionModule, which collects the module's class list that this object
  // takes over.
  new CDynLinkLibrary(gFrameworkModule);  // the chain owns it until the library detaches
  gXSysEnv.Fill(XSysEnv::CurrentFacts());
  // Windows gives every caller that registers this string the same message number, so separate
  // modules agree on it.
  gEMXValidateText = ::RegisterWindowMessageA("EMX_VALIDATETEXT");
  return TRUE;
}

void XFrameworkLibraryDetach() {
  AfxTermExtensionModule(gFrameworkModule);
  // Drops the head only; the entries are not freed, and lookups then rely on MFC's lists.
  RegisteredClasses() = nullptr;
}

HINSTANCE XLoadResourceLibrary(const char* fileName) {
  // Once a library is loaded, its handle is returned whatever file name is passed.
  if (gResourceModule.bInitialized) return gResourceModule.hModule;
  // Only by full path from the program's folder: a library of the same name
  // beside a document or on the search path is never taken.
  XCString path;
  XGetAppFolder(path, 0, 0);
  path += fileName;
  HINSTANCE hLibrary = ::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (hLibrary == nullptr) return nullptr;
  AfxInitExtensionModule(gResourceModule, hLibrary);
  new CDynLinkLibrary(gResourceModule);
  return hLibrary;
}
