// The automation server's module, start-up, shut-down and lifetime rules.
#include "automation_server.h"

#include "afxdisp.h"
#include "automation_objects.h"
#include "event_log.h"
#include "shell_state.h"

namespace tabulo::app::automation {
namespace {

// Starts and stops the program's COM server and helps decide when the program may end. Start-up
// registers the classes, makes the documents collection and the application object, and records in
// the shared hold how many module locks exist by then. Later checks compare the lock count with
// that number to tell the program's own objects from clients' use. Giving up the objects lowers
// the number and releases them, and this has to happen before the module and COM are shut down.
HRESULT UpdateApplicationRegistry(BOOL doRegister);
HRESULT UpdateDocumentRegistry(BOOL doRegister);
HRESULT UpdateDocumentsRegistry(BOOL doRegister);

constexpr UINT kAppIdScript = 1100;
constexpr UINT kApplicationDescription = 1102, kDocumentDescription = 1103, kDocumentsDescription = 1104;

// The closing row of nulls ends the table, which is handed to Init without a length.
atl::ObjectEntry gObjectMap[] = {
    {&CLSID_Application, UpdateApplicationRegistry, atl::CreateObject<ApplicationObject>, nullptr},
    {&CLSID_Document, UpdateDocumentRegistry, atl::CreateObject<DocumentObject>, nullptr},
    {&CLSID_Documents, UpdateDocumentsRegistry, atl::CreateObject<DocumentsObject>, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// The first lock keeps the program running without a user; the last unlock,
// with nothing held by the application, lets it go.
class ProgramModule : public atl::Module {
 public:
  LONG Lock() override {
    LONG locks = Module::Lock();
    // Only the step from 0 to 1 locks the application, so any number of module locks costs a
    // single application lock.
    if (locks == 1 && !Hold().released) AfxOleLockApp();
    return locks;
  }
  LONG Unlock() override {
    LONG locks = Module::Unlock();
    if (locks == 0 && Hold().heldObjects == 0 && !Hold().released) {
      // Set before the unlock, because unlocking can begin the program's shutdown and lead back
      // here. Once it is set, neither method touches the application lock again.
      Hold().released = true;
      AfxOleUnlockApp();
    }
    return locks;
  }
};
ProgramModule gModule;
// A depth and not a flag: when one client call runs inside another, the end of the inner one
// leaves the outer one counted.
int gClientCalls = 0;

HRESULT UpdateApplicationRegistry(BOOL doRegister) {
  HRESULT result = gModule.UpdateRegistryFromResource(kAppIdScript, doRegister);
  if (FAILED(result)) return result;
  return gModule.UpdateRegistryClass(CLSID_Application, L"QVPro.Application.5", L"QVPro.Application",
                                     kApplicationDescription, true, doRegister);
}
HRESULT UpdateDocumentRegistry(BOOL doRegister) {
  return gModule.UpdateRegistryClass(CLSID_Document, L"QVPro.Document.5", L"QVPro.Document", kDocumentDescription,
                                     true, doRegister);
}
HRESULT UpdateDocumentsRegistry(BOOL doRegister) {
  return gModule.UpdateRegistryClass(CLSID_Documents, L"QVPro.Documents.5", L"QVPro.Documents",
                                     kDocumentsDescription, true, doRegister);
}

}  // namespace

void StartAutomationServer(HINSTANCE instance, bool startedForAutomation) {
  AutomationHold& hold = Hold();
  ::CoInitialize(nullptr);
  gModule.Init(gObjectMap, instance, LIBID_QVPRO50Lib);
  // When COM starts the program for a client, the registration it used is already there, so only
  // an ordinary start writes it. A failure is logged and start-up goes on.
  if (!startedForAutomation) {
    HRESULT registered = gModule.RegisterServer(true);
    LogEvent("automation registered %08lx", static_cast<unsigned long>(registered));
  }
  gModule.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTI_SEPARATE);
  // The collection must be in the hold before the application object is created, since that
  // object's constructor takes it from there.
  hold.documents = new DocumentsObject;
  hold.documents->AddRef();
  atl::CreateObject<ApplicationObject>(IID_IQVIAppn, reinterpret_cast<void**>(&hold.application));
  if (hold.application != nullptr) {
    // The weak registration lets clients find the running object without keeping it alive, so the
    // cookie is stored for revoking it before the object goes.
    hold.application->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&hold.applicationUnknown));
    ::RegisterActiveObject(hold.applicationUnknown, CLSID_Application, ACTIVEOBJECT_WEAK, &hold.activeCookie);
  }
  // Taken last, so that it includes the locks of the objects just made.
  hold.heldObjects = gModule.LockCount();
}

