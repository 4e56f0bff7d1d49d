// The Application object: the program's name, path, caption and version,
// its documents, whether its main window shows, and quitting.
#include <afxwin.h>

#include "automation_objects.h"
#include "automation_server.h"
#include "event_log.h"
#include "main_frame_face.h"
#include "subsystem_seams.h"
#include "xresource.h"

namespace tabulo::app::automation {
namespace {

// Answers clients' questions about the running program and lets them show, hide or quit it. The
// getters read the current state from Windows, the main window or the string resources and return
// texts through ReturnText and objects through ReturnObject, which give the client its own copy or
// reference. The object keeps a reference to the documents collection for its whole life, and its
// destructor ends by telling the server through ApplicationObjectGone.
constexpr uint32_t kNameString = 1, kVersionString = 2031;
constexpr DWORD kLongestPath = 200;

HRESULT ReturnString(uint32_t id, BSTR* result) {
  if (result == nullptr) return E_POINTER;
  XCString text;
  if (!XLoadString(text, id)) return E_FAIL;
  return ReturnText(Wide(std::string(text)), result);
}

CWnd* MainFrame() { return AfxGetMainWnd(); }

}  // namespace

std::wstring Wide(const std::string& text) {
  // Empty text is answered here because the Windows conversion fails on a length of 0.
  if (text.empty()) return std::wstring();
  // The first call only measures. With an explicit length no terminating null is counted, so the
  // string gets exactly the converted characters.
  std::wstring wide(size_t(::MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), int(wide.size()));
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The size is in bytes and can exceed the number of wide characters, as a double-byte code page
  // may need two bytes for one.
  int size = ::WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(size_t(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

HRESULT ReturnText(const std::wstring& text, BSTR* result) {
  if (result == nullptr) return E_POINTER;
  *result = ::SysAllocStringLen(text.data(), UINT(text.size()));
  // The client owns the string and frees it. Empty text still gives an allocated empty string, so
  // null here means that memory ran out.
  return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReturnObject(IDispatch* object, VARIANT* result) {
  if (result == nullptr) return E_POINTER;
  ::VariantInit(result);
  if (object == nullptr) return S_OK;
  V_VT(result) = VT_DISPATCH;
  V_DISPATCH(result) = object;
  // This reference belongs to the client, which gives it back when it clears the VARIANT.
  object->AddRef();
  return S_OK;
}

ApplicationObject::ApplicationObject() {
  // The object takes its own reference, so the collection outlives the hold's release for as long
  // as this object does. After the hold has been given up the pointer is null, and get_Documents
  // returns an empty VARIANT.
  fDocuments = Hold().documents;
  if (fDocuments != nullptr) fDocuments->AddRef();
}

ApplicationObject::~ApplicationObject() {
  // Released before the call below, so that this object's claim on the collection is gone when the
  // server weighs what is left.
  if (fDocuments != nullptr) fDocuments->Release();
  ApplicationObjectGone();
}

STDMETHODIMP ApplicationObject::get_Application(VARIANT* result) { return ReturnObject(this, result); }
STDMETHODIMP ApplicationObject::get_Parent(VARIANT* result) { return ReturnObject(this, result); }
STDMETHODIMP ApplicationObject::get_Name(BSTR* result) { return ReturnString(kNameString, result); }
STDMETHODIMP ApplicationObject::get_Version(BSTR* result) { return ReturnString(kVersionString, result); }

STDMETHODIMP ApplicationObject::get_FullName(BSTR* result) {
  if (result == nullptr) return E_POINTER;
  wchar_t path[kLongestPath] = {};
  DWORD length = ::GetModuleFileNameW(nullptr, path, kLongestPath);
  // A cut-off name makes the call return the buffer size, 200, so 199 characters is the longest
  // path that passes.
  if (length == 0 || length >= kLongestPath) return E_FAIL;
  return ReturnText(std::wstring(path, length), result);
}

STDMETHODIMP ApplicationObject::Quit() {
  // Closing decides what quitting means while clients hold the program.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
  // The message is only posted, so success means that closing was requested, not that the program
  // has ended.
  return S_OK;
}

STDMETHODIMP ApplicationObject::get_Caption(BSTR* result) {
  if (result == nullptr) return E_POINTER;
  CWnd* main = AfxGetMainWnd();
  // A caption over 255 characters is cut to fit, and without a main window the client gets an
  // empty text.
  char title[256] = {};
  if (main != nullptr) ::GetWindowTextA(main->m_hWnd, title, sizeof title);
  return ReturnText(Wide(title), result);
}

STDMETHODIMP ApplicationObject::get_DefaultFilePath(BSTR* result) {
  if (result == nullptr) return E_POINTER;
  wchar_t folder[kLongestPath] = {};
  DWORD length = ::GetCurrentDirectoryW(kLongestPath, folder);
  // For a folder that does not fit, the call returns the size it needs, which is 200 or more,
  // instead of filling the buffer.
  if (length == 0 || length >= kLongestPath) return E_FAIL;
  return ReturnText(std::wstring(folder, length), result);
}

STDMETHODIMP ApplicationObject::get_Documents(VARIANT* result) { return ReturnObject(fDocuments, result); }

STDMETHODIMP ApplicationObject::get_Visible(LONG* result) {
  if (result == nullptr) return E_POINTER;
  CWnd* main = AfxGetMainWnd();
  *result = main != nullptr && ::IsWindowVisible(main->m_hWnd) ? 1 : 0;
  return S_OK;
}

STDMETHODIMP ApplicationObject::put_Visible(LONG visible) {
  // Marks a client's call until the method returns by whichever path, which AlertsRecordedOnly
  // takes into account.
  ClientCall call;
  CWnd* main = MainFrame();
  if (main == nullptr) return E_FAIL;
  const bool shown = ::IsWindowVisible(main->m_hWnd) != FALSE;
  shell::DocRecord* front = FrontDocument();
  // With no document in front, the bars of browse mode are used.
  const uint8_t mode = front != nullptr ? front->mode : uint8_t(shell::kBrowseMode);
  if (visible != 0 && !shown) {
    main->ShowWindow(SW_SHOW);
    ShowFrameModeBars(mode);
    main->UpdateWindow();
  } else if (visible == 0 && shown) {
    // The active field is left before anything is hidden, so a refusal returns with the window and
    // its bars as they were.
    if (!ExitActiveField(true, true)) {
      // A late-binding client sees S_FALSE as S_OK: the trace tells the refusal.
      LogEvent("automation hide refused");
      return S_FALSE;
    }
    HideFrameModeBars(mode);
    main->ShowWindow(SW_HIDE);
  }
  return S_OK;
}

STDMETHODIMP ApplicationObject::get_ScriptStatus(LONG* result) {
  // Running is tested first and wins over paused: 2 is running, 1 paused, 0 neither.
  if (result == nullptr) return E_POINTER;
  *result = ScriptRunning() ? 2 : ScriptPaused() ? 1 : 0;
  return S_OK;
}

}  // namespace tabulo::app::automation
