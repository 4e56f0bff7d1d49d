// The program as a local automation server: the module with its lock rules,
// the class objects and registration at start-up, the objects the
// application holds itself and when it gives them up, the document objects
// that follow the document windows, and the shell's file types.
#pragma once
#include <windows.h>
#include <objbase.h>

#include <string>

struct IQVIAppn;
struct IQVIDocuments;

namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::app::automation {

class DocumentsObject;

// The automation objects the application object holds.
struct AutomationHold {
  IQVIAppn* application = nullptr;
  DocumentsObject* documents = nullptr;
  IUnknown* applicationUnknown = nullptr;
  LONG heldObjects = 0;  // objects the application holds itself (its two and one per document)
  DWORD activeCookie = 0;
  bool released = false;  // the last lock went with nothing held: the program may end
};
// The application's hold and whether the program was started for a client
// (made in program/qvpro_app.cpp: the application object keeps both).
AutomationHold& Hold();
bool StartedForAutomation();

// Start-up: COM, the module, registration (unless started for automation),
// the class objects, the application's own objects and the active object.
void StartAutomationServer(HINSTANCE instance, bool startedForAutomation);
// Shut-down: class objects released, the module ended, COM ended.
void StopAutomationServer();
// The main frame goes: no new clients.
void RevokeClassObjects();
// The application lets go of its own objects (closing, or its last client gone).
void GiveUpAutomationObjects();
// The application object's end: when the program was started for a client
// that has now let go of it, the application gives up its own objects.
void ApplicationObjectGone();
// Whether clients hold more objects than the application's own plus one:
// closing then only hides the main window.
bool ClientsHoldProgram();

// A document window was made or is being freed.
void AddDocumentObject(shell::DocRecord* record, const std::string& fullPath);
void RemoveDocumentObject(shell::DocRecord* record, const std::string& fullPath);

// The program's seven file types under HKEY_CLASSES_ROOT.
void RegisterFileTypes();

// Whether an alert now is to be recorded only: a client's call runs while no
// user controls the program.
bool AlertsRecordedOnly();
class ClientCall {
 public:
  ClientCall();
  ~ClientCall();
};

}  // namespace tabulo::app::automation