void RevokeClassObjects() { gModule.RevokeClassObjects(); }

void StopAutomationServer() {
  // The releases must run while the module and COM are still up.
  GiveUpAutomationObjects();
  LogEvent("automation ending, %ld locks", gModule.LockCount());
  gModule.Term();
  ::CoUninitialize();
}

void GiveUpAutomationObjects() {
  AutomationHold& hold = Hold();
  // A second call finds both pointers null and returns, so shutdown may follow an earlier giving
  // up.
  if (hold.application == nullptr && hold.documents == nullptr) return;
  if (hold.activeCookie != 0) ::RevokeActiveObject(hold.activeCookie, nullptr);
  hold.activeCookie = 0;
  // Taken out of the hold first: releasing them may end other objects that
  // look at it. The documents' objects count themselves off as they go.
  IQVIAppn* application = hold.application;
  IUnknown* unknown = hold.applicationUnknown;
  DocumentsObject* documents = hold.documents;
  hold.application = nullptr;
  hold.applicationUnknown = nullptr;
  hold.documents = nullptr;
  // Lowered before the releases, because the unlocks they cause look at this number. From 2 it
  // falls to 0 when both objects were held, which allows the last unlock to let the program go.
  hold.heldObjects -= (application != nullptr ? 1 : 0) + (documents != nullptr ? 1 : 0);
  LogEvent("automation given up, %ld locks", gModule.LockCount());
  // This and the next pointer are two references to the same application object, and both have to
  // be given back.
  if (unknown != nullptr) unknown->Release();
  if (application != nullptr) application->Release();
  if (documents != nullptr) documents->Release();
}

bool ClientsHoldProgram() {
  const AutomationHold& hold = Hold();
  // With 2 held objects, 3 locks still answer false and 4 answer true.
  return gModule.LockCount() > hold.heldObjects + 1;
}

void AddDocumentObject(shell::DocRecord* record, const std::string& fullPath) {
  // Once the hold has been given up there is no collection, and the call does nothing.
  if (Hold().documents != nullptr) Hold().documents->AddDocument(record, fullPath);
}

void RemoveDocumentObject(shell::DocRecord* record, const std::string& fullPath) {
  if (Hold().documents != nullptr) Hold().documents->RemoveDocument(fullPath);
}

// True only while a client's call is running and the user has not taken control of the program.
bool AlertsRecordedOnly() { return gClientCalls > 0 && !AfxOleGetUserCtrl(); }
ClientCall::ClientCall() { ++gClientCalls; }
ClientCall::~ClientCall() { --gClientCalls; }

// What the application object's end means for the server (called by it).
void ApplicationObjectGone() {
  AutomationHold& hold = Hold();
  CWnd* main = AfxGetMainWnd();
  const bool held = hold.application != nullptr || hold.documents != nullptr;
  // Giving up needs all of these: a hidden main window, a start for automation, objects still
  // held, and no locks beyond the program's own.
  if (main != nullptr && !::IsWindowVisible(main->m_hWnd) && StartedForAutomation() && held &&
      hold.heldObjects == gModule.LockCount()) {
    // Releasing the application object can run its destructor and so call this function again; the
    // hold is empty by then, so the inner call does not give up a second time.
    GiveUpAutomationObjects();
  }
  // The count is read afresh, as giving up may have lowered it.
  if (gModule.LockCount() == 0) {
    hold.application = nullptr;
    hold.documents = nullptr;
  }
}

}  // namespace tabulo::app::automation
