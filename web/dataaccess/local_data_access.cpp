// The "QVP_DAC" DDE server; see local_data_access.h.
#include "local_data_access.h"

#include <cctype>
#include <cstdlib>
#include <new>

#include "data_access_dispatcher.h"
#include "dde_execute.h"
#include "percent_text.h"
#include "request_guards.h"
#include "url_args.h"
#include "web_result_set.h"

namespace tabulo::web {
namespace {

constexpr char kServiceName[] = "QVP_DAC";
constexpr int kReplyCapacity = 64000, kReplyGrowth = 32000;

// The server the DDE library calls back (one a process).
LocalDataAccess* gServer = nullptr;

CharBuffer MacText(const std::string& windowsText) {
  CharBuffer text(int(windowsText.size()), windowsText.data(), 0);
  text.AnsiToMac();
  return text;
}

}  // namespace

bool LocalDataAccess::Start() {
  if (instance_) return true;
  // The flags make the library turn away pokes, advise loops and connections from this same
  // instance, so Callback has just connects, executes and requests to handle.
  if (::DdeInitializeA(&instance_, Callback,
                       APPCLASS_STANDARD | CBF_SKIP_ALLNOTIFICATIONS | CBF_FAIL_POKES | CBF_FAIL_ADVISES |
                           CBF_FAIL_SELFCONNECTIONS,
                       0) != DMLERR_NO_ERROR) {
    instance_ = 0;
    return false;
  }
  ::InitializeCriticalSection(&lock_);
  lockMade_ = true;
  // Set before the name is registered, since clients can connect from then on and Callback answers
  // null while gServer is null.
  gServer = this;
  HSZ name = ::DdeCreateStringHandleA(instance_, kServiceName, CP_WINANSI);
  const bool registered = name && ::DdeNameService(instance_, name, nullptr, DNS_REGISTER);
  if (name) ::DdeFreeStringHandle(instance_, name);
  if (!registered) {
    ::DdeUninitialize(instance_);
    instance_ = 0;
    gServer = nullptr;
  }
  return registered;
}

LocalDataAccess::~LocalDataAccess() {
  // The library must stop first, because its callbacks use gServer and the lock. A null name
  // unregisters every service name of the instance.
  if (instance_) {
    ::DdeNameService(instance_, nullptr, nullptr, DNS_UNREGISTER);
    ::DdeUninitialize(instance_);
  }
  if (gServer == this) gServer = nullptr;
  if (lockMade_) ::DeleteCriticalSection(&lock_);
}

HDDEDATA CALLBACK LocalDataAccess::Callback(UINT type, UINT, HCONV conversation, HSZ, HSZ item, HDDEDATA data,
                                            ULONG_PTR, ULONG_PTR) {
  if (!gServer) return nullptr;
  switch (type) {
    case XTYP_CONNECT:
      // A connect expects a truth value and an execute a flag such as DDE_FACK; both are cast to
      // the handle type and neither is a real handle.
      return reinterpret_cast<HDDEDATA>(TRUE);
    case XTYP_EXECUTE:
      return gServer->Execute(conversation, data);
    case XTYP_REQUEST:
      return gServer->Request(conversation, item);
    default:
      return nullptr;
  }
}

HDDEDATA LocalDataAccess::Execute(HCONV conversation, HDDEDATA data) {
  ::EnterCriticalSection(&lock_);
  // The lock guards just the flag and is not held during the work. A thread can enter its own
  // critical section again, so the flag, not the lock, turns back an execute that arrives while
  // one is running.
  if (pending_) {
    ::LeaveCriticalSection(&lock_);
    return reinterpret_cast<HDDEDATA>(DDE_FBUSY);
  }
  pending_ = true;
  ::LeaveCriticalSection(&lock_);
  HDDEDATA answer = nullptr;
  try {
    DWORD size = 0;
    const auto* bytes = reinterpret_cast<const char*>(::DdeAccessData(data, &size));
    std::string text = bytes ? std::string(bytes, size) : std::string();
    if (bytes) ::DdeUnaccessData(data);
    // The library owns the execute's data handle.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    const DdeExecuteParts parts = SplitDdeExecute(text);
    URLArgs pairs(int(parts.query.size()), parts.query.data(), 256);
    // Decoding comes first: the escapes give Windows bytes, which the conversion then turns into
    // Mac text. The credentials below take the same order.
    pairs.Decode();
    pairs.AnsiToMac();
    WebRequestParms request;
    WebResultSet result(host_);
    DataAccessDispatcher dispatcher(host_, kLocalDataAccessId);
    CharBuffer reply(kReplyCapacity, kReplyGrowth);
    // When Parse fails the client gets null, and an earlier reply of the conversation stays in
    // place.
    if (dispatcher.Parse(pairs, request, result)) {
      if (parts.hasCredentials) {
        request.clientUserName = MacText(PercentDecoded(parts.userName));
        request.clientPassword = MacText(PercentDecoded(parts.password));
        request.clientUserName.ToLower();
        request.clientPassword.ToLower();
      }
      GuardSettings settings;
      settings.plugInId = kLocalDataAccessId;
      const GuardNames names;
      HostPrivilegesGuard guard(host_, settings, names);
      dispatcher.Dispatch(request, result, guard, names, reply);
      // A later execute of the conversation replaces a reply not fetched.
      replies_[conversation] = std::string(reply.CStr(), size_t(reply.Length()));
      // Acknowledges that a reply is stored, not that the request succeeded.
      answer = reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
  } catch (const std::bad_alloc&) {
    answer = nullptr;  // not processed; nothing is stored
  }
  ::EnterCriticalSection(&lock_);
  // Must be reached after an allocation failure too, or each later execute would be answered with
  // DDE_FBUSY.
  pending_ = false;
  ::LeaveCriticalSection(&lock_);
  ::DdeEnableCallback(instance_, nullptr, EC_ENABLEALL);
  return answer;
}

HDDEDATA LocalDataAccess::Request(HCONV conversation, HSZ item) {
  const auto found = replies_.find(conversation);
  if (found == replies_.end()) return nullptr;
  // The reply with its terminating zero.
  std::string reply = found->second;
  // The length counts the terminator: a reply of "OK" is sent as 3 bytes.
  HDDEDATA answer = ::DdeCreateDataHandle(instance_, reinterpret_cast<BYTE*>(reply.data()), DWORD(reply.size()) + 1,
                                          0, item, CF_TEXT, 0);
  // A reply can be fetched once; another request gets null until a new execute stores one.
  replies_.erase(found);
  return answer;
}

}  // namespace tabulo::web
