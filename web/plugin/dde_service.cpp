// The DDE request service.
#include "dde_service.h"

#include <new>

#include "tether.h"

namespace tabulo::web {
namespace {

// Lets another program on the machine send a request by DDE and collect the reply in a second
// step. Start registers the service name; the DDE library then calls Callback, which reaches the
// object through gService. Execute parses the command, runs the installed dispatcher on it and
// stores the reply under the conversation handle, from where Request hands it out and deletes it.
// The application object holds one pending request at a time, and EndRequest must clear it before
// another execute is accepted.
constexpr char kServiceName[] = "QVP_WEB";
constexpr int kDdeErrorEntry = 19;  // "Unable to install the DDE event handler."
constexpr int kOutOfMemory = 4, kRelaunch = 5, kException = 6, kMostLikelyMemory = 7;
constexpr int kReplyCapacity = 64000, kReplyGrowth = 32000;

// Created at first use, so a dispatcher can be installed whatever the order in which static
// objects are initialised.
RequestDispatcher& Dispatcher() {
  static RequestDispatcher dispatcher;
  return dispatcher;
}

// The service whose instance the DDE library calls back (one a process).
DdeService* gService = nullptr;

std::string MacText(const std::string& windowsText) {
  CharBuffer text(int(windowsText.size()), windowsText.data(), 0);
  text.AnsiToMac();
  return std::string(text.CStr(), size_t(text.Length()));
}

}  // namespace

void InstallRequestDispatcher(RequestDispatcher dispatcher) { Dispatcher() = std::move(dispatcher); }

void DdeService::Start() {
  if (instance_) return;
  // DdeInitializeA needs instance_ to be 0 for a new registration, which is why failures set it
  // back to 0. The flags make the library itself refuse pokes, advise loops and connections from
  // this same instance.
  const UINT started = ::DdeInitializeA(&instance_, Callback,
                                        APPCLASS_STANDARD | CBF_SKIP_ALLNOTIFICATIONS | CBF_FAIL_POKES |
                                            CBF_FAIL_ADVISES | CBF_FAIL_SELFCONNECTIONS,
                                        0);
  if (started != DMLERR_NO_ERROR) {
    instance_ = 0;
    application_.MacAppln::LogErrorCode(int(started), kDdeErrorEntry);
    return;
  }
  // Set before the name is registered, because Callback answers nothing while gService is null.
  gService = this;
  HSZ name = ::DdeCreateStringHandleA(instance_, kServiceName, CP_WINANSI);
  if (!name || !::DdeNameService(instance_, name, nullptr, DNS_REGISTER)) {
    // The error is read first, before the clean-up calls can replace it.
    application_.MacAppln::LogErrorCode(int(::DdeGetLastError(instance_)), kDdeErrorEntry);
    if (name) ::DdeFreeStringHandle(instance_, name);
    ::DdeUninitialize(instance_);
    instance_ = 0;
    gService = nullptr;
  } else {
    ::DdeFreeStringHandle(instance_, name);
  }
  ::InitializeCriticalSection(&lock_);
  lockMade_ = true;
}

DdeService::~DdeService() {
  if (instance_) {
    ::DdeNameService(instance_, nullptr, nullptr, DNS_UNREGISTER);
    ::DdeUninitialize(instance_);
  }
  if (gService == this) gService = nullptr;
  if (lockMade_) ::DeleteCriticalSection(&lock_);
}

HDDEDATA CALLBACK DdeService::Callback(UINT type, UINT, HCONV conversation, HSZ, HSZ item, HDDEDATA data, ULONG_PTR,
                                       ULONG_PTR) {
  if (!gService) return nullptr;
  switch (type) {
    case XTYP_CONNECT:
      // Every topic is accepted; neither topic nor item is looked at.
      return reinterpret_cast<HDDEDATA>(TRUE);
    case XTYP_EXECUTE:
      return gService->Execute(conversation, data);
    case XTYP_REQUEST:
      return gService->Request(conversation, item);
    default:
      return nullptr;
  }
}

// The application object's own end of a request: the pending text, the
// request and the result set emptied, so nothing of this request (its
// layout's fields, its records) is found by the next one.
void DdeService::EndRequest() { application_.EndRequest(); }

HDDEDATA DdeService::Execute(HCONV conversation, HDDEDATA data) {
  ::EnterCriticalSection(&lock_);
  // A request still in progress answers busy. The lock is released before the dispatcher runs, so
  // pendingRequest, and not the lock, keeps a second execute out during that time.
  if (application_.pendingRequest) {
    ::LeaveCriticalSection(&lock_);
    return reinterpret_cast<HDDEDATA>(DDE_FBUSY);
  }
  bool locked = true;
  HDDEDATA answer = nullptr;
  try {
    DWORD size = 0;
    const auto* bytes = reinterpret_cast<const char*>(::DdeAccessData(data, &size));
    std::string text = bytes ? std::string(bytes, size) : std::string();
    // The data may be longer than its string, so the text ends at the first zero byte, or at the
    // full size if there is none.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    const DdeExecuteParts parts = SplitDdeExecute(text);
    if (parts.hasCredentials) {
      application_.request.clientUserName.Assign(MacText(parts.userName).c_str());
      application_.request.clientPassword.Assign(MacText(parts.password).c_str());
    }
    if (parts.hasPath) application_.requestPath = parts.path.substr(0, 255);
    application_.pendingRequest = std::make_unique<URLArgs>(int(parts.query.size()), parts.query.data(), 256);
    ::LeaveCriticalSection(&lock_);
    locked = false;
    if (bytes) ::DdeUnaccessData(data);
    // The library owns the execute's data handle.
    if (Dispatcher()) {
      auto reply = std::make_unique<CharBuffer>(kReplyCapacity, kReplyGrowth);
      URLArgs& pending = *application_.pendingRequest;
      // Decoding comes before the character conversion, so that characters produced by decoding
      // are converted too.
      pending.Decode();
      pending.AnsiToMac();
      try {
        Dispatcher()(application_, pending, *reply, false);
      } catch (...) {
        replies_[conversation] = std::move(reply);  // its error page, as far as written
        throw;
      }
      // One reply is kept for each conversation: a second execute replaces a reply that was not
      // fetched.
      replies_[conversation] = std::move(reply);
      answer = reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    EndRequest();
  } catch (const std::bad_alloc&) {
    // Each way out must call this; a pendingRequest left behind would make all later executes
    // answer busy.
    EndRequest();
    application_.LogErrorMessage(kOutOfMemory);
    application_.LogErrorMessage(kRelaunch);
  } catch (...) {
    EndRequest();
    application_.LogErrorMessage(kException);
    application_.LogErrorMessage(kMostLikelyMemory);
    application_.LogErrorMessage(kRelaunch);
  }
  if (locked) ::LeaveCriticalSection(&lock_);
  ::DdeEnableCallback(instance_, nullptr, EC_ENABLEALL);
  return answer;
}

// The item name and requested format are not examined: the conversation alone selects the reply,
// which is sent as CF_TEXT. Erasing it means a second request gets null until another execute has
// run.
HDDEDATA DdeService::Request(HCONV conversation, HSZ item) {
  const auto found = replies_.find(conversation);
  if (found == replies_.end()) return nullptr;
  // The reply with its terminating zero.
  std::string reply(found->second->CStr(), size_t(found->second->Length()));
  HDDEDATA answer = ::DdeCreateDataHandle(instance_, reinterpret_cast<BYTE*>(reply.data()),
                                          DWORD(reply.size()) + 1, 0, item, CF_TEXT, 0);
  replies_.erase(found);
  return answer;
}

}  // namespace tabulo::web
