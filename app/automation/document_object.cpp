// A Document object: the file it stands for, and what a client may do with
// its window: save, close, activate, run one of its scripts.
#include "afxwin.h"
#include "alert_wiring.h"
#include "automation_objects.h"
#include "automation_server.h"
#include "event_log.h"
#include "editing/host_locks.h"
#include "script_list_models.h"
#include "storage_engine.h"
#include "store_key.h"
#include "subsystem_seams.h"

namespace tabulo::app::automation {
namespace {

constexpr DWORD kLongestFullName = 260;
constexpr uint8_t kScriptsArea = 17;  // [17], the document's scripts

// The script of the document with exactly this name, its id key in `id`.
bool FindScript(shell::DocRecord* record, const std::string& name, scripts_dialog::ScriptKey* id) {
  for (const scripts_dialog::ScriptKey& key : scripts_dialog::StoredScriptOrder(&record->core)) {
    if (scripts_dialog::ScriptName(&record->core, key.data()) == name) {
      *id = key;
      return true;
    }
  }
  return false;
}

}  // namespace

void DocumentObject::TakeFile(const std::string& fullName, shell::DocRecord* record) {
  fFullName = fullName;
  size_t slash = fullName.find_last_of('\\');
  fPath = slash == std::string::npos ? std::string() : fullName.substr(0, slash);
  fRecord = record;
}

bool DocumentObject::IsActive() const {
  if (fRecord == nullptr || fRecord->window == nullptr) return false;
  if (shell::DocRecord* front = FrontDocument()) return front == fRecord;
  // No document window in front: the first listed one counts as active.
  CMDIFrameWnd* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  HWND first = main != nullptr ? ::GetWindow(main->m_hWndMDIClient, GW_CHILD) : nullptr;
  return first == static_cast<HWND>(fRecord->window);
}

STDMETHODIMP DocumentObject::get_Application(VARIANT* result) { return ReturnObject(Hold().application, result); }
STDMETHODIMP DocumentObject::get_Parent(VARIANT* result) { return ReturnObject(Hold().documents, result); }
STDMETHODIMP DocumentObject::get_FullName(BSTR* result) { return ReturnText(Wide(fFullName), result); }
STDMETHODIMP DocumentObject::get_Path(BSTR* result) { return ReturnText(Wide(fPath), result); }

STDMETHODIMP DocumentObject::put_FullName(BSTR name) {
  wchar_t full[kLongestFullName] = {};
  DWORD length = ::GetFullPathNameW(name != nullptr ? name : L"", kLongestFullName, full, nullptr);
  if (length == 0 || length >= kLongestFullName) return E_INVALIDARG;
  fFullName = Narrow(std::wstring(full, length));
  fRecord = nullptr;
  shell::DocRecord* open = OpenWindowOfPath(fFullName);
  if (open == nullptr) return S_FALSE;
  TakeFile(fFullName, open);
  return S_OK;
}

STDMETHODIMP DocumentObject::get_Saved(LONG* result) {
  if (result == nullptr) return E_POINTER;
  *result = 1;  // every change is written as it is made
  return S_OK;
}

STDMETHODIMP DocumentObject::Save() {
  // A flush the disk refused is no save: the client is told it failed.
  return core::StoreFlushAll() == 0 ? S_OK : E_FAIL;
}

STDMETHODIMP DocumentObject::Close() {
  ClientCall call;
  // The window's end lets the collection release this object: kept alive until the close is over.
  AddRef();
  if (fRecord != nullptr) CloseDocWindowChecked(fRecord);
  Release();
  return S_OK;
}

STDMETHODIMP DocumentObject::get_Active(LONG* result) {
  if (result == nullptr) return E_POINTER;
  *result = IsActive() ? 1 : 0;
  return S_OK;
}

STDMETHODIMP DocumentObject::Activate() {
  ClientCall call;
  if (fRecord == nullptr || fRecord->window == nullptr || FrontDocument() == fRecord) return S_OK;
  if (!ExitActiveField(true, true)) return S_FALSE;
  HWND window = static_cast<HWND>(fRecord->window);
  ::ShowWindow(window, SW_SHOW);
  ::SendMessageA(::GetParent(window), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
  return S_OK;
}

STDMETHODIMP DocumentObject::DoQVScript(BSTR scriptName) {
  ClientCall call;
  // Names are kept as length-prefixed texts: longer ones are cut to 255 bytes.
  std::string name = Narrow(scriptName != nullptr ? scriptName : L"").substr(0, 255);
  scripts_dialog::ScriptKey id{};
  bool found = false;
  if (fRecord != nullptr) {
    core::StoreKey scripts;
    core::KeyFromByte(scripts, kScriptsArea);
    // Another user of a shared file may be changing its scripts meanwhile.
    if (!core::HostKeyLock(&fRecord->core, scripts)) {
      LogEvent("automation scripts locked \"%s\"", name.c_str());
      return atl::ReportError(IID_IQVIDocument, L"Another user is changing the document's scripts.", E_FAIL);
    }
    found = FindScript(fRecord, name, &id);
    core::HostKeyUnlock(&fRecord->core, scripts);
  }
  if (!found) {
    // Told to the client, not shown: no one may be at the screen.
    LogEvent("automation script missing \"%s\"", name.c_str());
    return atl::ReportError(IID_IQVIDocument, L"The document has no script named \"" + Wide(name) + L"\".",
                            E_INVALIDARG);
  }
  int16_t code = PerformScript(fRecord, id.data());
  if (code == 0) return S_OK;
  if (code == kNoScriptEngine)
    return atl::ReportError(IID_IQVIDocument, L"Scripts cannot be performed in this version of the program.",
                            E_NOTIMPL);
  LogEvent("automation script failed \"%s\" %d", name.c_str(), int(code));
  ShowErrorAlert(code);  // recorded only while no user controls the program
  return atl::ReportError(IID_IQVIDocument,
                          L"The script \"" + Wide(name) + L"\" stopped with error " + std::to_wstring(code) + L".",
                          E_FAIL);
}

}  // namespace tabulo::app::automation
